#pragma once
// UPluginApplication: the toolkit's application object inside a host. The
// host runs the event loop, so start runs the start-up chains and loads the
// defaults store without a loop of its own; colour schemes that nobody made
// yet are filled in with a plain scheme; the destructor saves the defaults
// store (with its save hooks) before the toolkit shuts down.
//
// loadSkinOnce loads the skin the first time an editor asks for it while the
// toolkit runs; a later toolkit start (the plug-in re-opened in the same
// process) loads it again.
//
// GUI thread only.

#include "gui/application/uapplication.h"

class FPath;

class UPluginApplication : public UApplication
{
    CM_DECLARE_CLASS_COMMON(UPluginApplication, UApplication)
public:
    explicit UPluginApplication(const char* title);
    ~UPluginApplication() override;

    // The host runs the loop: nothing.
    bool run() override { return true; }
    // Schemes, pre-initializers, then the initializer chain whatever the
    // pre-initializers answered; on success the application is registered
    // with the platform controller and started up. False (unregistered)
    // when told to quit at once or when the initializer chain failed.
    bool start() override;
    // The toolkit's start-up, then the defaults store is read and loaded.
    virtual bool startUp();
    // The pre-initializer chain.
    virtual bool preInitialize();
    // Only fills in: a missing current scheme becomes a plain one, missing
    // dialog and window schemes share the current one.
    bool createSchemes() override;
    // Called when the first plug-in instance exists; nothing here.
    virtual void notifyFirstPlugIn() {}
};

// Loads the skin from path (null: the skin file last used) the first time
// it is called while the toolkit runs and answers that load's result; later
// calls answer true without loading.
bool loadSkinOnce(FPath* path);
