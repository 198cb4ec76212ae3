#include "io/url/furlfilehandler.h"

#include "base/hooks/finitializer.h"
#include "base/streams/fstream.h"
#include "base/text/fstring.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fnpath.h"
#include "io/url/furl.h"
#include "io/url/urlpathconversion.h"

CM_DEFINE_CLASS(FUrlFileHandler, FUrlHandler)

namespace
{

// The "file" scheme joins the registry when the application starts.
FInitializer fileHandlerInitializer(&FUrlFileHandler::registerScheme, "FUrlFileHandler", nullptr);

// Open flags of the file system: read, and not as a URL again.
constexpr int32_t kOpenFileForReading = 4;

}  // namespace

bool FUrlFileHandler::open()
{
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!url || !fileSystem)
        return false;
    const FString text = nativeTextOfFileUrl(*url);
    // The file stream keeps a reference to the path it opened.
    auto* native = new FNPath(FNPath::FNPathFromNative(text.text(), FPath::kFile));
    FStream* opened = fileSystem->openFile(*native, kOpenFileForReading, nullptr);
    native->release();
    if (!opened)
        return false;

    // The handler's own reference to an earlier stream; that stream stays
    // with whoever still closes it.
    if (stream)
        stream->release();
    stream = opened;
    size = fileSystem->getStreamSize(opened);
    stream->addRef();
    return true;
}

bool FUrlFileHandler::close()
{
    if (!stream)
        return false;
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!fileSystem)
        return false;
    // The file system takes back the reference it handed out with the
    // stream also when closing the file fails, so the stream goes in any
    // case; the result tells whether the close went well.
    FStream* closed = stream;
    stream = nullptr;
    const bool closedWell = fileSystem->closeStream(closed);
    closed->release();
    return closedWell;
}

FUrlHandler* FUrlFileHandler::create(FUrl* url)
{
    return new FUrlFileHandler(url);
}

bool FUrlFileHandler::registerScheme()
{
    return FUrl::registerHandler("file", 0, &FUrlFileHandler::create);
}
