/*
 * Gives the focus interface its identifier and its minus-one marker address.
 */
#include "gui/views/ifocusorder.h"

#include <cstdint>

UView* const IFocusOrder::kNoFocusView = reinterpret_cast<UView*>(intptr_t(-1));
constinit const FUID IFocusOrder::iid(0xA9D4A813, 0x05094B36, 0x99B1F571, 0xE4E8769A);
