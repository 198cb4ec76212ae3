/*
 * Builds a row of label, text field and button around one string value and one path, and keeps
 * those two equal. The constructor lays the children out from the scheme's metrics, working
 * inwards from the label on the left and the button on the right. Later all input comes through
 * update: a changed value is committed into the path, and a pressed button commits the text and
 * then runs the dialog. Code that changes the path itself must call updateText, which sets the
 * value and tells the dependents.
 */
#include "gui/filedialogs/upathselectorview.h"

#include <string>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmcast.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/controls/ucontrol.h"
#include "gui/filedialogs/pathtext.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/schemes/uscheme.h"
#include "gui/text/ulabel.h"
#include "gui/text/utextedit.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/windows/uwindow.h"
#include "io/paths/fnpath.h"

CM_DEFINE_CLASS_RECORD(UPathSelectorView, UView, nullptr, 0)

namespace
{

// Scheme metrics the layout reads.
constexpr int32_t kMarginMetric = 0;
constexpr int32_t kButtonHeightMetric = 1;
constexpr int32_t kFieldHeightMetric = 3;
// The scheme's standard push button.
constexpr int32_t kPushButtonKind = 0;

// The field's options: border and fit-string, hide-inactive on request.
constexpr uint32_t kFieldOptions = UTextDisplay::kBorder | UTextDisplay::kFitString;
constexpr uint8_t kLeftAligned = 1;

// Without a scheme every metric is 0, so the layout goes on with no margins and a field of no
// height.
int32_t metric(UScheme* scheme, int32_t index)
{
    return scheme != nullptr ? scheme->getMetric(index) : 0;
}

}  // namespace

UPathSelectorView::UPathSelectorView(const FTypes::Rect& rect, uint32_t options, FNPath* initialPath,
                                     const char* labelText, const char* buttonTitle, UStringValue* initialValue)
    : UView(rect), options(options), fileTypes(CmRef<CmLinkedList>::adopt(new CmLinkedList))
{
    const int16_t pathType = isFolderMode() ? FPath::kFolder : FPath::kFile;
    // A given value wins over a given path: its text, unless empty, is parsed into a new path, and
    // updateText below then writes the path's form of that text back into the value.
    if (initialValue != nullptr)
    {
        value = CmRef<UStringValue>::retain(initialValue);
        path = CmRef<FNPath>::adopt(new FNPath(pathType));
        const char* text = value->getString().text();
        if (text != nullptr && text[0] != '\0')
            path->fromNative(text);
    }
    else
    {
        value = CmRef<UStringValue>::adopt(new UStringValue);
        path = initialPath != nullptr ? CmRef<FNPath>::retain(initialPath) : CmRef<FNPath>::adopt(new FNPath(pathType));
    }
    updateText();
    value->addDependent(this);

    UScheme* scheme = UScheme::getCurrentScheme();
    const int32_t fieldHeight = metric(scheme, kFieldHeightMetric);
    const int32_t buttonHeight = metric(scheme, kButtonHeightMetric);
    const int32_t margin = metric(scheme, kMarginMetric);
    int32_t right = getWidth();

    FTypes::Point fieldTopLeft(0, 0);
    if (labelText != nullptr)
    {
        label = new ULabel(FTypes::Rect(0, 0, 10, fieldHeight), labelText, 1, ULabel::kAutoWidth);
        label->sizeToFit(0, 0);
        addChild(label);
        const URect& labelRect = label->getRect();
        // With the label above, only y moves: a label bottom of 16 and a margin of 8 put the field
        // at y 20. With the label to the left, only x moves.
        if ((options & kLabelAbove) != 0)
            fieldTopLeft = FTypes::Point(0, labelRect.bottom + margin / 2);
        else
            fieldTopLeft = FTypes::Point(labelRect.right + margin, 0);
    }

    if (buttonTitle != nullptr)
    {
        const URect buttonRect(0, 0, 0, buttonHeight);
        button =
            scheme != nullptr ? scheme->createControl(kPushButtonKind, buttonRect, 0, nullptr, buttonTitle) : nullptr;
        // Covers both a missing scheme and a scheme that makes no control of this kind.
        if (button == nullptr)
            button = new UTextButton(buttonRect, 0, nullptr, buttonTitle);
        button->sizeToFit(0, 0);
        FTypes::Rect placed = button->getRect();
        const int32_t buttonWidth = placed.right - placed.left;
        placed.left = getWidth() - buttonWidth;
        placed.right = getWidth();
        // The bottom is set before the top because it needs the fitted height. A button from 0 to
        // 20 placed at y 24 gets bottom 44; with the top set first it would get 24 + (20 - 24) =
        // 20.
        placed.bottom = fieldTopLeft.y + (placed.bottom - placed.top);
        placed.top = fieldTopLeft.y;
        button->setRect(placed, false);
        if (UControl* control = cmCast<UControl>(button))
        {
            control->setController(this, kBrowseTag);
            control->setEnabled(value->isEnabled());
        }
        addChild(button);
        button->setAttachment(kAttachRight);
        // In a view 300 wide, a button 80 wide and a margin of 8 put the button at 220 to 300 and
        // end the field at 212. Without a button the field runs to the view's right edge.
        right = placed.left - margin;
    }

    FTypes::Rect fieldRect(fieldTopLeft.x, fieldTopLeft.y, right, fieldTopLeft.y + fieldHeight);
    // Centres a lower field on the button: heights of 18 and 24 move it down by 3. A field at
    // least as high as the button stays at the top.
    if (button != nullptr && fieldHeight < buttonHeight)
        fieldRect.offset(0, (buttonHeight - fieldHeight) / 2);
    const uint32_t fieldOptions =
        kFieldOptions | ((options & kHideInactiveText) != 0 ? UTextDisplay::kHideInactive : 0);
    field = new UTextEdit(fieldRect, fieldOptions, value.get(), nullptr, 0);
    field->setAlignment(kLeftAligned);
    field->setAttachment(kAttachLeft | kAttachRight);
    addChild(field);
}

