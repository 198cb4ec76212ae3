#pragma once
// HostParamStructure: the parameter-structure reader offered to outside
// callers as Vst::IParamStructure, registered as a host class under that
// interface's identifier. It reads a plug-in's (or a bundle's)
// ".vstxml" file and walks it into the caller's IHostParamBuilder.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "product/paramstructure/vstparaminterfaces.h"

class VSTParamStructure;

class HostParamStructure : public CmObject, public Vst::IParamStructure
{
    CM_DECLARE_CLASS(HostParamStructure, CmObject)
public:
    HostParamStructure();
    // Shares the other's structure.
    HostParamStructure(const HostParamStructure& other);
    ~HostParamStructure() override;

    // The host class's factory: a new structure through its interface.
    static FUnknown* create();

    // ----- Vst::IParamStructure ------------------------------------------------------------
    int32_t load(FUnknown* path, bool isBundle) override;
    int32_t build(Vst::IHostParamBuilder* builder, void* context) override;

    // ----- FUnknown -------------------------------------------------------------------
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    // The structure of the last load; null before the first.
    VSTParamStructure* getStructure() const { return structure.get(); }

private:
    CmRef<VSTParamStructure> structure;
};
