/*
 * Answers components' requests by forwarding them to process-wide services, keeping no state of
 * its own. Paths and translations reach the caller's buffer whole or as an empty text, while the
 * language code is cut to fit. Opening a document has two ways: the text form always posts a
 * message to the application object, and the object form opens directly on the GUI thread but
 * posts from other threads.
 */
#include "gui/hostcontext/uhostapplication.h"

#include <cstring>
#include <string>

#include "gui/commands/gcommandmanager.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/application/uapplication.h"
#include "gui/hostcontext/iframeworkapplication.h"
#include "gui/hostcontext/unknownobject.h"
#include "gui/shell/ucontroller.h"
#include "io/paths/fnpath.h"
#include "gui/language/utranslator.h"
#include "platform/files/platformfolders.h"

constinit const FUID IHostApplication::iid(0xCC0B7716, 0x362B4EE5, 0x89EE5F41, 0x5458463F);
constinit const FUID IHostApplicationObsolete::iid(0x14129EE3, 0x811948A8, 0x83C6B4BA, 0x6FBAE976);
constinit const FUID IHostApplication2::iid(0x43B13CC1, 0x1B754432, 0xA09CD952, 0x7C1DD0AC);
constinit const FUID ISplashDisplay::iid(0x5A104B3A, 0x09D34D46, 0xA3979A37, 0x5775A157);

namespace
{

// Copies text into size bytes when it fits with its terminator; otherwise
// the buffer gets an empty text.
void copyWhole(const char* text, char* buffer, int32_t size)
{
    // size must be at least 1, which the callers check: the else branch writes one byte, and a
    // negative size would turn huge in the cast. With size 3, "ab" fits with its terminator, while
    // "abc" has length 3 and leaves an empty text.
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length < static_cast<size_t>(size))
        std::memcpy(buffer, text != nullptr ? text : "", length + 1);
    else
        buffer[0] = '\0';
}

}  // namespace

// The application's texts are process-wide: "Uninitialized" (and an empty
// second version text) until an application sets them.
const char* UHostApplication::getApplicationTitle()
{
    const char* title = UApplication::getTitle();
    // A null title becomes an empty text, so callers need no null check.
    return title != nullptr ? title : "";
}

const char* UHostApplication::getVersionText()
{
    return UApplication::getVersionText();
}

const char* UHostApplication::getVersionText2()
{
    return UApplication::getVersionText2();
}

// Always posted, so any thread may ask; the framework application opens the
// document when the message arrives, the toolkit's own ignores it.
int32_t UHostApplication::openFile(const char* path, const char* projectDir)
{
    auto file = CmRef<FNPath>::adopt(new FNPath(FPath::kFile));
    // A null path becomes an empty one and is still passed on.
    file->setFromString(path != nullptr ? path : "", FPath::kFile);
    CmRef<FNPath> folder;
    if (projectDir != nullptr)
    {
        folder = CmRef<FNPath>::adopt(new FNPath(FPath::kFolder));
        folder->setFromString(projectDir, FPath::kFolder);
    }
    postOpenFile(*file, folder.get());
    // The answer is 0 even when postOpenFile had nobody to post to.
    return kResultOk;
}

void UHostApplication::postOpenFile(const FPath& path, const FPath* projectDir)
{
    FMessenger* messenger = FMessenger::getGlobal();
    UApplication* application = UApplication::get();
    // Checked before the message is made, so a dropped request leaves nothing to release.
    if (messenger == nullptr || application == nullptr)
        return;
    auto* message = new FMessage(kServiceActionMessage);
    message->setString("Command", "OpenFile");
    // Clones, because the message is read later, when the caller's path objects may be gone.
    message->setObject("Path", path.clone(), 1);
    if (projectDir != nullptr)
        message->setObject("ProjectDir", projectDir->clone(), 1);
    messenger->post(static_cast<CmObject*>(application), message);
}

