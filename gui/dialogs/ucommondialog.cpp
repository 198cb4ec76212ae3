/*
 * Each run function builds a dialog from the scheme's metrics, hands it to runCommon, reads the
 * result and then disposes of the dialog. In between, the OK and Cancel buttons report to update,
 * which records an OK and closes the box, ending the modal run. Results have to be read before
 * dispose, because the fields belong to the dialog's view tree. The login dialog also answers the
 * I/O layer, through a hook object that is registered and removed by the two static functions.
 */
#include "gui/dialogs/ucommondialog.h"

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/combobox/ucombobox.h"
#include "gui/controls/uframe.h"
#include "base/text/ulanguageinfo.h"
#include "gui/schemes/uscheme.h"
#include "gui/text/ulabel.h"
#include "gui/text/upassworddisplay.h"
#include "gui/text/utextedit.h"
#include "gui/valueboxes/uvaluebox.h"
#include "gui/values/numbers/ufloatvalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "io/alerts/floginhook.h"

CM_DEFINE_CLASS_RECORD(UCommonDialog, UModalDialog, nullptr, 0)

namespace
{

UTranslatableText nameText{"Name"};
UTranslatableText passwordText{"Password"};

constexpr uint32_t kFieldOptions = 1;
constexpr uint32_t kInputFieldOptions = 0x11;
constexpr int32_t kTextFieldWidth = 150;
constexpr int32_t kIntegerFieldWidth = 45;
constexpr int32_t kFloatFieldWidth = 60;
constexpr int32_t kFloatBoxWidth = 60;
constexpr int32_t kFramedStyle = 3;
constexpr uint8_t kAlignLeft = 1;
constexpr int32_t kFloatPrecision = 3;

struct Metrics
{
    int32_t margin = 0;
    int32_t buttonHeight = 0;
    int32_t controlHeight = 0;
};

// Without a scheme all three metrics stay 0, and the layouts built from them shrink accordingly.
Metrics metricsOf(UModalDialog* dialog)
{
    Metrics m;
    if (UScheme* scheme = dialog->getScheme())
    {
        m.margin = scheme->getMetric(UCommonDialog::kMetricMargin);
        m.buttonHeight = scheme->getMetric(UCommonDialog::kMetricButtonHeight);
        m.controlHeight = scheme->getMetric(UCommonDialog::kMetricControlHeight);
    }
    return m;
}

// The dialog's first frame, at the common start point.
FTypes::Rect startFrame(int32_t width, int32_t height)
{
    FTypes::Rect frame(0, 0, width, height);
    frame.offset(UCommonDialog::kOrigin, UCommonDialog::kOrigin);
    return frame;
}

// A frame of style 3 over the dialog less the button row, inset by the
// margin, added to the dialog.
UFrame* addFrame(UModalDialog* dialog, int32_t width, int32_t height, const Metrics& m)
{
    // For a 350 x 90 dialog with a margin of 10 and buttons 20 high, the area is 350 x 60 and the
    // inset frame 10,10,340,50.
    FTypes::Rect rect(0, 0, width, height - m.buttonHeight - m.margin);
    rect.inset(m.margin);
    UFrame* frame = new UFrame(rect, kFramedStyle, nullptr);
    dialog->addChild(frame);
    return frame;
}

// A control-high field as wide as the frame less two margins, centred
// vertically in the frame.
FTypes::Rect fieldRect(UView* frame, int32_t right, const Metrics& m)
{
    // The rectangle starts at 0, so right is also the width. In a frame 40 high, a control of 20
    // with a margin of 10 moves to 10,10.
    FTypes::Rect rect(0, 0, right, m.controlHeight);
    rect.offset(m.margin, (frame->getHeight() - m.controlHeight) / 2);
    return rect;
}

void readText(UView* field, FTypes::String& out)
{
    FString text;
    // The field must be a control: the cast result is used unchecked. A null text gives an empty
    // string.
    cmCast<UControl>(field)->getValue()->toString(text);
    out.assignCString(text.text() ? text.text() : "");
}

// OK and Cancel, the main field focused, the modal run; true when OK ended
// it.
bool runCommon(UCommonDialog* dialog, UView* mainField)
{
    dialog->addOkCancelButtons(UCommonDialog::kOkTag, UCommonDialog::kCancelTag, nullptr);
    dialog->setKeyView(mainField);
    dialog->runModal();
    // Set by update during the modal run. The dialog still exists here; the caller disposes of it
    // after reading its fields.
    return dialog->isAccepted();
}

// The login question of the I/O layer (an HTTP server asking for a name and
// a password), answered by the common login dialog.
class CommonLoginHook : public FLoginHook
{
public:
    bool runLoginDialog(const char* title, const char* message, const char* initialUser, const char* initialPassword,
                        FTypes::String& user, FTypes::String& password) override
    {
        return UCommonDialog::runLoginDialog(title, message, initialUser, initialPassword, user, password);
    }
};

// One shared object, whose address tells unregisterLoginHook whether the installed hook is this
// one.
CommonLoginHook loginHook;

// Both objects follow loginHook in this file, so the hook is constructed before they are.
FInitializer loginHookInitializer(&UCommonDialog::registerLoginHook, "UCommonDialog", nullptr);
FTerminator loginHookTerminator(&UCommonDialog::unregisterLoginHook, "UCommonDialog");

}  // namespace

