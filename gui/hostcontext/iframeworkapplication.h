#pragma once
// IFrameworkApplication: what an application built on the application
// framework adds to the toolkit's application object for components: an
// active object whose value they can set, documents opened with a project
// folder, and menu items they may add to its menu bar. The host context
// asks the application object for it; the toolkit's own application does
// not offer it, and then the menu-bar editor refuses (4), no active object
// exists, and documents open through UApplication::openDocument.
//
// GUI thread only.

#include <cstdint>

class FPath;

class IFrameworkApplication
{
public:
    // Passes the value to the active object's setter; false without one.
    virtual bool setActiveObjectValue(int32_t value) = 0;
    // Opens the document, a native path or a URL (with its project folder,
    // or null); true when it opened.
    virtual bool openDocument(FPath& path, FPath* projectDir) = 0;

    // The current application object when it offers this face, else null.
    static IFrameworkApplication* get();

protected:
    ~IFrameworkApplication() = default;
};
