/*
 * Builds the browser's tree and button column and carries out what the buttons ask. The
 * constructor gives each button's value this view as its controller together with a tag, so a
 * press comes back through update, which sorts by that tag. OK and Cancel travel on to the
 * enclosing window; the window actions go to runAction. There the mode value decides which windows
 * are meant, the informer supplies them, and counted references hold them while the action runs.
 */
#include "appframework/windowsbrowser/gwindowsbrowserview.h"

#include <vector>

#include "appframework/windowsbrowser/gwindowsinformer.h"
#include "appframework/viewers/gtreeview.h"
#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "gui/controls/ucontrol.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/help/uhelpbutton.h"
#include "gui/help/uonlinehelp.h"
#include "gui/optionmenus/uoptiontoggle.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(GWindowsBrowserView, UView, nullptr, 0)

namespace
{

UTranslatableText browserSelectedText{"Selected"};
UTranslatableText browserCascadedText{"Cascaded"};
UTranslatableText browserAllText{"All"};
UTranslatableText browserModeText{"Mode"};
UTranslatableText browserCascadedMinimizeText{"Cascaded Minimize"};
UTranslatableText browserActivateText{"Activate"};
UTranslatableText browserMinimizeText{"Minimize"};
UTranslatableText browserRestoreText{"Restore"};
UTranslatableText browserCloseText{"Close Windows"};
UTranslatableText browserOkText{"OK"};

// Outline options of the tree: root hidden, whole tree expanded, several
// rows selectable, no icons, Return presses the default button.
constexpr uint32_t kWindowsTreeOptions = 1082;
constexpr uint32_t kWindowsTreeScrollOptions = 19;
constexpr int32_t kWindowsTreeHeader = 16;
constexpr uint32_t kBrowserButtonAttachment = UView::kAttachLeft | UView::kAttachTop | UView::kAttachRight;

using WindowSnapshot = std::vector<CmRef<UWindow>>;

// Turns the informer's plain pointers into counted references. The order is kept, because
// runAction takes the first element as the window to activate.
WindowSnapshot holdWindows(const std::vector<UWindow*>& windows)
{
    WindowSnapshot held;
    held.reserve(windows.size());
    for (UWindow* window : windows)
        held.push_back(CmRef<UWindow>::retain(window));
    return held;
}

// A window closed meanwhile has left its plane and is not acted on.
bool isOnDesktop(UWindow* window)
{
    // Asked for each window just before it is acted on, since the action on an earlier window may
    // have closed this one. Without a desktop no window counts as present.
    UDesktop* desktop = UDesktop::get();
    return desktop && desktop->findPlaneOf(window) != nullptr;
}

// Puts the window class's all-windows switch back on every path.
class AllWindowsScope
{
public:
    // The old state is read in the initializer, before the body overwrites it.
    explicit AllWindowsScope(bool state) : previous(UWindow::getMinimizeChildrenAlways())
    {
        UWindow::setMinimizeChildrenAlways(state);
    }
    ~AllWindowsScope() { UWindow::setMinimizeChildrenAlways(previous); }
    // A copy would put the switch back a second time, possibly after someone else had changed it.
    AllWindowsScope(const AllWindowsScope&) = delete;
    AllWindowsScope& operator=(const AllWindowsScope&) = delete;

private:
    bool previous;
};

}  // namespace

