#pragma once
// UPlugWindowManager: the host class behind IWindowManager. It holds
// nothing: every call goes to the one window manager, so several may
// exist. A component that asks the host classes for IWindowManager gets a
// new one with one reference.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/windowmanager/iwindowmanager.h"

class UPlugWindowManager : public IWindowManager, public CmObject
{
    CM_DECLARE_CLASS(UPlugWindowManager, CmObject)
public:
    UPlugWindowManager() = default;
    UPlugWindowManager(const UPlugWindowManager& other) : IWindowManager(), CmObject(other) {}
    UPlugWindowManager& operator=(const UPlugWindowManager&) = delete;
    ~UPlugWindowManager() override = default;

    // IWindowManager's identifier: this face with a reference; others as
    // CmObject answers them.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    // Wraps the factory into a registered UPlugWindowFactory. 0.
    int32_t registerWindowFactory(IPlugWindowFactory* factory) override;
    int32_t unregisterWindowFactory(IPlugWindowFactory* factory) override;

    // Registers the class's factory with the host classes under
    // IWindowManager's identifier; it runs when the application starts.
    static void registerHostClass();
};
