/*
 * Builds a modal alert sized from its message and buttons, and reports the pressed button's number
 * through the caller's pointer. build measures the texts, sizes the dialog and then adds icon,
 * message container, check box and buttons; getTextContainer depends on that order. Presses arrive
 * in update through the controls' values, whose tags separate the buttons from the check box.
 * insertContent can later push the buttons down to make room for another view. The texts are held
 * as plain pointers, not copies.
 */
#include "gui/progress/ualertdialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/bitmaps/uiconbitmap.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/controls/buttons/utextswitch.h"
#include "gui/controls/ucontrol.h"
#include "gui/controls/ucustomcheckbox.h"
#include "gui/controls/uimage.h"
#include "gui/fonts/ufont.h"
#include "gui/fonts/utextblock.h"
#include "gui/geometry/urect.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/texteditor/utextview.h"
#include "gui/values/uvalue.h"
#include "io/paths/fnpath.h"
#include "platform/icons/platformicons.h"
#include "platform/modules/pluginbundle.h"

CM_DEFINE_CLASS(UAlertDialog, UModalDialog)

namespace
{

// The alert dialog is made by name as "UAlert".
FClassRecord alertByName(UAlertDialog::classRecord, "UAlert");

}  // namespace

namespace
{

UTranslatableText okText{"OK"};
UTranslatableText dontShowText{"Do not show this message again"};

constexpr uint32_t kAttachAll = UView::kAttachLeft | UView::kAttachTop | UView::kAttachRight | UView::kAttachBottom;

const UFont& schemeFont(UScheme* scheme)
{
    // Static, so the returned reference stays valid when there is no scheme or the scheme has no
    // font.
    static const UFont plain;
    const UFont* font = scheme ? scheme->getFont(0) : nullptr;
    return font ? *font : plain;
}

// The widest line of the message's first kMeasureBuffer - 1 characters.
int32_t widestLine(const char* message, const UFont& font)
{
    if (!message)
        return 0;
    // Lines are cut apart by writing into the text, so this works on a copy and leaves the
    // caller's message untouched. At most 1023 bytes are taken, which leaves room for the
    // terminator.
    char buffer[UAlertDialog::kMeasureBuffer];
    const size_t length = strnlen(message, sizeof(buffer) - 1);
    std::memcpy(buffer, message, length);
    buffer[length] = 0;
    int32_t widest = 0;
    char* line = buffer;
    for (;;)
    {
        // Each newline becomes a terminator, so one line is measured at a time; the last line has
        // none and ends the loop.
        char* end = std::strchr(line, '\n');
        if (end)
            *end = 0;
        widest = std::max(widest, UFont::measureTextWidth(font, line));
        if (!end)
            break;
        line = end + 1;
    }
    return widest;
}

void collectOfKind(UView* view, const char* className, std::vector<UView*>& found)
{
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
    {
        // insertContent collects two classes into one list. Without the duplicate check, a view
        // that is of both kinds would be listed twice and moved down twice.
        if (child->isKindOf(className) && std::find(found.begin(), found.end(), child) == found.end())
            found.push_back(child);
        collectOfKind(child, className, found);
    }
}

}  // namespace

// The 300 x 150 rectangle is provisional: build sets the final size and centers the dialog.
UAlertDialog::UAlertDialog(int32_t* result, const char* message, const char* first, const char* second,
                           const char* third, bool* checkBoxResult, int32_t style)
    : UModalDialog(FTypes::Rect(150, 150, 450, 300), style | kAlertStyle, ""), result(result), message(message),
      first(first ? first : getTranslatedText(okText)), second(second), third(third), checkBoxResult(checkBoxResult)
{
    build(style);
}

UAlertDialog::UAlertDialog() = default;

int32_t UAlertDialog::getMargin()
{
    UScheme* scheme = getScheme();
    return scheme ? 2 * scheme->getMetric(UScheme::kMetricMargin) : 0;
}

