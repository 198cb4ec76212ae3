#pragma once
// The object filters that turn what a drag-and-drop package may hold (a tree
// selection, a native path, a zone pack, region XML text) into ImportItems.
// The "PSelectionToImportItems" start-up hook registers them in this order.

#include "gui/dataexchange/uobjectfilter.h"

// A tree selection holding import items or folder nodes: an owning list of
// the items, each folder node as a path item.
class PSelectionToImportItems : public UObjectFilter
{
    CM_DECLARE_CLASS(PSelectionToImportItems, UObjectFilter)
public:
    PSelectionToImportItems() : UObjectFilter("GTreeSelection", "ImportItems") {}
    PSelectionToImportItems(const PSelectionToImportItems& other) = default;
    bool canConvert(CmObject* object) override;
    CmObject* convert(CmObject* object) override;

    // The start-up hook: registers the four filters once per process.
    static bool registerFilters();
};

// A native path: an owning list with one path item.
class PathToImportItems : public UObjectFilter
{
    CM_DECLARE_CLASS(PathToImportItems, UObjectFilter)
public:
    PathToImportItems() : UObjectFilter("FNPath", "ImportItems") {}
    PathToImportItems(const PathToImportItems& other) = default;
    bool canConvert(CmObject* object) override;
    CmObject* convert(CmObject* object) override;
};

// A zone pack: an owning list holding the pack.
class SamplesPackToImportItems : public UObjectFilter
{
    CM_DECLARE_CLASS(SamplesPackToImportItems, UObjectFilter)
public:
    SamplesPackToImportItems() : UObjectFilter("VstSamplesPack", "ImportItems") {}
    SamplesPackToImportItems(const SamplesPackToImportItems& other) = default;
    bool canConvert(CmObject* object) override;
    CmObject* convert(CmObject* object) override;
};

// Region XML text (beginning with "<?xml"): an owning list holding the pack
// read on the sampler last given to ImportItems::fromDataPackage.
class XMLToImportItems : public UObjectFilter
{
    CM_DECLARE_CLASS(XMLToImportItems, UObjectFilter)
public:
    XMLToImportItems() : UObjectFilter("CmString", "ImportItems") {}
    XMLToImportItems(const XMLToImportItems& other) = default;
    bool canConvert(CmObject* object) override;
    CmObject* convert(CmObject* object) override;
};
