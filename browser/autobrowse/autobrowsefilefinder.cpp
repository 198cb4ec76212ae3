// The file finder of the browse database: files looked up by name, and the
// alert that lets the user pick one of several.

#include <cstdio>
#include <string>
#include <utility>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "base/text/ulanguageinfo.h"
#include "browser/autobrowse/autobrowsedb.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/language/utranslator.h"
#include "gui/progress/ucustomalert.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "gui/windows/udesktop.h"
#include "io/paths/fpath.h"
#include "io/url/furl.h"
#include "platform/sqlite/sqlitedatabase.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/vstpath.h"
#include "plugin/streams/vsturl.h"

CM_DEFINE_CLASS_RECORD(AutoBrowseFileFinder, CmLinkedList, nullptr, 0)

namespace
{

constexpr int32_t kAcceptFolderTag = 100;
constexpr int32_t kPathListTag = 101;
constexpr size_t kFinderDisplaySize = 1024;

// The chooser built from the skin's "alert" template: "title" holds the
// question, "acceptFolder" and "pathList" the user's answer.
int32_t runLocationAlert(const char* title, const std::vector<FString>& lines, int32_t& selected, bool& acceptFolder)
{
    UCustomAlert values;
    if (auto* question = cmCast<UStringValue>(values.addStringValue(nullptr, 0, "title")))
        question->setString(title);
    UValue* accept = values.addBoolValue(nullptr, kAcceptFolderTag, "acceptFolder");
    UValue* list = values.addStringListValue(nullptr, kPathListTag, "pathList");
    // paths is the same object as list, seen as a string list; it is null if the cast fails, and
    // then no lines are added.
    auto* paths = cmCast<UStringListValue>(list);
    for (const FString& line : lines)
        if (paths)
            paths->addString(line.text());
    // Preselects the first line, so pressing Select at once picks the first candidate.
    list->setValue(0);

    UIWizard* wizard = UIWizard::currentWizard;
    UView* content = wizard ? wizard->createViewByName("alert", &values, nullptr) : nullptr;
    // Without the skin's template the question still has to be read: it
    // becomes the alert's message.
    UCustomAlert alert(content);
    // With the template the question is already shown through "title", so the message stays empty
    // to avoid showing it twice.
    const int32_t result =
        alert.run(content ? "" : title, "Select", "Skip sample", getTranslatedText(UTranslator::cancelText));
    // The answers are read whichever button was pressed; the caller has to look at the result
    // before using them.
    selected = list->getValue();
    acceptFolder = accept->getValue() != 0;
    return result;
}

// One chooser serves all finders. It is exchanged through setChooser and is not guarded by the
// database lock.
AutoBrowseFileFinder::Chooser finderChooser = &runLocationAlert;

// The modal dialog that runs while the chooser asks (the import window, say)
// is suspended for it: hidden, so that the chooser is the one window the
// user deals with, and shown again when the chooser is done.
class SuspendedModalDialog
{
public:
    SuspendedModalDialog()
    {
        UDesktop* desktop = UDesktop::get();
        UModalDialog* front = desktop ? cmCast<UModalDialog>(desktop->getFrontModalWindow()) : nullptr;
        // The dialog is remembered only if it was visible and hide succeeded, so the destructor
        // shows nothing that this object did not hide.
        if (front && front->isVisible() && front->hide())
            dialog = CmRef<UModalDialog>::retain(front);
    }
    ~SuspendedModalDialog()
    {
        if (dialog)
            dialog->show();
    }
    // A copy would show the dialog a second time, possibly while the chooser is still open.
    SuspendedModalDialog(const SuspendedModalDialog&) = delete;
    SuspendedModalDialog& operator=(const SuspendedModalDialog&) = delete;

private:
    // A counted reference, so the dialog object still exists when the chooser returns, even if
    // others have released it meanwhile.
    CmRef<UModalDialog> dialog;
};

// A candidate as the user reads it: an archive URL in the plug-in file
// system's display form, any other path as its full text.
FString finderDisplayText(const FPath& path)
{
    FString full;
    path.getFullPath(full);
    FVstFileSystem* fileSystem = FVstFileSystem::getGlobal();
    if (!fileSystem || !cmCast<FUrl>(&path))
        return full;
    // Zeroed first, so the text is empty rather than random if nothing is written to it.
    char display[kFinderDisplaySize] = {};
    fileSystem->normalizeName(display, VstUrl(full.text()));
    return FString(display);
}

// Remembered folders and candidates are compared by this text, so both sides must obtain it here.
FString finderFolderText(const FPath& path)
{
    FString folder;
    path.getFolderText(folder);
    return folder;
}

}  // namespace

AutoBrowseFileFinder::AutoBrowseFileFinder()
{
    // The finder is itself the list of remembered folder names and owns the strings that
    // rememberFolder adds.
    setOwnership(kOwned);
}

