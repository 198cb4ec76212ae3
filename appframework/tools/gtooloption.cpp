/*
 * Stores an option's name, tag, icon and cursor, turning a null name into an empty one.
 */
#include "appframework/tools/gtooloption.h"

CM_DEFINE_CLASS(GToolOption, CmObject)

GToolOption::GToolOption(const char* name, int32_t tag, UBitmap* icon, UCursor* cursor)
    : tag(tag), icon(CmRef<UBitmap>::retain(icon)), cursor(CmRef<UCursor>::retain(cursor))
{
    this->name = name ? name : "";
}
