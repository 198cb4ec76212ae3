#pragma once
// ManufacturerInfo: the description of a content maker rather than of one
// content archive. It carries the same keys, attribute form and archive.xml
// layout as ArchiveInfo ("Manufacturer", "Website", "Comment", the names and
// the identifier).
//
// Registered as "ManufacturerInfo" (base "ArchiveInfo") so that attribute
// trees recreate it by name; a reader that asks for "ArchiveInfo" takes it
// too.

#include "plugin/archives/archiveinfo.h"

class ManufacturerInfo : public ArchiveInfo
{
    CM_DECLARE_CLASS(ManufacturerInfo, ArchiveInfo)
public:
    ManufacturerInfo() = default;
    ManufacturerInfo(const ManufacturerInfo& other) = default;
    ManufacturerInfo& operator=(const ManufacturerInfo&) = delete;
};