bool UCommonDialog::registerLoginHook()
{
    FLoginHook::setHook(&loginHook);
    return true;
}

bool UCommonDialog::unregisterLoginHook()
{
    // A hook that someone else has installed since is left in place.
    if (FLoginHook::getHook() == &loginHook)
        FLoginHook::setHook(nullptr);
    return true;
}

UCommonDialog::UCommonDialog(const FTypes::Rect& frame, const char* title, uint32_t style)
    : UModalDialog(frame, int32_t(style | kCommonStyle), title)
{
}

void UCommonDialog::update(CmObject* subject, int32_t)
{
    // Notifications from anything but a value are ignored, as are values with other tags.
    UValue* value = cmCast<UValue>(subject);
    if (!value)
        return;
    const int32_t tag = value->getTag();
    if (tag == kOkTag)
    {
        // Recorded before the close, since runCommon reads it once the modal run is over. Cancel
        // closes without touching it.
        accepted = true;
        close();
    }
    else if (tag == kCancelTag)
        close();
}

bool UCommonDialog::runInputDialog(const char* title, const char* prompt, const char* initialText,
                                   FTypes::String& outText, bool password)
{
    constexpr int32_t width = 350;
    constexpr int32_t height = 90;
    UCommonDialog* dialog = new UCommonDialog(startFrame(width, height), title, kInputStyle);
    const Metrics m = metricsOf(dialog);
    // The least and greatest height are both 90, so the user can only widen the box, from 350 up
    // to kMaxInputWidth.
    dialog->setSizeLimits(FTypes::Rect(width, height, kMaxInputWidth, height));
    dialog->setAttachment(kAttachMask);

    UFrame* frame = addFrame(dialog, width, height, m);
    // Dialog, frame and field all get the same attachment, so that extra width is passed down to
    // the text field.
    frame->setAttachment(kAttachMask);
    const FTypes::Rect rect = fieldRect(frame, frame->getWidth() - 2 * m.margin, m);
    // Both classes are handled as a UTextEdit, so the password variant differs only in the object
    // made here.
    UTextEdit* field = password ? new UPasswordDisplay(rect, kInputFieldOptions, "", prompt, kTextFieldWidth)
                                : new UTextEdit(rect, kInputFieldOptions, "", prompt, kTextFieldWidth);
    field->setAlignment(kAlignLeft);
    if (initialText)
        field->setText(initialText);
    field->setAttachment(kAttachMask);
    frame->addChild(field);

    const bool accepted = runCommon(dialog, field);
    // On Cancel outText keeps what the caller had in it.
    if (accepted)
        readText(field, outText);
    dialog->dispose();
    return accepted;
}

bool UCommonDialog::runPasswordDialog(const char* title, const char* prompt, const char* initialText,
                                      FTypes::String& outText)
{
    return runInputDialog(title, prompt, initialText, outText, true);
}

int32_t UCommonDialog::runIntegerDialog(const char* title, const char* fieldName, int32_t value, int32_t minimum,
                                        int32_t maximum)
{
    constexpr int32_t width = 250;
    constexpr int32_t height = 100;
    UCommonDialog* dialog = new UCommonDialog(startFrame(width, height), title, 0);
    const Metrics m = metricsOf(dialog);
    UFrame* frame = addFrame(dialog, width, height, m);
    UValueBox* box = new UValueBox(fieldRect(frame, frame->getWidth() - 2 * m.margin, m), kFieldOptions, value, minimum,
                                   maximum, fieldName, kIntegerFieldWidth);
    frame->addChild(box);

    // Cancel answers 0 whatever the range, so to the caller it looks the same as an entered 0.
    const int32_t answer = runCommon(dialog, box) ? box->getValue()->getValue() : 0;
    dialog->dispose();
    return answer;
}

