/*
 * Builds a modal dialog from the global recent list and turns a button press into a message for
 * the application. The constructor lays out the list and buttons and raises the file-wide
 * on-screen flag. A press reaches update, which hands the button's tag to choose; that closes the
 * dialog and then posts the choice. The destructor, while a messenger exists, posts its own
 * message and lowers the flag. List rows hold only text: the path is looked up again by row
 * number, so the rows and the recent list must keep the same order.
 */
#include "appframework/standalone/gopendocumentoptions.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "appframework/standalone/gapplication.h"
#include "appframework/standalone/grecentdocumentpaths.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/text/ftypesstring.h"
#include "gui/controls/ucontrol.h"
#include "gui/fonts/ufont.h"
#include "gui/keys/ukeycode.h"
#include "gui/language/translatedformat.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/tables/ustringlist.h"
#include "gui/values/uvalue.h"
#include "io/paths/fnpath.h"

CM_DEFINE_CLASS_RECORD(GOpenDocumentOptions, UModalDialog, nullptr, 0)

namespace
{

bool dialogOnScreen = false;

constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 200;
constexpr uint32_t kWindowStyle = 0x3001;
constexpr uint32_t kListOptions = 115081234;
constexpr int32_t kMetricRowHeight = 7;
constexpr int32_t kMinimumListWidth = 120;
constexpr int32_t kMinimumHeight = 150;

// A true result also means that UController::get() is not null, which the quit calls further down
// rely on. No controller counts as not stand-alone.
bool isStandAlone()
{
    UController* controller = UController::get();
    return controller && controller->getMode() == GApplication::kStandAlone;
}

// The native paths of the global recent list, in list order.
std::vector<FNPath*> recentPaths()
{
    // The pointers are borrowed from the recent list, so they must not be released here or kept
    // beyond a change to that list. Entries of another path class are left out.
    std::vector<FNPath*> found;
    for (const CmLinkedListNode* node = GRecentDocumentPaths::getGlobal().getPaths().getHead(); node; node = node->next)
        if (auto* path = cmCast<FNPath>(node->element))
            found.push_back(path);
    return found;
}

// Compares each pair until two names match under the default case mode. A missing name counts as
// empty text, so two paths without names also repeat.
bool namesRepeat(const std::vector<FNPath*>& paths)
{
    const int32_t caseMode = FTypes::String::getDefaultCaseMode();
    for (size_t i = 0; i < paths.size(); i++)
        for (size_t j = i + 1; j < paths.size(); j++)
        {
            FTypes::String name;
            name.assignCString(paths[i]->getName() ? paths[i]->getName() : "");
            if (name.compareCString(paths[j]->getName() ? paths[j]->getName() : "", caseMode) == 0)
                return true;
        }
    return false;
}

// Takes over the message: it is either posted or released here, so callers must not use it
// afterwards.
void postStartupAction(FMessage* message)
{
    FMessenger* messenger = FMessenger::getGlobal();
    UApplication* application = UApplication::get();
    if (!messenger || !application)
    {
        message->release();
        return;
    }
    messenger->post(application, message);
    messenger->skipNextDispatch();
}

}  // namespace

