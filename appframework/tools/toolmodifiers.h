#pragma once
// The edit-modifier groups of the editing tools in the process-wide pool:
// "Drag & Drop" (what a drag of the select tool copies or constrains),
// "Select Tool" and the "Size Objects" query of the size manipulator. The
// groups exist only once a client registers them; until then the queries
// answer their fallbacks.
//
// Modifier flags: shift 1, option 2, command 4, control 8. GUI thread only.

#include <cstdint>

// Adds the group "Drag & Drop" with the entries "Copy", "Shared Copy" and
// "Constraint Direction".
void registerDragModifiers(int32_t copy, int32_t sharedCopy, int32_t constraint);
// Sets the entry of the group "Select Tool", creating the group when
// missing. True.
bool setSelectToolModifier(const char* name, int32_t flags);
// The entry has flags and they are exactly the ones held now.
bool isSelectToolModifierHeld(const char* name);
// The "Drag & Drop" entries; 2, 3 and 4 without the group.
int32_t getCopyModifiers();
int32_t getSharedCopyModifiers();
int32_t getConstraintModifiers();
// The "Size Objects" entry "Common Position" has flags and they are exactly
// the ones held now.
bool isCommonPositionHeld();