AutoBrowseFileFinder::AutoBrowseFileFinder(AutoBrowseDB& owner) : AutoBrowseFileFinder()
{
    database = &owner;
    std::lock_guard guard(owner.getLock());
    // Without an open database query stays null; start then does nothing and next returns null, so
    // lookups find no files.
    if (owner.getDatabase())
        query =
            std::make_unique<Sqlite::Query>(*owner.getDatabase(), "select path, folder from files where filename=?");
}

AutoBrowseFileFinder::~AutoBrowseFileFinder()
{
    if (database)
    {
        // The statement is released under the database's lock, not later with the members. The
        // AutoBrowseDB must therefore outlive its finders.
        std::lock_guard guard(database->getLock());
        query.reset();
    }
    removeAll();
}

AutoBrowseFileFinder::Chooser AutoBrowseFileFinder::setChooser(Chooser chooser)
{
    // Null brings back the built-in alert. The previous chooser is returned so that a caller can
    // restore it.
    return std::exchange(finderChooser, chooser ? chooser : &runLocationAlert);
}

void AutoBrowseFileFinder::start(const char* name)
{
    if (!query)
        return;
    std::lock_guard guard(database->getLock());
    // This rewinds the statement, unlike query.reset() in the destructor, which destroys it.
    // SQLite accepts no new binding on a statement that is partly stepped through.
    query->reset();
    query->bindVariable(1, name ? name : "");
}

// Steps to one further row per call and returns null at the end. The lock covers a single step,
// not the whole walk, and the caller receives the path to release.
FPath* AutoBrowseFileFinder::next()
{
    if (!query)
        return nullptr;
    std::lock_guard guard(database->getLock());
    if (!query->next())
        return nullptr;
    return makePathFromDatabaseString(query->getString(0), query->getInt(1) != 0);
}

void AutoBrowseFileFinder::rememberFolder(const FPath& path)
{
    const CmString folder(finderFolderText(path));
    // Compares by text, so accepting the same folder twice stores it once.
    if (!containsEqual(&folder))
        prepend(new CmString(folder));
}

FPath* AutoBrowseFileFinder::chooseLocation(const char* name, const VstPath& expected)
{
    // Set when the user cancels: further files are then passed over without a query or a question.
    if (skipAll)
        return nullptr;
    CmArray candidates(0, 10);
    // The array owns each candidate, so every return below releases those not handed out.
    candidates.setOwnership(kOwned);
    start(name);
    while (FPath* candidate = next())
        candidates.add(candidate);
    if (candidates.isEmpty())
        return nullptr;

    // A single match is taken without asking; the remembered folders matter only when there are
    // several.
    FPath* chosen = static_cast<FPath*>(candidates.at(0));
    if (candidates.getCount() > 1)
    {
        FPath* remembered = nullptr;
        // The first candidate in query order whose folder is remembered wins, whatever the order
        // of the folders. isEmpty asks the finder's own list, so nothing is compared before a
        // folder was accepted.
        for (int32_t i = 0; !remembered && !isEmpty() && i < candidates.getCount(); i++)
        {
            auto* candidate = static_cast<FPath*>(candidates.at(i));
            const CmString folder(finderFolderText(*candidate));
            if (containsEqual(&folder))
                remembered = candidate;
        }
        if (remembered)
            chosen = remembered;
        else
        {
            const char* format = "Found multiple files named \"%s\". Please select a location:\n%s";
            const char* shownName = name ? name : "";
            const char* expectedText = expected.getString() ? expected.getString() : "";
            // The first snprintf only measures, leaving out the terminator: "a.wav" and "/x" give
            // 57 + 5 + 2 = 64 characters. The second is given 65 to have room for the terminator,
            // which falls on the string's own.
            std::string title(size_t(std::snprintf(nullptr, 0, format, shownName, expectedText)), '\0');
            std::snprintf(title.data(), title.size() + 1, format, shownName, expectedText);
            std::vector<FString> lines;
            for (int32_t i = 0; i < candidates.getCount(); i++)
                lines.push_back(finderDisplayText(*static_cast<FPath*>(candidates.at(i))));
            int32_t selected = 0;
            bool acceptFolder = false;
            int32_t choice = kCancel;
            {
                // The inner block ends the suspension as soon as the chooser returns, before the
                // answer is dealt with.
                SuspendedModalDialog suspended;
                choice = finderChooser(title.c_str(), lines, selected, acceptFolder);
            }
            // Cancel ends the questions for later files too, while skipping a sample gives up this
            // file only.
            if (choice == kCancel)
                skipAll = true;
            // The index comes from a replaceable chooser, so it is checked against the candidates
            // before use.
            if (choice != kSelect || selected < 0 || selected >= candidates.getCount())
                return nullptr;
            chosen = static_cast<FPath*>(candidates.at(selected));
            if (acceptFolder)
                rememberFolder(*chosen);
        }
    }
    // The caller's reference; the list drops the others.
    chosen->addRef();
    return chosen;
}
