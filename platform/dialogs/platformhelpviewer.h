#pragma once
// The help viewer and the document opener of the window system, headless.
// The help book of a bundle is registered once; a page of it is shown by the
// book's name and the page's path inside the book (null: the book's start
// page). Documents (the PDF manuals) open in the desktop's default
// application.
//
// A sink receives every request. Tests install a recording one; the built-in
// sink prints help requests to stderr and hands documents to the desktop's
// opener (xdg-open with the path as its one argument, never a shell line).
// Main thread only.

namespace platform
{

class HelpViewerSink
{
public:
    virtual ~HelpViewerSink() = default;
    // The bundle Contents folder whose help book is made known; true when
    // it was registered.
    virtual bool registerHelpBook(const char* bundleContents) = 0;
    // True when the viewer showed the page.
    virtual bool gotoHelpPage(const char* book, const char* page) = 0;
    // True when the document was handed to an application.
    virtual bool openDocument(const char* nativePath) = 0;
};

// Installs the sink (null: the built-in one) and returns the one it replaces
// (null when that was the built-in one).
HelpViewerSink* setHelpViewerSink(HelpViewerSink* sink);

// Null arguments (a null page excepted) answer false without a request.
bool registerHelpBook(const char* bundleContents);
bool gotoHelpPage(const char* book, const char* page);
bool openDocument(const char* nativePath);

}  // namespace platform
