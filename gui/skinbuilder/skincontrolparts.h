#pragma once
// The steps that the control branches of the view builder share: the
// scheme's default size, the scheme's standard controls and bitmaps of the
// skin by name.

#include <cstdint>

#include "gui/geometry/urect.h"

class UBitmap;
class UIWizard;
class UValue;
class UView;

// A zero width or height takes the current scheme's metric of that index.
URect withDefaultSize(const URect& rect, int32_t widthMetric, int32_t heightMetric);
// The current scheme's standard control of the kind; null when the scheme
// makes none.
UView* schemeControl(int32_t kind, const URect& rect, int32_t options, UValue* value, const char* title);
// The skin's bitmap of that name (masked), after variable expansion when
// expand is set; null for an empty name or none of that name.
UBitmap* bitmapNamed(UIWizard& wizard, const char* name, bool expand);
