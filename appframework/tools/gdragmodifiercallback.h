#pragma once
// GDragModifierCallback: tells a drag pack which held modifier keys copy and
// which constrain the drag, from the user's "Drag & Drop" edit modifiers.
// The drag pack that receives it owns it.

#include <cstdint>

#include "gui/dataexchange/imodifiercallback.h"

class GDragModifierCallback : public IModifierCallback
{
public:
    GDragModifierCallback(int32_t copy, int32_t sharedCopy, int32_t constraint)
        : copy(copy), sharedCopy(sharedCopy), constraint(constraint)
    {
    }

    // The held flags are exactly the copy or the shared-copy flags (either
    // being set).
    bool isCopy(int32_t modifiers) override
    {
        return (copy != 0 && copy == modifiers) || (sharedCopy != 0 && sharedCopy == modifiers);
    }
    // Every constraint bit is held.
    bool isConstrain(int32_t modifiers) override { return constraint != 0 && (modifiers & constraint) == constraint; }

private:
    int32_t copy;
    int32_t sharedCopy;
    int32_t constraint;
};