int32_t UHostApplication::setActiveObjectValue(int32_t* value)
{
    IFrameworkApplication* framework = IFrameworkApplication::get();
    // The answer 1 covers three cases: no framework application, a null value, and a setter that
    // refused.
    if (framework == nullptr || value == nullptr)
        return kResultFalse;
    return framework->setActiveObjectValue(*value) ? kResultOk : kResultFalse;
}

int32_t UHostApplication::openFile(FUnknown* path, FUnknown* projectDir)
{
    // Any path object: a native path or a URL.
    FPath* file = cmCast<FPath>(objectOf(path));
    FPath* folder = cmCast<FPath>(objectOf(projectDir));
    UApplication* application = UApplication::get();
    if (file == nullptr || application == nullptr)
        return kResultFalse;
    UController* controller = UController::get();
    // Off the GUI thread the request is only posted, so 0 does not mean the document opened; on
    // the GUI thread the answer is the real outcome. Without a controller the call is treated as
    // being on the GUI thread.
    if (controller != nullptr && !controller->isGUIThread())
    {
        postOpenFile(*file, folder);
        return kResultOk;
    }
    bool opened = false;
    // The project folder reaches only a framework application; the plain one gets just the file.
    if (IFrameworkApplication* framework = IFrameworkApplication::get())
        opened = framework->openDocument(*file, folder);
    else
        opened = application->openDocument(*file, 0);
    return opened ? kResultOk : kResultFalse;
}

int32_t UHostApplication::showSplashText(const char* text)
{
    if (UApplication* application = UApplication::get())
        application->setSplashStatus(text);
    return kResultOk;
}

int32_t UHostApplication::getApplicationPath(char** pathBuffer)
{
    // The caller's pointer is only followed, never replaced; its 1024 bytes hold a path of at most
    // 1023.
    if (pathBuffer != nullptr && *pathBuffer != nullptr)
        getApplicationPath(*pathBuffer, kPathBufferSize);
    return kResultOk;
}

int32_t UHostApplication::getApplicationPath(char* buffer, int32_t size)
{
    if (buffer == nullptr || size <= 0)
        return kResultOk;
    const std::string contents = PlatformFolders::getFolder(PlatformFolders::kBundleContents);
    copyWhole(contents.c_str(), buffer, size);
    return kResultOk;
}

int32_t UHostApplication::getHostFlags(int32_t* result)
{
    if (result != nullptr)
        *result = 0;
    return kResultOk;
}

int32_t UHostApplication::getLanguage(char* buffer)
{
    return getLanguage(buffer, kLanguageBufferSize);
}

int32_t UHostApplication::getLanguage(char* buffer, int32_t size)
{
    if (buffer == nullptr || size <= 0)
        return kResultOk;
    const char* code = UTranslator::get().getLanguageCode();
    // Keeps the last byte for the terminator: with size 3 at most two bytes are copied and the end
    // is written at buffer[2] or earlier; with size 1 nothing is copied and the text is empty.
    const size_t length = code != nullptr ? strnlen(code, static_cast<size_t>(size - 1)) : 0;
    std::memcpy(buffer, code != nullptr ? code : "", length);
    buffer[length] = '\0';
    return kResultOk;
}

int32_t UHostApplication::translate(const char* key, char* buffer, int32_t size)
{
    if (key == nullptr || buffer == nullptr || size <= 0)
        return kInvalidArgument;
    // A translation that does not fit still answers 0, with an empty buffer.
    copyWhole(UTranslator::get().lookup(key), buffer, size);
    return kResultOk;
}

int32_t UHostApplication::runCommand(const char* category, const char* name, bool execute)
{
    return runNamedCommand(category, name, execute);
}

int32_t UHostApplication::runNamedCommand(const char* category, const char* name, bool execute)
{
    GCommandManager* manager = GCommandManager::instance();
    if (manager == nullptr)
        return kResultFalse;
    return execute ? manager->executeCommand(category, name) : manager->canExecuteCommand(category, name);
}
