#pragma once
// The class identifiers under which plug-in code creates values through the
// host (IHostClasses::createInstance). Each factory answers a new value's
// IValue2 face holding the caller's one reference.

#include "base/object/fuid.h"

// UValue: off, enabled.
extern const FUID kValueHostClassId;
// UStringValue: the empty text.
extern const FUID kStringValueHostClassId;
// UFloatDefValue: range 0..1, value and default 0, precision 4.
extern const FUID kFloatDefValueHostClassId;
// UFloatTransformValue without a transform (otherwise as UFloatDefValue).
extern const FUID kFloatTransformValueHostClassId;
// UStringListValue: the empty list.
extern const FUID kStringListValueHostClassId;
// UIntDefValue: range 0..1, value and default 0, unit stepping.
extern const FUID kIntDefValueHostClassId;