GOpenDocumentOptions::GOpenDocumentOptions() : UModalDialog(FTypes::Rect(0, 0, kWidth, kHeight), kWindowStyle, nullptr)
{
    UApplication* application = UApplication::get();
    char title[256];
    std::snprintf(title, sizeof title, translatedFormat("%s Open Document Options"),
                  application ? application->getTitle() : "");
    setTitle(title);

    // Without a scheme the metrics fall back to 0 and the dialog is still built.
    UScheme* scheme = getScheme();
    const int32_t margin = scheme ? scheme->getMetric(UScheme::kMetricMargin) : 0;
    const int32_t buttonHeight = scheme ? scheme->getMetric(kMetricButtonHeight) : 0;
    const int32_t rowHeight = scheme ? scheme->getMetric(kMetricRowHeight) : 0;
    UFont font;
    if (UFont* schemeFont = scheme ? scheme->getFont(UScheme::kFontMessage) : nullptr)
        font = *schemeFont;
    const char* openSelection = translatedFormat("Open Selection");
    const char* openOther = translatedFormat("Open Other...");
    const char* newProject = translatedFormat("New Project");
    // The column fits the widest of the three texts plus 20, but is no narrower than the scheme's
    // button: a metric of 80 and a widest text of 95 give 115.
    int32_t buttonWidth = scheme ? scheme->getMetric(kMetricButtonWidth) : 0;
    for (const char* text : {openSelection, openOther, newProject})
        buttonWidth = std::max(buttonWidth, UFont::measureTextWidth(font, text) + 20);

    const std::vector<FNPath*> paths = recentPaths();
    fullPaths = namesRepeat(paths);

    // One margin stays free between list and buttons. With margin 10, button width 115 and button
    // height 20 the list ends at 265 and 160, the button column starts at 275 and the quit button
    // at 170.
    const FTypes::Rect listRect(margin, margin, kWidth - 2 * margin - buttonWidth, kHeight - 2 * margin - buttonHeight);
    list = new UStringList(listRect, kListOptions, 0, nullptr);
    list->setAttachment(kAttachLeft | kAttachTop | kAttachRight | kAttachBottom);
    list->setFont(font);
    for (FNPath* path : paths)
    {
        if (fullPaths)
        {
            char native[FNPath::kNativeSize];
            path->toNative(native);
            list->addString(native);
        }
        else
            list->addString(path->getName() ? path->getName() : "");
    }
    addChild(list);
    if (!paths.empty())
        list->setSelectedIndex(0);

    const int32_t left = kWidth - margin - buttonWidth;
    int32_t top = margin;
    auto button = [&](const char* name, const char* text, int32_t tag)
    {
        UView* made = makeButton(FTypes::Rect(left, top, left + buttonWidth, top + buttonHeight), name, text, tag);
        if (made)
        {
            made->setAttachment(kAttachRight | kAttachTop);
            addChild(made);
        }
        // Moves down even if no button was made, so the others keep their places: 10, 40 and 70
        // with margin 10 and height 20.
        top += margin + buttonHeight;
        return cmCast<UControl>(made);
    };
    UControl* openButton = button("open", openSelection, kOpenSelectionTag);
    button("other", openOther, kOpenOtherTag);
    UControl* newButton = button("new", newProject, kNewProjectTag);
    // With nothing to open, the default button moves to New Project.
    if (paths.empty())
    {
        if (openButton)
            openButton->setEnabled(false);
        setDefaultButton(newButton);
    }
    else
        setDefaultButton(openButton);
    addHelpButton("open options");

    const char* quitText = isStandAlone() ? translatedFormat("Quit") : translatedFormat("Cancel");
    if (UView* quit =
            makeButton(FTypes::Rect(left, kHeight - margin - buttonHeight, left + buttonWidth, kHeight - margin),
                       "quit", quitText, kQuitTag))
    {
        quit->setAttachment(kAttachRight | kAttachBottom);
        addChild(quit);
    }

    // Read as minimum width and height, then maximum width and height. The tallest size has room
    // for one row more than the recent list can hold: 10 paths, rows of 16, margin 10 and buttons
    // of 20 give 30 + 176 + 20 = 226.
    const int32_t maxCount = GRecentDocumentPaths::getGlobal().getMaxCount();
    setSizeLimits(FTypes::Rect(buttonWidth + 3 * margin + kMinimumListWidth, kMinimumHeight,
                               fullPaths ? kWideMaxWidth : kNarrowMaxWidth,
                               3 * margin + (maxCount + 1) * rowHeight + buttonHeight));
    dialogOnScreen = true;
}

GOpenDocumentOptions::~GOpenDocumentOptions()
{
    // This message is posted however the dialog goes, so it comes in addition to the one for a
    // choice.
    if (FMessenger::getGlobal())
    {
        auto* next = new FMessage("StartupAction");
        next->setInt("Type", 2);
        postStartupAction(next);
        dialogOnScreen = false;
    }
}

bool GOpenDocumentOptions::isOnScreen()
{
    return dialogOnScreen;
}

void GOpenDocumentOptions::update(CmObject* subject, int32_t)
{
    // The list's own selection value is filtered out; otherwise picking a row would be handled as
    // a button press with that value's tag.
    if (UValue* value = cmCast<UValue>(subject); value && value != (list ? list->getSelectionValue() : nullptr))
        choose(value->getTag());
}

void GOpenDocumentOptions::choose(int32_t tag)
{
    FMessage* message = nullptr;
    switch (tag)
    {
        case kOpenSelectionTag:
        {
            // With no row selected or no path behind it, the method returns before close and the
            // dialog stays up.
            const int32_t row = list ? list->getSelectedIndex() : -1;
            FNPath* path = GRecentDocumentPaths::getGlobal().getPathAt(row);
            if (row < 0 || !path)
                return;
            message = new FMessage("StartupAction");
            message->setInt("Type", 1);
            // The message gets its own copy of the path, since it is delivered later, when the
            // dialog or the recent entry may be gone.
            message->setObject("Path", new FNPath(*path), 1);
            break;
        }
        case kOpenOtherTag:
            message = new FMessage("StartupAction");
            message->setInt("Type", 1);
            break;
        case kNewProjectTag:
            message = new FMessage("StartupAction");
            message->setInt("Type", 0);
            break;
        case kQuitTag:
            // Quit and Cancel return from here and skip the shared ending, so no choice is posted.
            if (isStandAlone())
                UController::get()->quit();
            close();
            return;
        default:
            return;
    }
    close();
    postStartupAction(message);
}

bool GOpenDocumentOptions::onKeyDown(const UKeyCode& key)
{
    // The modifiers must be exactly Command. With Shift added, or outside stand-alone mode, the
    // key goes on to the base dialog.
    if ((key.character == 'q' || key.character == 'Q') && key.modifiers == UKeyCode::kCommand && isStandAlone())
    {
        UController::get()->quit();
        close();
        return true;
    }
    return UModalDialog::onKeyDown(key);
}
