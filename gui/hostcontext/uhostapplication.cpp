#include "gui/hostcontext/uhostapplication.h"

#include <cstring>
#include <string>

#include "appframework/commands/gcommandmanager.h"
#include "base/object/cmobject.h"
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
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length < static_cast<size_t>(size))
        std::memcpy(buffer, text != nullptr ? text : "", length + 1);
    else
        buffer[0] = '\0';
}

}  // namespace

// The texts, documents, splash line and active object belong to the
// application object; the plug-in runs inside a host without one, so these
// answer as the interface defines for a missing application.
const char* UHostApplication::getApplicationTitle()
{
    return "";
}

const char* UHostApplication::getVersionText()
{
    return "";
}

const char* UHostApplication::getVersionText2()
{
    return "";
}

int32_t UHostApplication::openFile(const char*, const char*)
{
    return kResultOk;
}

int32_t UHostApplication::setActiveObjectValue(int32_t*)
{
    return kResultFalse;
}

// A path that is not a path object is refused (1) like a document that
// cannot be opened.
int32_t UHostApplication::openFile(FUnknown*, FUnknown*)
{
    return kResultFalse;
}

int32_t UHostApplication::showSplashText(const char*)
{
    return kResultOk;
}

int32_t UHostApplication::getApplicationPath(char** pathBuffer)
{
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
    const size_t length = code != nullptr ? strnlen(code, static_cast<size_t>(size - 1)) : 0;
    std::memcpy(buffer, code != nullptr ? code : "", length);
    buffer[length] = '\0';
    return kResultOk;
}

int32_t UHostApplication::translate(const char* key, char* buffer, int32_t size)
{
    if (key == nullptr || buffer == nullptr || size <= 0)
        return kInvalidArgument;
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
