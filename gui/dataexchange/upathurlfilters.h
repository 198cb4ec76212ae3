#pragma once
// The object filters between native paths and "file" URLs, so a receiver
// that wants a URL can take a dropped path and the other way round. They are
// registered at start-up (hook "UPathUrlFilters").

#include "gui/dataexchange/uobjectfilter.h"

// "FNPath" -> "FUrl": the path's "file" URL.
class UPathToUrlFilter : public UObjectFilter
{
    CM_DECLARE_CLASS(UPathToUrlFilter, UObjectFilter)
public:
    UPathToUrlFilter() : UObjectFilter("FNPath", "FUrl") {}
    UPathToUrlFilter(const UPathToUrlFilter& other) = default;
    bool canConvert(CmObject* object) override;
    CmObject* convert(CmObject* object) override;
};

// "FUrl" -> "FNPath": the native file path of a "file" URL.
class UUrlToPathFilter : public UObjectFilter
{
    CM_DECLARE_CLASS(UUrlToPathFilter, UObjectFilter)
public:
    UUrlToPathFilter() : UObjectFilter("FUrl", "FNPath") {}
    UUrlToPathFilter(const UUrlToPathFilter& other) = default;
    bool canConvert(CmObject* object) override;
    CmObject* convert(CmObject* object) override;

    // The start-up hook: registers both filters once per process.
    static bool registerFilters();
};
