/*
 * Runs a file dialog as a fixed series of client events around one call to the responder. While it
 * answers, the responder may call back into the same dialog to choose, select or move, and each
 * such call reaches the client as a further event. Every event goes through sendEvent, which also
 * keeps the log. The responder pointer is plain, without a lock, and is not owned here.
 */
#include "platform/dialogs/platformfiledialog.h"

#include <sys/stat.h>

#include <utility>

#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"

namespace platform
{
namespace
{

// Where the dialog's window sits, in screen pixels.
constexpr int32_t kWindowLeft = 100;
constexpr int32_t kWindowTop = 100;
constexpr int32_t kWindowRight = 700;
constexpr int32_t kWindowBottom = 520;

class CancellingResponder : public FileDialogResponder
{
public:
    FileDialogReply answerFileDialog(FileDialog&) override { return {}; }
};

CancellingResponder builtIn;
FileDialogResponder* installed = nullptr;

bool isFolder(const char* nativePath)
{
    // stat follows symbolic links, so a link to a folder counts as a folder. A path that cannot be
    // examined does not.
    struct stat info
    {
    };
    return nativePath != nullptr && ::stat(nativePath, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

FileDialogResponder* setFileDialogResponder(FileDialogResponder* responder)
{
    FileDialogResponder* old = installed;
    installed = responder;
    return old;
}

FileDialog::FileDialog(FileDialogKind kind, FileDialogOptions options, FileDialogClient* client)
    : kind(kind), options(std::move(options)), client(client)
{
}

FileDialog::~FileDialog()
{
    if (nativeWindow != nullptr)
        PlatformWindow::dispose(nativeWindow);
}

FileDialogReply FileDialog::run()
{
    // A second run reuses the window of the first; the destructor disposes it.
    if (nativeWindow == nullptr)
        nativeWindow = PlatformWindow::create(PlatformWindow::kMovableModalClass, 0,
                                              PlatformRect{kWindowLeft, kWindowTop, kWindowRight, kWindowBottom});

    FileDialogEvent customise;
    customise.kind = FileDialogEventKind::kCustomise;
    // The area offered is empty: left and right are both 20, top and bottom both 300. A client
    // wanting 200 by 50 sets right to 220 and bottom to 350 in the event itself.
    customise.customArea = {kCustomAreaLeft, kCustomAreaTop, kCustomAreaLeft, kCustomAreaTop};
    sendEvent(customise);
    // Must be kept before the next two events, which carry the area the client claimed.
    customArea = customise.customArea;

    FileDialogEvent start;
    start.kind = FileDialogEventKind::kStart;
    start.customArea = customArea;
    sendEvent(start);

    FileDialogEvent adjust;
    adjust.kind = FileDialogEventKind::kAdjustRectangle;
    adjust.customArea = customArea;
    sendEvent(adjust);

    FileDialogReply reply =
        (installed != nullptr ? *installed : static_cast<FileDialogResponder&>(builtIn)).answerFileDialog(*this);
    if (!reply.accepted)
    {
        // A responder may have filled in items and still not accepted; they are dropped so that a
        // cancelled reply names no files.
        reply.items.clear();
        FileDialogEvent cancel;
        cancel.kind = FileDialogEventKind::kCancel;
        sendEvent(cancel);
    }
    return reply;
}

void FileDialog::sendEvent(FileDialogEvent& event)
{
    // Logged before the client runs, so events the client sends from its handler come after this
    // one in the log.
    events.push_back(event.kind);
    if (client != nullptr)
        client->onFileDialogEvent(event);
}

void FileDialog::choosePopUpItem(int32_t index)
{
    // Stored before the event goes out, so a client that asks for the selected entry while
    // handling it gets the new one. selectPopUpItem changes the same field without an event.
    popUpItem = index;
    FileDialogEvent event;
    event.kind = FileDialogEventKind::kPopUpSelect;
    event.popUpIndex = index;
    sendEvent(event);
}

void FileDialog::selectEntry(const char* nativePath)
{
    FileDialogEvent event;
    event.kind = FileDialogEventKind::kSelectEntry;
    event.path = nativePath != nullptr ? nativePath : "";
    sendEvent(event);
}

void FileDialog::moveTo(const char* folder)
{
    // As with the pop-up, the new folder is already in place when the client hears of it.
    location = folder != nullptr ? folder : "";
    FileDialogEvent event;
    event.kind = FileDialogEventKind::kNewLocation;
    event.path = location;
    sendEvent(event);
}

bool FileDialog::showsItem(const char* nativePath)
{
    if (nativePath == nullptr)
        return false;
    // Folders are settled first, so the client is never asked about them.
    if (isFolder(nativePath) || client == nullptr)
        return true;
    return client->showsItem(nativePath);
}

}  // namespace platform
