/*
 * Defines the identifiers by which both sides query each other's view and frame interfaces.
 */
#include "gui/plugviews/iplugview.h"

constinit const FUID IPlugView::iid(0xAA3E50FF, 0xB78840EE, 0xADCD48E8, 0x094CEDB7);
constinit const FUID IPlugView2::iid(0x69BB5DEC, 0xACA84AE3, 0xAC557263, 0x9397C636);
constinit const FUID IPlugFrame::iid(0x5D47C04F, 0xFEBF47D8, 0xB98DA156, 0x9CA40721);
