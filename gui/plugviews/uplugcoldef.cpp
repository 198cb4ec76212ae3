/*
 * Holds the settings of one table column, fixed at construction; copies share the bitmap.
 */
#include "gui/plugviews/uplugcoldef.h"

#include "gui/bitmaps/ubitmap.h"

CM_DEFINE_CLASS(UPlugColDef, CmObject)

UPlugColDef::UPlugColDef(const char* name, int32_t kind, int32_t alignment, UBitmap* bitmap)
    : name(name), kind(kind), alignment(alignment), bitmap(CmRef<UBitmap>::retain(bitmap))
{
}

UPlugColDef::UPlugColDef(const UPlugColDef& other)
    : CmObject(other), name(other.name), kind(other.kind), alignment(other.alignment), bitmap(other.bitmap)
{
}

// Defined here, where UBitmap is a complete type for releasing the reference.
UPlugColDef::~UPlugColDef() = default;
