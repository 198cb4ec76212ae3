/*
 * Runs an installation across two threads. On the main thread awakeFromNib() settles the source,
 * the destination and the preference names, then starts a thread that goes through doCopy() and
 * startCopy() to copyFromDir(). That first adds up the sizes with addSizes(), then walks the same
 * tree again with copyEntries() and copyFolder(), which call each other, and hands each file to
 * copyFrom(). The threads meet in the atomic canceled flag and in the failure list behind its
 * mutex. A failed entry is noted and the walk goes on; exitStatus() later turns a non-empty list
 * into status 1.
 */
#include "installer/mywindowcontroller.h"

#include <system_error>
#include <utility>

namespace
{

// Bytes moved per read-write step; progress advances after each.
constexpr std::size_t kChunkBytes = 1024;
// Content folders nest no deeper than this; deeper ones are reported and
// skipped rather than risk the stack.
constexpr int kMaxFolderDepth = 128;

// Records go to the domain for any user of the current host, as the
// instrument reads them.
constexpr auto kAnyUser = orv::PreferenceUser::Any;
constexpr auto kCurrentHost = orv::PreferenceHost::Current;

// A text file (".txt" in any case): documentation beside the content, such
// as its licence notice, not content the instrument reads.
bool isTextFile(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A name must have something before the extension: ".txt" itself has four characters and
    // counts as content, while "a.TXT" has five and goes on to the comparison.
    if (name.size() <= 4)
        return false;
    std::string extension = name.substr(name.size() - 4);
    // Folds ASCII letters by hand, so the result does not depend on the locale.
    for (char& c : extension)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".txt";
}

// Adds a slash only where one is lacking, because source ends in "/" and destination does not:
// "/disc/Content/" and "a" give "/disc/Content/a", "/home/music" and "a" give "/home/music/a".
std::string join(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

}  // namespace

// Inside the initialisers "connections" is the parameter, not the member. That matters because the
// outlets are declared, and so initialised, before the member is.
MyWindowController::MyWindowController(const Connections& connections)
    : cancelButton(&connections.window.cancelButton()), infoTextField(&connections.window.infoTextField()),
      progressBar(&connections.window.progressBar()), quitButton(&connections.window.quitButton()),
      connections(connections)
{
}

MyWindowController::~MyWindowController()
{
    // Destroying a std::thread that is still joinable ends the process, and the copy thread uses
    // this object through a plain pointer, so the join has to come before any member goes away.
    waitForCopyThread();
}

void MyWindowController::awakeFromNib()
{
    if (!createDefaultSource())
    {
        // An empty source means createDefaultSource() gave up before setting it, for want of a
        // volume; otherwise it names the folder that was looked for.
        fail(source.empty() ? connections.bundle.bundlePath() + ": no mounted volume holds the program"
                            : source + ": no content folder to install");
        connections.application.terminate(1);
        return;
    }
    // Nothing to install: said before the user is asked where to put it.
    std::vector<std::string> names;
    std::string error;
    if (!connections.fileManager.directoryContentsAtPath(source, names, &error) || names.empty())
    {
        // No names and no error text means the listing itself worked and the folder is simply
        // empty.
        fail(names.empty() && error.empty() ? source + ": nothing to install (the folder is empty)" : error);
        connections.application.terminate(1);
        return;
    }

    installer::FolderChooser& chooser = connections.chooser;
    chooser.setTitle(connections.strings.localizedStringForKey("Choose a directory where to install the content", ""));
    chooser.setCanChooseDirectories(true);
    chooser.setCanChooseFiles(false);
    chooser.setCanCreateDirectories(true);
    if (chooser.runModal() == 0)
    {
        // An empty refusal stands for a plain cancel; otherwise it carries the reason the answer
        // was turned down.
        fail(chooser.refusal().empty() ? "no folder chosen; nothing installed"
                                       : chooser.refusal() + "; nothing installed");
        connections.application.terminate(1);
        return;
    }
    destination = chooser.directory();

    // All that the copy thread reads is set from here to the thread's start. Starting a
    // std::thread makes earlier writes visible to it, so these fields need no lock.
    bytesToCopy = 0;
    canceled = false;
    connections.window.setTitle(connections.strings.localizedStringForKey("Window Title", ""));
    quitButton->setEnabled(false);
    progressBar->setDoubleValue(0);
    checkDefaultsLocation();
    connections.window.orderFront();
    try
    {
        copyThread = std::thread(&MyWindowController::doCopy, this);
    }
    catch (const std::system_error& error)
    {
        // When the system cannot start a thread, copyThread stays empty and waitForCopyThread()
        // has nothing to join. The terminate() call then makes the run loop return at once instead
        // of waiting for a copy that never began.
        fail(std::string("cannot start copying: ") + error.what());
        connections.application.terminate(1);
    }
}

bool MyWindowController::createDefaultSource()
{
    const std::string volume = connections.bundle.volumePath();
    if (volume.empty())
        return false;
    // The root volume is turned into an empty prefix to avoid a double slash: "/" gives
    // "/Content/", "/media/disc" gives "/media/disc/Content/".
    source = (volume == "/" ? std::string() : volume) + "/Content/";
    bool isDirectory = false;
    return connections.fileManager.fileExistsAtPath(source, &isDirectory) && isDirectory;
}

void MyWindowController::checkDefaultsLocation()
{
    // A missing value switches records off: without DefaultsRoot nothing is recorded, without
    // DefaultsKey no single files, without DefaultsKey2 no destination. DefaultsKey is tested only
    // for being there, since each file's record is keyed by its path.
    defaultsRoot = connections.bundle.objectForInfoDictionaryKey("DefaultsRoot");
    defaultsKey = connections.bundle.objectForInfoDictionaryKey("DefaultsKey");
    defaultsKey2 = connections.bundle.objectForInfoDictionaryKey("DefaultsKey2");
}

void MyWindowController::cancelButtonClicked(const void*)
{
    // Set before terminate(), so the copy thread is already told to stop when the run loop returns
    // and main waits for it.
    canceled = true;
    // Once the program is ending, a repeated cancel adds no second line to the failures.
    if (!connections.application.isTerminating())
        fail("cancelled; the copy is incomplete");
    connections.application.terminate(1);
}

void MyWindowController::quitButtonClicked(const void*)
{
    // Comes before exitStatus() is read, so that a record that fails still turns the status into
    // 1.
    writeDestinationRecord();
    connections.application.terminate(exitStatus());
}

void MyWindowController::doCopy(MyWindowController* windowController)
{
    windowController->startCopy();
    // After a cancel this request usually comes second and changes nothing, as the first one fixes
    // the status.
    windowController->connections.application.terminate(windowController->exitStatus());
}

void MyWindowController::startCopy()
{
    // The result is not needed here: failures are already listed, and writeDestinationRecord()
    // checks for itself that the folder exists. A copy with some failed files therefore still
    // records its destination.
    copyFromDir(source, destination);
    // Cancel ends the program where it stands: nothing more is recorded.
    // Records of earlier installs stay: the content list skips the paths
    // that are gone, and another disc's files may still be there.
    if (canceled)
        return;
    writeDestinationRecord();
}

bool MyWindowController::copyFromDir(const std::string& fromPath, const std::string& toPath)
{
    installer::FileManager& fm = connections.fileManager;
    std::string error;
    bool isDirectory = false;
    // Checked again although awakeFromNib() did so, because the volume may have been removed while
    // the user was choosing a folder.
    if (!fm.fileExistsAtPath(fromPath, &isDirectory))
    {
        fail(fromPath + ": the content folder is gone");
        return false;
    }
    if (!isDirectory)
    {
        fail(fromPath + ": not a folder");
        return false;
    }
    std::vector<std::string> names;
    if (!fm.directoryContentsAtPath(fromPath, names, &error))
    {
        fail(error);
        return false;
    }
    // Nothing to copy (emptied since start-up): the window stays as it is.
    if (names.empty())
    {
        fail(fromPath + ": nothing to install (the folder is empty)");
        return false;
    }

    bool toIsDirectory = false;
    if (!fm.fileExistsAtPath(toPath, &toIsDirectory))
    {
        if (!fm.createDirectoryAtPath(toPath, &error))
        {
            fail(error);
            return false;
        }
    }
    else if (!toIsDirectory)
    {
        fail(toPath + ": not a folder");
        return false;
    }
    // Must run before the first file is copied into this folder, since copyFrom() puts its own
    // temporary files there.
    fm.removeLeftoverTemporaries(toPath);

    // The total has to be known before the first increment. Files of 3000 and 500 bytes give a
    // maximum of 3500; with full reads the bar then moves by 1024, 1024, 952 and 500.
    addSizes(fromPath, names, 0);
    progressBar->setMaxValue(static_cast<double>(bytesToCopy));
    copyEntries(fromPath, names, toPath, 0);
    if (canceled)
        return false;

    // Skipped or failed files leave the increments short of the total, so the bar is moved to its
    // end explicitly.
    progressBar->setDoubleValue(static_cast<double>(bytesToCopy));
    cancelButton->setEnabled(false);
    quitButton->setEnabled(true);
    canceled = false;
    return true;
}

// Ignores errors silently: copyEntries() meets the same entries afterwards and reports them, so a
// message here would appear twice.
void MyWindowController::addSizes(const std::string& folder, const std::vector<std::string>& names, int depth)
{
    installer::FileManager& fm = connections.fileManager;
    for (const std::string& name : names)
    {
        if (canceled)
            return;
        const std::string path = join(folder, name);
        installer::FileAttributes own;
        if (!fm.fileAttributesAtPath(path, false, own, nullptr))
            continue;
        if (own.type == installer::FileAttributes::Type::Directory)
        {
            std::vector<std::string> inner;
            // Stops at the same level as copyFolder(): entries at depth 127 may still open a
            // folder at depth 128, but those at 128 may not go further.
            if (depth < kMaxFolderDepth && fm.directoryContentsAtPath(path, inner, nullptr))
            {
                addSizes(path, inner, depth + 1);
            }
            continue;
        }
        // Links to files count with the size of the file; anything that is not
        // a regular file in the end is not copied and counts nothing.
        installer::FileAttributes target;
        if (fm.fileAttributesAtPath(path, true, target, nullptr) &&
            target.type == installer::FileAttributes::Type::Regular)
        {
            bytesToCopy += target.size;
        }
    }
}

void MyWindowController::copyEntries(const std::string& fromFolder, const std::vector<std::string>& names,
                                     const std::string& toFolder, int depth)
{
    installer::FileManager& fm = connections.fileManager;
    for (const std::string& name : names)
    {
        if (canceled)
            return;
        const std::string fromPath = join(fromFolder, name);
        const std::string toPath = join(toFolder, name);
        std::string error;
        installer::FileAttributes attributes;
        // Asks about the entry itself, not what a link points to; otherwise a link to a folder
        // would look like a folder and be entered.
        if (!fm.fileAttributesAtPath(fromPath, false, attributes, &error))
        {
            fail(error);
            continue;
        }
        if (attributes.type == installer::FileAttributes::Type::Directory)
        {
            copyFolder(fromPath, toPath, depth + 1);
            continue;
        }
        if (attributes.type == installer::FileAttributes::Type::SymbolicLink)
        {
            // Links to files are followed; links to folders are not, so that no
            // link can make the copy loop.
            if (!fm.fileAttributesAtPath(fromPath, true, attributes, &error))
            {
                fail(fromPath + ": the link leads nowhere; skipped");
                continue;
            }
            if (attributes.type == installer::FileAttributes::Type::Directory)
            {
                fail(fromPath + ": a link to a folder; skipped");
                continue;
            }
        }
        // Opening a pipe can block until a writer appears, and a device may never reach an end, so
        // neither is opened.
        if (attributes.type != installer::FileAttributes::Type::Regular)
        {
            fail(fromPath + ": not a regular file; skipped");
            continue;
        }
        copyFrom(fromPath, toPath, fm);
    }
}

void MyWindowController::copyFolder(const std::string& fromPath, const std::string& toPath, int depth)
{
    installer::FileManager& fm = connections.fileManager;
    if (depth > kMaxFolderDepth)
    {
        fail(fromPath + ": folders nested too deeply; skipped");
        return;
    }
    std::string error;
    bool isDirectory = false;
    // An existing folder is merged into, and an empty source folder is still created; unlike at
    // the top level, emptiness is no failure here.
    if (!fm.fileExistsAtPath(toPath, &isDirectory))
    {
        if (!fm.createDirectoryAtPath(toPath, &error))
        {
            fail(error);
            return;
        }
    }
    else if (!isDirectory)
    {
        fail(toPath + ": not a folder; " + fromPath + " skipped");
        return;
    }
    fm.removeLeftoverTemporaries(toPath);
    std::vector<std::string> names;
    if (!fm.directoryContentsAtPath(fromPath, names, &error))
    {
        fail(error);
        return;
    }
    copyEntries(fromPath, names, toPath, depth);
}

bool MyWindowController::copyFrom(const std::string& fromPath, const std::string& toPath, installer::FileManager& fm)
{
    std::string error;
    // Opened before the temporary file is made, so an unreadable source leaves nothing to remove.
    const int in = fm.openForReading(fromPath, &error);
    if (in < 0)
    {
        fail(error);
        return false;
    }
    // The bytes go to a file of their own beside toPath, which replaces
    // toPath only once complete: a failed or cancelled copy leaves whatever
    // was at toPath as it was.
    std::string temporary;
    const int out = fm.createTemporaryBeside(toPath, temporary, &error);
    if (out < 0)
    {
        fm.closeFile(in, nullptr);
        fail(error);
        return false;
    }

    infoTextField->setStringValue(toPath);
    bool complete = false;
    std::string failure;
    char buffer[kChunkBytes];
    // A cancel leaves the loop with complete false and failure empty: the temporary file is
    // removed below but no line is added, as cancelButtonClicked() has reported it.
    while (!canceled)
    {
        const long n = fm.readData(in, buffer, sizeof buffer, &error);
        if (n < 0)
        {
            failure = fromPath + ": " + error;
            break;
        }
        // Reaching the end of the source is the one way to become complete; an empty file gets
        // there on its first read.
        if (n == 0)
        {
            complete = true;
            break;
        }
        if (!fm.writeData(out, buffer, static_cast<std::size_t>(n), &error))
        {
            failure = toPath + ": " + error;
            break;
        }
        progressBar->incrementBy(static_cast<double>(n));
    }
    fm.closeFile(in, nullptr);
    // The data is forced out before the move, so that a crash cannot leave toPath naming a file
    // whose bytes never reached the disk.
    if (complete && !fm.synchronizeFile(out, &error))
    {
        complete = false;
        failure = toPath + ": " + error;
    }
    // The close stands first in the condition so that it happens in every case; its error counts
    // only if nothing failed earlier, which keeps the first reason.
    if (!fm.closeFile(out, &error) && complete)
    {
        complete = false;
        failure = toPath + ": " + error;
    }
    if (complete && !fm.moveItemAtPath(temporary, toPath, &error))
    {
        complete = false;
        failure = error;
    }
    if (!complete)
    {
        fm.removeItemAtPath(temporary);
        if (!failure.empty())
            fail(failure);
        infoTextField->setStringValue("");
        return false;
    }

    // Follows the move, so a record never names a partly written file. A record that fails is
    // listed, yet the copy still counts as done.
    addPathToDefaults(toPath);
    infoTextField->setStringValue("");
    return true;
}

void MyWindowController::addPathToDefaults(const std::string& path)
{
    if (!defaultsRoot || !defaultsKey || isTextFile(path))
        return;
    orv::PreferenceStore& preferences = connections.preferences;
    std::string error;
    // Synchronized after each file, not once at the end, so files finished before a cancel are
    // already recorded. If setValue() fails, synchronize() is skipped and error keeps the first
    // reason.
    if (preferences.setValue(path, path, *defaultsRoot, kAnyUser, kCurrentHost, &error) != 0 ||
        preferences.synchronize(*defaultsRoot, kAnyUser, kCurrentHost, &error) != 0)
    {
        fail("cannot record " + path + ": " + error);
    }
}

void MyWindowController::writeDestinationRecord()
{
    if (!defaultsRoot || !defaultsKey2)
        return;
    // A folder that is not there holds nothing of the content to point at.
    bool isDirectory = false;
    if (!connections.fileManager.fileExistsAtPath(destination, &isDirectory) || !isDirectory)
    {
        return;
    }
    orv::PreferenceStore& preferences = connections.preferences;
    std::string error;
    if (preferences.setValue(*defaultsKey2, destination, *defaultsRoot, kAnyUser, kCurrentHost, &error) != 0 ||
        preferences.synchronize(*defaultsRoot, kAnyUser, kCurrentHost, &error) != 0)
    {
        fail("cannot record the destination " + destination + ": " + error);
    }
}

void MyWindowController::waitForCopyThread()
{
    // Not joinable when the thread never started or was joined before, so main and the destructor
    // can both call this.
    if (copyThread.joinable())
        copyThread.join();
}

std::vector<std::string> MyWindowController::failures() const
{
    // Hands out a copy made under the lock, as the copy thread may be appending.
    std::lock_guard<std::mutex> lock(failuresMutex);
    return failureList;
}

void MyWindowController::fail(const std::string& what)
{
    std::lock_guard<std::mutex> lock(failuresMutex);
    failureList.push_back(what);
}

int MyWindowController::exitStatus() const
{
    if (canceled)
        return 1;
    std::lock_guard<std::mutex> lock(failuresMutex);
    return failureList.empty() ? 0 : 1;
}
