#pragma once
// UWindowFactory: how the window manager makes a window of a layout again.
// A factory names its windows by an id (stored in layouts as "Factory
// ID"), recognises its own windows, says which of them take part in layouts,
// creates a new window and saves a window's state.
//
// A factory registers itself: its constructor hands it to the window
// manager (made when needed), whose list holds a reference, so a factory
// lives at least as long as it stays registered. The destructor does not
// unregister.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"

class FAttributes;
class UWindow;

class UWindowFactory : public CmObject
{
    CM_DECLARE_ABSTRACT_CLASS(UWindowFactory, CmObject)
public:
    UWindowFactory();
    UWindowFactory(const UWindowFactory& other);
    UWindowFactory& operator=(const UWindowFactory&) = delete;
    ~UWindowFactory() override = default;

    // The id stored in layouts; null or "" for none.
    virtual const char* getId() = 0;
    virtual bool ownsWindow(UWindow* window) = 0;
    // The window is saved when a layout is captured and closed when a
    // layout is restored.
    virtual bool isManaged(UWindow* window, int32_t argument) = 0;
    // A new window (the caller's reference), or null; the base makes none.
    virtual UWindow* createWindow(int32_t argument);
    // A new window from createWindow that read its state from the tree,
    // marked as positioned (its remembered defaults are not applied over
    // the state) and shown; null when none was made. Drawing is deferred
    // while the window reads its state.
    virtual UWindow* restoreWindow(FAttributes& state, int32_t argument);
    // The window writes its state into the tree; the argument is not used.
    virtual bool saveWindowState(UWindow* window, FAttributes& state, int32_t argument);
};