int32_t UAlertDialog::buttonWidth(const char* text)
{
    // A missing button has width 0 and so adds nothing to the row.
    if (!text)
        return 0;
    UScheme* scheme = getScheme();
    int32_t width = UFont::measureTextWidth(schemeFont(scheme), text) + 20;
    const int32_t unit = scheme ? scheme->getMetric(UScheme::kMetricMargin) : 0;
    // The check also keeps the rounding from dividing by zero.
    if (unit > 0)
    {
        // Rounds up to a multiple of the unit: a text 51 wide gives 71 with its padding, and a
        // unit of 4 makes that (71 + 3) / 4 * 4 = 72.
        width = (width + unit - 1) / unit * unit;
        width = std::max(width, scheme->getMetric(kMetricButtonWidth));
    }
    return width;
}

UBitmap* UAlertDialog::createIcon(bool caution)
{
    if (PlatformBundleRef bundle = platformbundle::copyPluginBundle())
    {
        // The path is read before the bundle reference is given back.
        FNPath folder = FNPath::FNPathFromNative(platformbundle::getPath(bundle).c_str(), FPath::kFolder);
        platformbundle::release(bundle);
        return UIconBitmap::UIconBitmapFromFile(folder);
    }
    return UIconBitmap::UIconBitmapFromType(caution ? PlatformIcons::kCaution : PlatformIcons::kStop);
}

void UAlertDialog::build(int32_t style)
{
    (void)style;
    UScheme* scheme = getScheme();
    const UFont& font = schemeFont(scheme);
    const int32_t m = getMargin();
    const int32_t buttonHeight = scheme ? scheme->getMetric(kMetricButtonHeight) : 0;
    const int32_t checkBoxHeight = scheme ? scheme->getMetric(kMetricCheckBoxHeight) : 0;

    // The incoming result chooses the icon, so it must be read before it is set to 0 below.
    CmRef<UBitmap> icon = CmRef<UBitmap>::adopt(createIcon(result && *result));
    addChild(new UImage(FTypes::Rect(m, m, m + kIconSize, m + kIconSize), icon.get()));
    if (result)
        *result = 0;

    const int32_t w = widestLine(message, font);
    const char* texts[3] = {first, second, third};
    int32_t row = 0;
    int32_t count = 0;
    for (int32_t i = 0; i < 3; i++)
    {
        widths[i] = buttonWidth(texts[i]);
        row += widths[i];
        count += texts[i] ? 1 : 0;
    }
    // The row is the sum of the button widths without the gaps between them; those are added when
    // the buttons are placed.
    const int32_t b = std::max(kMinButtonRow, row);
    // With m = 8 and a row of 160, a message 200 wide gives min(224, 450) = 224, raised to 350;
    // one 600 wide gives 450 and wraps. Only a row wider than 450 makes the text area wider still.
    const int32_t t = std::max(std::min(3 * m + w, kMaxTextWidth), b);
    const int32_t h = message && *message ? getTextBlockHeight(message, t - 10, font) : 0;
    // The area is at least as tall as the icon: with m = 8 a text height of 30 gives 64, one of 60
    // gives 84.
    const int32_t k = std::max(kIconSize, 3 * m + h);

    // For t = 450, k = 84, m = 8 and buttons 20 high this gives 538 x 128; a check box 16 high
    // adds 16 + 4.
    const int32_t width = 3 * m + t + kIconSize;
    int32_t height = 3 * m + k + buttonHeight;
    if (checkBoxResult)
        height += checkBoxHeight + m / 2;
    setSize(FTypes::Point(width, height));
    center();

    UView* container = new UView(FTypes::Rect(2 * m + kIconSize, m, 2 * m + kIconSize + t, m + k), "");
    container->setAttachment(kAttachLeft | kAttachRight);
    auto* text = new UTextView(FTypes::Rect(0, 0, t - m, k - 2 * m), message ? message : "", kMessageFlags, nullptr);
    text->setFont(font);
    text->setAttachment(kAttachAll);
    container->addChild(text);
    addChild(container);

    if (checkBoxResult)
    {
        const int32_t top = container->getRect().bottom + m / 2;
        const FTypes::Rect frame(container->getRect().left, top, width - m, top + checkBoxHeight);
        auto* box = new UCheckBox(frame, nullptr, getTranslatedText(dontShowText));
        box->setRect(frame, false);
        box->setAttachment(kAttachBottom);
        box->getValue()->setController(this, kCheckBoxTag, false);
        addChild(box);
    }

    // The buttons, left to right, the row's right edge M from the dialog's.
    int32_t left = width - m - row - m * (count - 1);
    // With width 538, m = 8 and two buttons 80 wide, left starts at 538 - 8 - 160 - 8 = 362. The
    // buttons span 362 to 442 and 450 to 530, which is 8 from the edge.
    const int32_t bottom = height - m;
    UControl* defaultControl = nullptr;
    for (int32_t i = 0; i < 3; i++)
    {
        if (!texts[i])
            continue;
        const URect rect(left, bottom - buttonHeight, left + widths[i], bottom);
        // Moved on before the button is created, so one that fails leaves its place empty and the
        // others stay where they were measured.
        left += widths[i] + m;
        UView* button = scheme ? scheme->createControl(kTextButtonKind, rect, 1, nullptr, texts[i]) : nullptr;
        if (!button)
            continue;
        button->setAttachment(kAttachRight | kAttachBottom);
        // The tag comes from the position, not from a running count: without a second text the
        // third button still answers 3.
        UControl* control = cmCast<UControl>(button);
        if (control)
            control->getValue()->setController(this, i + 1, false);
        addChild(button);
        if (i == 0 && control)
            defaultControl = control;
    }
    // Without a first button that is a control, no other button takes over as default.
    if (defaultControl)
    {
        setDefaultButton(defaultControl);
        if (UController* controller = UController::get())
            controller->setFocusView(defaultControl);
        setKeyView(defaultControl);
    }
    setAttachment(kAttachAll);
}

