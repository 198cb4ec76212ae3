#pragma once
// UPluginContext: the host context handed to every component the program
// loads. One static object lives from load to unload; it is installed as
// the process's host context (FHostContext) at load and is not reference
// counted (addRef and release answer 1).
//
// Faces: the primary one (the FUnknown, IHostApplication and
// IHostApplicationObsolete identifiers), IHostApplication2, ISplashDisplay
// and IHostClasses (the program's host classes).

#include "base/hostclasses/fhostclasses.h"
#include "gui/hostcontext/uhostapplication.h"

class UPluginContext final : public UHostApplication, public FHostClasses
{
public:
    static UPluginContext& get();

    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }

private:
    UPluginContext() = default;
};
