#pragma once
// UPlugWindowFactory: the window manager's factory for a component's
// IPlugWindowFactory. Its windows are the windows named like the factory's
// id; the component decides which take part in layouts and makes new ones.
// Holds one reference of the component's factory.
//
// GUI thread only.

#include <cstdint>

#include "gui/windowmanager/uwindowfactory.h"

class IPlugWindowFactory;

class UPlugWindowFactory : public UWindowFactory
{
    CM_DECLARE_CLASS_COMMON(UPlugWindowFactory, UWindowFactory)
public:
    // Registers itself with the window manager (see UWindowFactory).
    UPlugWindowFactory() = default;
    // A copy of its own, registered too, with its own reference of the
    // component's factory.
    UPlugWindowFactory(const UPlugWindowFactory& other);
    UPlugWindowFactory& operator=(const UPlugWindowFactory&) = delete;
    ~UPlugWindowFactory() override;
    CmObject* clone() const override { return new UPlugWindowFactory(*this); }

    // Takes a reference of the factory (null allowed); the previous one is
    // released.
    void setPlugFactory(IPlugWindowFactory* factory);
    IPlugWindowFactory* getPlugFactory() const { return plugFactory; }

    const char* getId() override;
    // The window's name equals the id.
    bool ownsWindow(UWindow* window) override;
    // The component answers 0.
    bool isManaged(UWindow* window, int32_t argument) override;
    // The component's window when it is a UWindow (the component's
    // reference stays with the window); anything else is let go: null.
    UWindow* createWindow(int32_t argument) override;
    // Only for a managed window.
    bool saveWindowState(UWindow* window, FAttributes& state, int32_t argument) override;

private:
    IPlugWindowFactory* plugFactory = nullptr;
};