GWindowsBrowserView::GWindowsBrowserView(const FTypes::Rect& frame) : UView(frame)
{
    (void)browserCascadedMinimizeText;
    UScheme* scheme = UScheme::getCurrentScheme();
    const int32_t margin = scheme ? scheme->getMetric(0) : 0;
    const int32_t buttonHeight = scheme ? scheme->getMetric(UModalDialog::kMetricButtonHeight) : 0;
    // Multiplies before dividing, so only the final half is lost: a metric of 75 gives 225 / 2 =
    // 112.
    const int32_t buttonWidth = scheme ? scheme->getMetric(UModalDialog::kMetricButtonWidth) * 3 / 2 : 0;
    const int32_t width = getWidth();
    const int32_t height = getHeight();

    // The member takes over the reference that new created; the tree view below is handed a plain
    // pointer.
    informer = CmRef<GWindowsInformer>::adopt(new GWindowsInformer);
    // Leaves one margin on each side and one between the columns. With a width of 450, a margin of
    // 10 and buttons 150 wide, the tree runs from 10 to 280 and the buttons from 290 to 440.
    const FTypes::Rect treeRect(margin, margin, width - margin - (margin + buttonWidth), height - margin);
    treeView =
        new GTreeView(treeRect, informer.get(), kWindowsTreeOptions, kWindowsTreeScrollOptions, kWindowsTreeHeader);
    addChild(treeView);

    const int32_t left = width - margin - buttonWidth;
    int32_t top = margin;
    // Works on the shared top, so the order of the calls below is the order of the column from top
    // to bottom.
    auto addButton = [&](UTranslatableText& title, int32_t tag)
    {
        const URect rect(left, top, left + buttonWidth, top + buttonHeight);
        UView* button =
            scheme ? scheme->createControl(UModalDialog::kTextButtonKind, rect, 1, nullptr, getTranslatedText(title))
                   : nullptr;
        if (auto* control = cmCast<UControl>(button))
        {
            // The tag is how update later tells which button was pressed.
            control->getValue()->setController(this, tag, false);
            button->setAttachment(kBrowserButtonAttachment);
            addChild(button);
        }
        else if (button)
            button->release();
        // Moves on even when no button was made, so the rows below keep their places.
        top += buttonHeight + margin;
    };
    addButton(browserOkText, kOkTag);
    // Sets OK apart from the rest: with a margin of 10 and a button height of 20, top goes from 10
    // to 40 and then to 45.
    top += margin / 2;

    // The order must match kModeSelected, kModeCascaded and kModeAll (0, 1, 2), because runAction
    // compares the value with them. The null ends the list.
    const char* const modes[] = {getTranslatedText(browserSelectedText), getTranslatedText(browserCascadedText),
                                 getTranslatedText(browserAllText), nullptr};
    // The member remains a plain pointer after the release below, so it is good only while the
    // toggle lives.
    mode = new UStringListValue(modes);
    auto* toggle = new UOptionToggle(FTypes::Rect(left, top, left + buttonWidth, top + buttonHeight), 0, mode,
                                     getTranslatedText(browserModeText), buttonWidth * 3 / 4);
    // The toggle holds the value.
    mode->release();
    toggle->setAttachment(kBrowserButtonAttachment);
    addChild(toggle);
    top += buttonHeight + margin;

    UController* controller = UController::get();
    if (controller && controller->getMode() == 0)
        addButton(browserActivateText, kActivateTag);
    addButton(browserMinimizeText, kMinimizeTag);
    addButton(browserRestoreText, kRestoreTag);
    addButton(browserCloseText, kCloseTag);
    // With online help, a help button on the windows browser's topic ends
    // the column.
    if (UOnlineHelp::get())
    {
        auto* help =
            new UHelpButton(FTypes::Rect(left, top, left + buttonWidth, top + buttonHeight), 0, nullptr, kHelpTopic);
        help->setAttachment(kBrowserButtonAttachment);
        addChild(help);
    }

    sizeToFit(margin, margin);
    treeView->setAttachment(kAttachMask);
}

// Defined here because the header only declares GWindowsInformer, and dropping the counted
// reference needs the full type.
GWindowsBrowserView::~GWindowsBrowserView() = default;

// Only message 1 from a UValue counts as a press; everything else goes to the base class.
void GWindowsBrowserView::update(CmObject* subject, int32_t message)
{
    auto* value = cmCast<UValue>(subject);
    if (!value || message != 1)
    {
        UView::update(subject, message);
        return;
    }
    const int32_t tag = value->getTag();
    switch (tag)
    {
        case kOkTag:
        case kCancelTag:
            // Subject and message are passed on unchanged, so the window or dialog finds the same
            // tag in its own update.
            if (UView* window = getWindow())
                window->update(subject, message);
            break;
        case kAllWindowsTag:
            // Here the switch stays as set, unlike in runAction, where AllWindowsScope puts it
            // back.
            UWindow::setMinimizeChildrenAlways(value->getValue() != 0);
            break;
        case kMinimizeTag:
        case kRestoreTag:
        case kCloseTag:
        case kActivateTag:
            runAction(tag);
            break;
        default:
            break;
    }
}

// Collects its targets first and acts afterwards, because each action can change the desktop and
// with it the informer's tree and selection.
void GWindowsBrowserView::runAction(int32_t tag)
{
    // Closing may take this view's own window with it.
    CmRef<GWindowsBrowserView> self = CmRef<GWindowsBrowserView>::retain(this);
    CmRef<GWindowsInformer> source = informer;
    const int32_t chosen = mode ? mode->getValue() : kModeSelected;
    // Must live until the last minimize call below; its destructor also covers the early return
    // after closing.
    AllWindowsScope allWindows(chosen == kModeCascaded);

    // Read in every mode, since Activate picks its window from the selection even when the mode is
    // "All".
    const WindowSnapshot selected = holdWindows(source->selectedWindows());
    WindowSnapshot targets;
    // "Cascaded" has the same targets as "Selected" and differs only in the switch set above. With
    // "All", closing asks the desktop's planes directly, while the other actions take the windows
    // listed in the tree.
    if (chosen == kModeAll)
        targets = holdWindows(tag == kCloseTag ? GWindowsInformer::desktopWindows() : source->treeWindows());
    else
        targets = selected;

    if (tag == kCloseTag)
    {
        // Each close can make the informer clear the selection and rebuild its tree; the loop is
        // unaffected because targets is a separate list.
        for (const CmRef<UWindow>& window : targets)
            if (isOnDesktop(window.get()))
                window->close();
        return;
    }
    // Only the first selected window comes to the front, and control then goes on to the loop
    // below. With three windows selected in mode "Selected", the first is activated and all three
    // get minimize(false).
    if (tag == kActivateTag && !selected.empty() && isOnDesktop(selected.front().get()))
    {
        selected.front()->makeActive();
        selected.front()->bringToFront();
    }
    // True for Minimize alone; Restore and Activate both pass false.
    const bool minimize = tag == kMinimizeTag;
    for (const CmRef<UWindow>& window : targets)
        if (isOnDesktop(window.get()))
            window->minimize(minimize);
}
