#pragma once
// IKeyboardPlayer: what the on-screen keyboard asks of the editor behind it,
// one operation per gesture. Keys are 0..127. Every operation has a body
// (nothing, or false: not handled), so an editor overrides only what it
// serves. Main thread only; no base class and no reference count.

#include <cstdint>

#include "base/geometry/ftypespoint.h"

class IKeyboardPlayer
{
public:
    // Press (on) and release of a key, also while gliding over keys.
    virtual void playKey(int32_t key, int32_t velocity, bool on)
    {
        (void)key;
        (void)velocity;
        (void)on;
    }
    // Option-click on a key.
    virtual void setRootKey(int32_t key) { (void)key; }
    // Right-click or command-click at where; true when a menu was shown.
    virtual bool showKeyMenu(const FTypes::Point& where, int32_t key, int32_t velocity)
    {
        (void)where;
        (void)key;
        (void)velocity;
        return false;
    }
    // Shift-click: selects (or deselects) the zones of the key, a negative
    // key all of them; extend keeps the other selected zones.
    virtual bool selectKey(int32_t key, bool extend, bool select)
    {
        (void)key;
        (void)extend;
        (void)select;
        return false;
    }
    // The mouse wheel over the keyboard.
    virtual bool wheel(const FTypes::Point& where, float distance)
    {
        (void)where;
        (void)distance;
        return false;
    }

protected:
    ~IKeyboardPlayer() = default;
};
