#pragma once
// IShellApplication: the toolkit's application object as the platform
// controller and the event layer see it: the last stop of the key routing
// (menu key equivalents), the news that the application came to the front
// or went to the back, and the question whether it may quit now. The
// application object registers itself with the controller
// (UController::setApplication) and unregisters before it goes.

#include <cstdint>

class CmLinkedList;
class CmObject;
class FNPath;
class FPath;
class UKeyCode;

class IShellApplication
{
public:
    virtual ~IShellApplication() = default;
    // True when the key fired a menu key equivalent.
    virtual bool handleKey(const UKeyCode& key) = 0;
    virtual void setActive(bool active) = 0;
    virtual bool mayQuit() = 0;
    // Finishes the application's start; the stand-alone run loop calls it
    // first (UController::runApplication). Nothing by default.
    virtual bool start() { return true; }
    // The object behind the interface (the target of menu commands such as
    // About); null when there is none.
    virtual CmObject* getApplicationObject() { return nullptr; }
    // Opens the documents of a list of FNPath; true when at least one
    // opened. The caller keeps the list.
    virtual bool openDocuments(CmLinkedList&) { return false; }
    // Whether the application opens the document (a path dragged onto the
    // desktop); no by default.
    virtual bool canOpenDocument(FNPath&) { return false; }
    // Opens one document (a native path or a URL); true when it opened.
    virtual bool openDocument(FPath&, int32_t) { return false; }
};
