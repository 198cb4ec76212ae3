// The path selectors: the composite view's layout, typed paths committed
// with and without the existence check, the browse button's dialogs, the
// path controller's values and the path list controller.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/filetypes/ffiletype.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/ucontrol.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/filedialogs/upathcontroller.h"
#include "gui/filedialogs/upathlistcontroller.h"
#include "gui/filedialogs/upathselectorview.h"
#include "gui/hostcontext/uhostlist.h"
#include "gui/schemes/uscheme.h"
#include "gui/tests/filedialogs/scripteddialogs.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/text/ulabel.h"
#include "gui/text/utextedit.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "io/paths/fnpath.h"
#include "testsupport/tempfolder.h"

namespace
{

using filedialogtest::ScriptedDialogs;
using platform::FileDialogKind;

// SetUp stores these three values in the scheme, and the layout case computes its expected
// positions from them. The checks therefore do not depend on the sizes of the default scheme.
constexpr int32_t kMargin = 8;
constexpr int32_t kButtonHeight = 24;
constexpr int32_t kFieldHeight = 16;

// Counts the change notices of the object it watches.
class ChangeCounter : public CmObject
{
public:
    void update(CmObject*, int32_t message) override
    {
        // Other messages can arrive through the same call, so only message 1 is counted.
        if (message == 1)
            ++changes;
    }
    int32_t changes = 0;
};

std::string textOf(UValue* value)
{
    FString text;
    value->toString(text);
    // A string without text can return a null pointer, which a std::string must not be built from.
    return text.text() != nullptr ? text.text() : "";
}

std::string nativeOf(const FNPath& path)
{
    // toNative is given no length, so the buffer has to have the full kNativeSize.
    char text[FNPath::kNativeSize];
    path.toNative(text);
    return text;
}

// Value notices to dependents are queued; the event loop delivers them.
void deliverChanges()
{
    FDependencies::getInstance()->deliverDeferred(nullptr);
}

// Acts like a click on a button: the value goes to its maximum and its listeners are told. The
// cases look at the dialog right after this call, without deliverChanges, so the reaction happens
// before it returns.
void press(UValue* button)
{
    button->setValueAndNotify(button->getMax());
}

// Installs a scheme with known metrics for each case and provides a folder whose only content is
// "songs". Names such as "missing" and "fresh" therefore stand for paths that do not exist.
class PathSelectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        std::filesystem::create_directory(folder.path() / "songs");
        scheme->setMetric(0, kMargin);
        scheme->setMetric(1, kButtonHeight);
        scheme->setMetric(3, kFieldHeight);
        // The previous main scheme is retained before it is replaced, so it is still alive when
        // TearDown puts it back.
        savedScheme = CmRef<UScheme>::retain(UScheme::getMainScheme());
        UScheme::setMainScheme(scheme.get());
    }
    void TearDown() override { UScheme::setMainScheme(savedScheme.get()); }

    std::string inFolder(const char* name) const { return (folder.path() / name).string(); }

    orvtest::TempFolder folder;
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    CmRef<UScheme> savedScheme;
    ScriptedDialogs dialogs;
};

TEST_F(PathSelectorTest, ViewLaysOutLabelFieldAndButton)
{
    struct Case
    {
        const char* label;
        uint32_t options;
        const char* button;
    };
    const Case cases[] = {
        {nullptr, 0, nullptr},
        {nullptr, 0, "Browse..."},
        {"Folder", UPathSelectorView::kLabelAbove, "Browse..."},
        {"Folder", 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.label ? c.label : "-") + " " + std::to_string(c.options) + " " +
                     (c.button ? c.button : "-"));
        // The view is 300 wide and starts at 0, so the outermost part on each side has to end at
        // 300 or begin at 0.
        auto view = CmRef<UPathSelectorView>::adopt(
            new UPathSelectorView(FTypes::Rect(0, 0, 300, 60), c.options, nullptr, c.label, c.button, nullptr));
        const URect& field = view->getField()->getRect();
        EXPECT_EQ(field.bottom - field.top, kFieldHeight);
        // The button and the label exist only when a text was passed for them; a null text leaves
        // the part out and gives its room to the field.
        ASSERT_EQ(view->getButton() != nullptr, c.button != nullptr);
        ASSERT_EQ(view->getLabel() != nullptr, c.label != nullptr);
        if (c.button == nullptr)
            EXPECT_EQ(field.right, 300);
        else
        {
            const URect& button = view->getButton()->getRect();
            EXPECT_EQ(button.right, 300);
            EXPECT_EQ(field.right, button.left - kMargin);
            // The field is centred on the higher button: (24 - 16) / 2 puts its top 4 below the
            // button's top.
            EXPECT_EQ(field.top, button.top + (kButtonHeight - kFieldHeight) / 2);
            EXPECT_EQ(cmCast<UControl>(view->getButton())->getTag(), UPathSelectorView::kBrowseTag);
        }
        if (c.label == nullptr)
            EXPECT_EQ(field.left, 0);
        else if (c.options & UPathSelectorView::kLabelAbove)
        {
            EXPECT_EQ(field.left, 0);
            // A label above is separated from the field by at least half a margin, here 4, while a
            // label beside it keeps the full margin of 8.
            EXPECT_GE(field.top, view->getLabel()->getRect().bottom + kMargin / 2);
        }
        else
            EXPECT_EQ(field.left, view->getLabel()->getRect().right + kMargin);
    }
}

