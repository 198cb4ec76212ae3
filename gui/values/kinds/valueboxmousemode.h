#pragma once
// The mouse mode that all numeric value boxes share, and the preference link
// that keeps it in step with its stored preference (a list value with tag
// 123 in the defaults group "UValueBox", key "Mouse Mode").

#include <cstdint>

class CmObject;
class UValue;

// The preference value's tag.
constexpr int32_t kValueBoxMouseModeTag = 123;

// 0 until it is set. Main thread.
int32_t getValueBoxMouseMode();
void setValueBoxMouseMode(int32_t mode);

// The preference link. With an object (the preference is being stored): the
// mouse mode takes the value's getValue. With null (the preference is being
// applied): the value takes the mouse mode. Values with another tag are left
// alone.
void linkValueBoxMouseMode(UValue* value, CmObject* object);
