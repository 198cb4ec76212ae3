/*
 * Forwards help and document requests to the installed sink, or to the built-in one when none is
 * installed. The public functions check for null first, so a sink can rely on its arguments,
 * except for the page, which may be null.
 */
#include "platform/dialogs/platformhelpviewer.h"

#include <cstdio>

#include "platform/files/platformlaunch.h"

namespace platform
{
namespace
{

class BuiltInHelpViewer : public HelpViewerSink
{
public:
    bool registerHelpBook(const char*) override { return true; }
    bool gotoHelpPage(const char* book, const char* page) override
    {
        std::fprintf(stderr, "help: %s %s\n", book, page != nullptr ? page : "(start page)");
        return true;
    }
    // An opener status of 0 is the success case; other values become false.
    bool openDocument(const char* nativePath) override { return PlatformLaunch::open(nativePath) == 0; }
};

BuiltInHelpViewer builtIn;
// Not owned: whoever installs a sink keeps it alive until it is replaced.
HelpViewerSink* installed = nullptr;

HelpViewerSink& sink()
{
    return installed != nullptr ? *installed : builtIn;
}

}  // namespace

HelpViewerSink* setHelpViewerSink(HelpViewerSink* newSink)
{
    HelpViewerSink* old = installed;
    installed = newSink;
    return old;
}

bool registerHelpBook(const char* bundleContents)
{
    return bundleContents != nullptr && sink().registerHelpBook(bundleContents);
}

bool gotoHelpPage(const char* book, const char* page)
{
    return book != nullptr && sink().gotoHelpPage(book, page);
}

bool openDocument(const char* nativePath)
{
    return nativePath != nullptr && sink().openDocument(nativePath);
}

}  // namespace platform