TEST_F(PathSelectorTest, ViewOnAnEmptyValueHoldsAnEmptyPathOfItsMode)
{
    // Without kFileMode the view is in folder mode, so 0 stands for a folder.
    for (uint32_t mode : {0u, UPathSelectorView::kFileMode})
    {
        auto value = CmRef<UStringValue>::adopt(new UStringValue(""));
        auto view = CmRef<UPathSelectorView>::adopt(
            new UPathSelectorView(FTypes::Rect(0, 0, 200, 20), mode, nullptr, nullptr, nullptr, value.get()));
        // The view works on the value it was given, not on one of its own, so its owner sees the
        // edits.
        EXPECT_EQ(view->getValue(), value.get());
        EXPECT_EQ(textOf(value.get()), "");
        EXPECT_FALSE(view->isPathSet());
        EXPECT_EQ(view->getPath()->isFolder(), mode != UPathSelectorView::kFileMode);
        EXPECT_EQ(view->isFolderMode(), mode != UPathSelectorView::kFileMode);
    }
}

TEST_F(PathSelectorTest, ViewCommitsTypedPathsWithTheExistenceCheck)
{
    struct Case
    {
        uint32_t options;
        const char* typed;
        bool taken;
    };
    // Only kMustExist makes a missing path fail: "missing" is refused with it and taken without
    // it. The last case shows the same check for a file, in a folder that does exist.
    const Case cases[] = {
        {UPathSelectorView::kMustExist, "songs", true},
        {UPathSelectorView::kMustExist, "missing", false},
        {0, "missing", true},
        {UPathSelectorView::kMustExist | UPathSelectorView::kFileMode, "songs/none.txt", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // The view begins with the existing temporary folder. That is the path it has to fall back
        // to when a typed one is refused.
        auto start = CmRef<FNPath>::adopt(new FNPath(FPath::kFolder));
        ASSERT_TRUE(start->fromNative(folder.path().string().c_str()));
        auto view = CmRef<UPathSelectorView>::adopt(
            new UPathSelectorView(FTypes::Rect(0, 0, 200, 20), c.options, start.get(), nullptr, nullptr, nullptr));
        ChangeCounter watcher;
        view->addDependent(&watcher);

        // This stands for typing a path into the field. The notice to the view is queued, so
        // without deliverChanges the checks below would still see the old path.
        view->getValue()->fromString(inFolder(c.typed).c_str());
        deliverChanges();

        const std::string expected = c.taken ? inFolder(c.typed) : folder.path().string();
        EXPECT_EQ(nativeOf(*view->getPath()), expected);
        // After a refusal the field's text is set back as well, so the shown text and the path
        // held by the view agree in every case.
        EXPECT_EQ(textOf(view->getValue()), expected);
        // A refused path is announced once too, just like an accepted one.
        EXPECT_EQ(watcher.changes, 1);
        // The watcher is declared after the view and is destroyed before it, so it has to be taken
        // off the view's dependents first.
        view->removeDependent(&watcher);
    }
}

TEST_F(PathSelectorTest, BrowseButtonOpensTheDialogOfItsMode)
{
    struct Case
    {
        uint32_t options;
        FileDialogKind kind;
    };
    // In file mode, kMustExist decides between the open dialog and the save dialog, as only a save
    // dialog can name a new file. A folder gets the same dialog with or without the flag.
    const Case cases[] = {
        {UPathSelectorView::kFileMode | UPathSelectorView::kMustExist, FileDialogKind::kOpen},
        {UPathSelectorView::kFileMode, FileDialogKind::kSave},
        {UPathSelectorView::kMustExist | UPathSelectorView::kBrowsePackages, FileDialogKind::kChooseFolder},
        {0, FileDialogKind::kChooseFolder},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        dialogs.seen.clear();
        const bool file = (c.options & UPathSelectorView::kFileMode) != 0;
        const std::string chosen = file ? inFolder("songs/a.txt") : inFolder("songs");
        // The save reply gives the folder and the name apart, and the selector joins them to
        // "songs/a.txt"; the other kinds return the finished path. No case creates that file, so
        // the open case also shows that a path from the dialog is taken without the check that
        // typed paths get.
        dialogs.steps.push_back(c.kind == FileDialogKind::kSave ? ScriptedDialogs::choose({inFolder("songs")}, "a.txt")
                                                                : ScriptedDialogs::choose({chosen}));
        auto view = CmRef<UPathSelectorView>::adopt(
            new UPathSelectorView(FTypes::Rect(0, 0, 300, 30), c.options, nullptr, nullptr, "Browse...", nullptr));

        press(cmCast<UControl>(view->getButton())->getValue());

        ASSERT_EQ(dialogs.seen.size(), 1u);
        EXPECT_EQ(dialogs.seen[0].kind, c.kind);
        EXPECT_EQ((dialogs.seen[0].options.flags & platform::kAllowOpenPackages) != 0,
                  (c.options & UPathSelectorView::kBrowsePackages) != 0);
        EXPECT_EQ(nativeOf(*view->getPath()), chosen);
        EXPECT_EQ(textOf(view->getValue()), chosen);
    }
    // A cancelled dialog changes nothing.
    auto view = CmRef<UPathSelectorView>::adopt(
        new UPathSelectorView(FTypes::Rect(0, 0, 300, 30), 0, nullptr, nullptr, "Browse...", nullptr));
    // Each round above has used up its step, so this dialog finds none and ends as cancelled.
    press(cmCast<UControl>(view->getButton())->getValue());
    EXPECT_FALSE(view->isPathSet());
}

TEST_F(PathSelectorTest, ViewDisabledDisablesItsButton)
{
    auto view = CmRef<UPathSelectorView>::adopt(
        new UPathSelectorView(FTypes::Rect(0, 0, 300, 30), 0, nullptr, nullptr, "Browse...", nullptr));
    // The button is a control with an enabled state of its own, so the view has to pass the change
    // on in both directions.
    view->setEnabled(false);
    EXPECT_FALSE(view->isEnabled());
    EXPECT_FALSE(cmCast<UControl>(view->getButton())->isEnabled());
    view->setEnabled(true);
    EXPECT_TRUE(cmCast<UControl>(view->getButton())->isEnabled());
}

TEST_F(PathSelectorTest, ControllerEditsAreCheckedAndAnnounced)
{
    struct Case
    {
        const char* typed;
        bool taken;
        int32_t changes;  // an accepted edit is announced twice
    };
    // The accepted edit is announced twice, the refused one once. In both cases the text and the
    // path must agree afterwards.
    const Case cases[] = {{"songs", true, 2}, {"missing", false, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        auto start = CmRef<FNPath>::adopt(new FNPath(FPath::kFolder));
        ASSERT_TRUE(start->fromNative(folder.path().string().c_str()));
        auto controller = CmRef<UPathController>::adopt(new UPathController(start.get()));
        controller->setOptions(UPathController::kMustExist);
        ASSERT_TRUE(controller->isFolder());
        UValue* pathString = controller->getValue("pathString");
        ASSERT_NE(pathString, nullptr);
        EXPECT_EQ(pathString->getTag(), UPathController::kPathStringTag);
        EXPECT_EQ(textOf(pathString), folder.path().string());
        ChangeCounter watcher;
        // The watcher sits on the path object that was handed in, not on the controller. The
        // counts therefore also show that the controller edits this very object instead of a copy.
        start->addDependent(&watcher);

        // Unlike in the view's case, no deliverChanges follows: the controller checks the edit and
        // the path sends its notices before this call returns.
        pathString->fromString(inFolder(c.typed).c_str());

        const std::string expected = c.taken ? inFolder(c.typed) : folder.path().string();
        EXPECT_EQ(nativeOf(*controller->getPath()), expected);
        EXPECT_EQ(textOf(pathString), expected);
        EXPECT_EQ(watcher.changes, c.changes);
        start->removeDependent(&watcher);
    }
}

TEST_F(PathSelectorTest, ControllerBrowseAsksForAFileOrAFolder)
{
    struct Case
    {
        bool folderPath;
        FileDialogKind kind;
        const char* chosen;
    };
    const Case cases[] = {{false, FileDialogKind::kOpen, "songs/a.txt"},
                          {true, FileDialogKind::kChooseFolder, "songs"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chosen);
        dialogs.seen.clear();
        dialogs.steps.push_back(ScriptedDialogs::choose({inFolder(c.chosen)}));
        // Created from a flag instead of a path, the controller starts without a location, and the
        // flag alone decides whether browsing asks for a folder or a file.
        auto controller = CmRef<UPathController>::adopt(new UPathController(c.folderPath));
        UValue* browse = controller->getValue("browse");
        ASSERT_NE(browse, nullptr);
        EXPECT_EQ(browse->getTag(), UPathController::kBrowseTag);

        press(browse);

        ASSERT_EQ(dialogs.seen.size(), 1u);
        EXPECT_EQ(dialogs.seen[0].kind, c.kind);
        EXPECT_EQ(nativeOf(*controller->getPath()), inFolder(c.chosen));
        EXPECT_EQ(textOf(controller->getValue("pathString")), inFolder(c.chosen));
    }
}

TEST_F(PathSelectorTest, PathListAddsOnceRemovesAndShowsNonPathsEmpty)
{
    // The file system asks through the file selector.
    startuptables::acquireFileSelector();
    auto controller = CmRef<UPathListController>::adopt(new UPathListController);
    auto list = CmRef<UHostList>::adopt(new UHostList);
    auto other = CmRef<FFileType>::adopt(new FFileType("Text", "TEXT", "txt"));
    // A file type is no path. It still gets an empty row, so the rows shown and the list's entries
    // keep the same indexes, which removing by row depends on.
    list->add(other.get());
    controller->setPathList(list.get());
    auto* shown = cmCast<UStringListValue>(controller->getValue("pathList"));
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->getCount(), 1);
    EXPECT_STREQ(shown->getStringAt(0), "");

    // The same folder is chosen twice. Both presses show a dialog, but the second result is
    // already in the list and is dropped.
    dialogs.steps.push_back(ScriptedDialogs::choose({inFolder("songs")}));
    dialogs.steps.push_back(ScriptedDialogs::choose({inFolder("songs")}));
    press(controller->getValue("addPath"));
    press(controller->getValue("addPath"));
    EXPECT_EQ(dialogs.seen.size(), 2u);
    // The file type at index 0 and the folder added once make 2; a duplicate would give 3.
    ASSERT_EQ(list->getCount(), 2);
    ASSERT_EQ(shown->getCount(), 2);
    EXPECT_EQ(shown->getStringAt(1), inFolder("songs"));
    // This is a separate object for the same folder, so containsPath has to compare the paths
    // themselves and not the pointers.
    FNPath songs(FPath::kFolder);
    ASSERT_TRUE(songs.fromNative(inFolder("songs").c_str()));
    EXPECT_TRUE(controller->containsPath(songs));

    // A cancelled dialog adds nothing.
    press(controller->getValue("addPath"));
    EXPECT_EQ(list->getCount(), 2);
    // The selector is the one of an existing folder: a folder that does not
    // exist is neither made nor added.
    dialogs.steps.push_back(ScriptedDialogs::choose({inFolder("fresh")}));
    press(controller->getValue("addPath"));
    EXPECT_EQ(list->getCount(), 2);
    EXPECT_EQ(shown->getCount(), 2);
    EXPECT_FALSE(std::filesystem::exists(inFolder("fresh")));

    // The value of the list is the selected row, and removePath acts on it. Row 0 is the entry
    // that is no path, so such entries can be removed too, and the folder moves up to index 0.
    shown->setValue(0);
    press(controller->getValue("removePath"));
    ASSERT_EQ(list->getCount(), 1);
    ASSERT_EQ(shown->getCount(), 1);
    EXPECT_EQ(shown->getStringAt(0), inFolder("songs"));
    // Matches acquireFileSelector at the start, and comes last because each addPath above needs
    // the file selector in place.
    startuptables::releaseFileSelector();
}

}  // namespace
