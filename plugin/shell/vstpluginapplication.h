#pragma once
// VSTPluginApplication: the toolkit application of the plug-in bundle, one
// per process, with the plug-in instances that registered with it (not
// owned).

#include <vector>

#include "plugin/shell/upluginapplication.h"

class CPlugIn;

class VSTPluginApplication : public UPluginApplication
{
    CM_DECLARE_CLASS_COMMON(VSTPluginApplication, UPluginApplication)
public:
    explicit VSTPluginApplication(const char* name) : UPluginApplication(name) {}

    // The first registered plug-in's applicationNotify; nothing without one.
    void notifyFirstPlugIn() override;
    virtual bool addPlugIn(CPlugIn* plugin);
    // Removes the first entry of plugin; false when it is not registered.
    virtual bool removePlugIn(CPlugIn* plugin);
    const std::vector<CPlugIn*>& getPlugIns() const { return plugins; }

private:
    std::vector<CPlugIn*> plugins;
};