UPathSelectorView::~UPathSelectorView()
{
    // The value may be shared and live longer than the view, so it must not keep the view as a
    // dependent.
    value->removeDependent(this);
    if (UControl* control = cmCast<UControl>(button))
        control->setController(nullptr, kBrowseTag);
}

// The kind comes from the options alone, so a path of the other type does not switch the view
// between files and folders.
void UPathSelectorView::setPath(FNPath* newPath)
{
    if (newPath == nullptr)
        return;
    if (newPath != path.get())
        path = CmRef<FNPath>::retain(newPath);
    updateText();
}

void UPathSelectorView::updateText()
{
    value->setString(pathtext::textOf(*path).c_str());
    changed(1);
}

void UPathSelectorView::addFileType(FFileType* type)
{
    if (type != nullptr)
        fileTypes->append(type);
}

void UPathSelectorView::setEnabled(bool on)
{
    value->setEnabled(on);
    if (UControl* control = cmCast<UControl>(button))
        control->setEnabled(on);
}

bool UPathSelectorView::isEnabled()
{
    return value->isEnabled();
}

bool UPathSelectorView::isPathSet() const
{
    return path && !pathtext::textOf(*path).empty();
}

bool UPathSelectorView::isPathAcceptable(FPath& candidate)
{
    return (options & kMustExist) == 0 || pathtext::exists(candidate, isFolderMode());
}

bool UPathSelectorView::sizeToFit(int32_t marginX, int32_t marginY)
{
    const bool before = hasNoChildLayout();
    setNoChildLayout(true);
    const bool result = UView::sizeToFit(marginX, marginY);
    // The earlier state is put back, not simply cleared, so a caller that had already turned child
    // layout off finds it still off.
    setNoChildLayout(before);
    return result;
}

void UPathSelectorView::commitText()
{
    if (!pathtext::commit(*path, value->getString().text(), isFolderMode(), (options & kMustExist) != 0))
        value->setString(pathtext::textOf(*path).c_str());
}

void UPathSelectorView::browse()
{
    const bool mustExist = (options & kMustExist) != 0;
    // The mode bits and kMustExist pick the dialog: options 0x14 open an existing file, 0x10 ask
    // for a file to save, 0x4 choose an existing folder, and 0 choose a folder for new documents.
    int32_t mode = UFileSelector::kChooseNewFolder;
    if (!isFolderMode())
        mode = mustExist ? UFileSelector::kOpenFile : UFileSelector::kSaveFile;
    else if (mustExist)
        mode = UFileSelector::kChooseFolder;
    auto selector = CmRef<UFileSelector>::adopt(new UFileSelector(mode, nullptr, fileTypes.get(), 0, path.get()));
    selector->setBrowsePackages((options & kBrowsePackages) != 0);
    if (UWindow* window = cmCast<UWindow>(getWindow()))
        selector->setParentWindow(window);
    if (selector->run() > 0)
        if (FNPath* chosen = selector->getResult(0))
        {
            // The result belongs to the selector, which goes away on return, so its content is
            // copied into the path object that the view and others may share.
            path->assign(*chosen);
            updateText();
        }
}

void UPathSelectorView::update(CmObject* subject, int32_t message)
{
    if (subject == value.get())
    {
        if (message != UValue::kChanged)
            return;
        if (UControl* control = cmCast<UControl>(button))
            control->setEnabled(value->isEnabled());
        // The value's notices come later: the text the view itself set
        // shows the path already.
        const char* text = value->getString().text();
        // Equal texts mean that the path is already up to date, as after browse, where updateText
        // has announced the change; going on would commit and announce it a second time. A change
        // of the enabled state alone also ends here, once the button has followed it.
        if (pathtext::textOf(*path) == (text != nullptr ? text : ""))
            return;
        commitText();
        changed(1);
        return;
    }
    UValue* pressed = cmCast<UValue>(subject);
    if (pressed != nullptr && pressed->getTag() == kBrowseTag && pressed->getValue() != 0)
    {
        // The field may hold text not yet taken into the path, and the dialog starts from the
        // path.
        commitText();
        browse();
    }
}
