#pragma once
// The columns of the key-command listings, shared by the list and the
// search dialog and remembered in the defaults group "ListKeyDialog" under
// "Columns".

#include <cstdint>

#include "base/object/cmref.h"

class FDefaults;
class UColumnList;

namespace keylistcolumns
{

constexpr const char* kGroup = "ListKeyDialog";
constexpr const char* kKey = "Columns";
// Options of the default list: movable, sizable, translated titles.
constexpr int32_t kDefaultOptions = 7;

// The group (created when missing), or null without a defaults pool.
FDefaults* group();
// A copy of the stored "Columns" when it is a column list; null when absent
// or of another class (the store is outside input).
CmRef<UColumnList> copyStored();
// "Keys" (100, at least 50), "Categories" (100, 50) and "Commands" (150,
// 50).
CmRef<UColumnList> makeDefault();
// Stores a copy of columns as "Columns".
void store(const UColumnList& columns);

}  // namespace keylistcolumns
