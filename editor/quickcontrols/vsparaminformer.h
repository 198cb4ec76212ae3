#pragma once
// VsParamInformer: the parameter menu of the quick-controls pages, built
// once per process from "userparams.vstxml" in the bundle's
// "Contents/Resources" folder: "Not assigned" (tag 10000), a separator,
// then the file's groups as sub-menus and its parameters as items tagged
// with their ids. The file is outside input: without it, or when it cannot
// be read, the menu stays empty; parameters whose ids are no quick-control
// target are left out.
//
// One informer exists at a time: the first page makes it, every further
// one takes a reference (acquire), and the last release frees it.
//
// VsParamMenuBuilder: the walk's receiver that fills the menu.
// Main thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "product/paramstructure/vstparamstructure.h"

class UMenu;

class VsParamInformer : public CmObject
{
    CM_DECLARE_CLASS(VsParamInformer, CmObject)
public:
    static constexpr int32_t kNotAssignedTag = 10000;
    static constexpr const char* kFileName = "userparams.vstxml";

    VsParamInformer() = default;
    VsParamInformer(const VsParamInformer&) : CmObject() {}
    ~VsParamInformer() override;

    // The informer with one more reference, the caller's; made when none
    // exists.
    static VsParamInformer* acquire();
    // The one that exists, or null; no reference.
    static VsParamInformer* peek();

    // Built on first use and kept.
    UMenu* getParameterMenu();

    // Whether id is one a quick control can target.
    static bool isQuickControlTarget(int32_t id);

private:
    CmRef<VSTParamStructure> description;
    CmRef<UMenu> menu;
};

class VsParamMenuBuilder : public IVSTParamBuilder
{
public:
    // Items of a parameter: its name (empty without one), its id as tag.
    void addParam(VSTXmlNodes::Param* param, int32_t id, VSTXmlNodes::ValueType* valueType, void* context) override;
    // A sub-menu titled with the group's name; the group's entries go there.
    void* beginGroup(VSTXmlNodes::Group* group, VSTXmlNodes::Template* groupTemplate, void* context) override;
};