float UCommonDialog::runFloatDialog(const char* title, const char* fieldName, float value, float minimum, float maximum)
{
    constexpr int32_t width = 250;
    constexpr int32_t height = 100;
    // This reference keeps the number readable independently of the box and gives it up on return.
    CmRef<UFloatValue> number = CmRef<UFloatValue>::adopt(new UFloatValue(minimum, maximum));
    number->setPrecision(kFloatPrecision);
    number->setFloat(value);

    UCommonDialog* dialog = new UCommonDialog(startFrame(width, height), title, 0);
    const Metrics m = metricsOf(dialog);
    UFrame* frame = addFrame(dialog, width, height, m);
    UValueBox* box =
        new UValueBox(fieldRect(frame, kFloatBoxWidth, m), kFieldOptions, number.get(), fieldName, kFloatFieldWidth);
    frame->addChild(box);
    // From the inside out: the frame is fitted to the box first, then the dialog to the frame. The
    // buttons are added afterwards, in runCommon.
    frame->sizeToFit(m.margin, m.margin);
    dialog->sizeToFit(m.margin, m.margin);

    const float answer = runCommon(dialog, box) ? number->getFloatValue() : 0.0f;
    dialog->dispose();
    return answer;
}

bool UCommonDialog::runComboDialog(const char* title, const char* fieldName, const char* initialText,
                                   FTypes::String& outText, UStringListValue* list)
{
    constexpr int32_t width = 350;
    constexpr int32_t height = 90;
    UCommonDialog* dialog = new UCommonDialog(startFrame(width, height), title, 0);
    const Metrics m = metricsOf(dialog);
    // The combo box edits this value, and the result is read from it rather than from the view.
    CmRef<UStringValue> text = CmRef<UStringValue>::adopt(new UStringValue(initialText));
    FTypes::Rect rect(0, 0, width - 2 * m.margin, m.controlHeight);
    // Centres the row above the buttons: with controls and buttons 20 high and a margin of 10, (90
    // - 20 - 20 - 10) / 2 puts it at 20 in an area of 60.
    rect.offset(m.margin, (height - m.controlHeight - m.buttonHeight - m.margin) / 2);
    UComboBox* combo = new UComboBox(rect, kFieldOptions, text.get(), list, fieldName, 0);
    dialog->addChild(combo);

    // The keyboard focus goes to the text field inside the combo box when it has one, else to the
    // combo box itself.
    const bool accepted = runCommon(dialog, combo->getTextField() ? combo->getTextField() : combo);
    if (accepted)
        outText.assignCString(text->getString().text() ? text->getString().text() : "");
    dialog->dispose();
    return accepted;
}

bool UCommonDialog::runLoginDialog(const char* title, const char* label, const char* initialName,
                                   const char* initialPassword, FTypes::String& outName, FTypes::String& outPassword)
{
    constexpr int32_t width = 350;
    // The height of 180 is provisional: the metrics come from the dialog's scheme, so the dialog
    // must exist before its real height can be worked out.
    UCommonDialog* dialog = new UCommonDialog(startFrame(width, 180), title, 0);
    const Metrics m = metricsOf(dialog);
    // With controls and buttons 20 high and a margin of 10 this is 60 + 70 + 20 = 150. The frame
    // is then 100 high and holds rows at 0, 30 and 60.
    const int32_t height = 3 * m.controlHeight + 7 * m.margin + m.buttonHeight;
    dialog->setSize(FTypes::Point(width, height));

    UFrame* frame = addFrame(dialog, dialog->getWidth(), dialog->getHeight(), m);
    FTypes::Rect row(m.margin, 0, frame->getWidth() - 2 * m.margin, m.controlHeight);
    if (label)
        frame->addChild(new ULabel(row, label, 1, 1));
    // Moves on even without a label, so the two fields keep their places.
    row.offset(0, m.margin + m.controlHeight);

    UTextEdit* name = new UTextEdit(row, kFieldOptions, "", getTranslatedText(nameText), kTextFieldWidth);
    name->setAlignment(kAlignLeft);
    if (initialName)
        name->setText(initialName);
    frame->addChild(name);
    row.offset(0, m.margin + m.controlHeight);

    UPasswordDisplay* secret =
        new UPasswordDisplay(row, kFieldOptions, "", getTranslatedText(passwordText), kTextFieldWidth);
    secret->setAlignment(kAlignLeft);
    if (initialPassword)
        secret->setText(initialPassword);
    frame->addChild(secret);

    const bool accepted = runCommon(dialog, name);
    // Both strings are written together after OK; Cancel leaves both as they were.
    if (accepted)
    {
        readText(name, outName);
        readText(secret, outPassword);
    }
    dialog->dispose();
    return accepted;
}