void UAlertDialog::update(CmObject* subject, int32_t message)
{
    UValue* value = cmCast<UValue>(subject);
    if (!value)
    {
        UModalDialog::update(subject, message);
        return;
    }
    const int32_t tag = value->getTag();
    const int32_t state = value->getIntValue();
    if (tag == kCheckBoxTag)
    {
        // The state is written at each change, so the caller has the latest one whichever button
        // closes the dialog.
        if (checkBoxResult)
            *checkBoxResult = state != 0;
        return;
    }
    // A value going back to 0 is no press and must neither overwrite the result nor close the
    // dialog.
    if (state != 0)
    {
        // Written before the close, so the answer is in place when the modal run ends.
        if (result)
            *result = tag;
        close();
    }
}

UView* UAlertDialog::getTextContainer()
{
    // Goes by position: the icon is the first child and the container the second. A dialog without
    // children gives null.
    UView* icon = getFirstChild();
    return icon ? getNextSibling(icon) : nullptr;
}

bool UAlertDialog::insertContent(UView* content)
{
    std::vector<UView*> buttons;
    collectOfKind(this, "UTextSwitch", buttons);
    collectOfKind(this, "UTextButton", buttons);
    UView* container = getTextContainer();
    // All conditions are tested before anything moves, so a false answer leaves the dialog as it
    // was.
    if (!content || buttons.empty() || !container)
        return false;
    UScheme* scheme = getScheme();
    const int32_t gap = scheme ? scheme->getMetric(UScheme::kMetricMargin) : 0;
    // A copy from before the move. With metric 4 and content 50 high, a button at top 100 moves to
    // 154 and the content spans 100 to 150, leaving a gap of 4.
    const FTypes::Rect reference = buttons.front()->getRect();
    const int32_t shift = gap + content->getHeight();
    for (UView* button : buttons)
    {
        FTypes::Rect frame = button->getRect();
        frame.offset(0, shift);
        button->setRect(frame, false);
    }
    int32_t top = reference.top;
    if (!message || !*message)
    {
        container->hide();
        top = container->getRect().top;
    }
    const FTypes::Rect place = container->getRect();
    // Content wider than the container keeps its width, and the fit below takes it into account.
    const int32_t width = std::max(content->getWidth(), place.right - place.left);
    content->setRect(FTypes::Rect(place.left, top, place.left + width, top + content->getHeight()), false);
    addChild(content);

    // The fit resizes the dialog. With child layout on, the children's attachments could move or
    // stretch the views just placed.
    setNoChildLayout(true);
    sizeToFit(gap, gap);
    setNoChildLayout(false);
    return true;
}
