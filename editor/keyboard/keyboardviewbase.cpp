/*
 * Carries a keyboard's state into its copies and gives the optional keyboard operations empty
 * bodies, so a derived keyboard overrides just the ones it supports.
 */
#include "editor/keyboard/keyboardviewbase.h"

CM_DEFINE_CLASS_RECORD(KeyboardViewBase, CView, nullptr, 0)

KeyboardViewBase::KeyboardViewBase(const CRect& rect, IKeyboardPlayer* player)
    : CControl(rect, nullptr, 0, nullptr), player(player)
{
}

KeyboardViewBase::KeyboardViewBase(const KeyboardViewBase& other)
    : CControl(other.getCRect(), other.listener, other.tag, other.getBackground()), player(other.player)
{
    // The CControl constructor receives just the rectangle, listener, tag and background, so the
    // remaining state is carried over by hand.
    value = other.value;
    minimum = other.minimum;
    maximum = other.maximum;
    wheelIncrement = other.wheelIncrement;
    setName(other.getName().text());
    setTooltip(other.getTooltipText().text());
    setFlag(kVisible, other.isShown());
    setFlag(kDisabled, other.isDisabled());
    // Comes after the setters, so the copy ends with the source's mark whatever they did to it.
    dirty = other.dirty;
}

KeyboardViewBase::~KeyboardViewBase() = default;

int32_t KeyboardViewBase::getSelectedKey()
{
    return -1;
}

void KeyboardViewBase::setSelectedKey(int32_t) {}

void KeyboardViewBase::setSelectedVelocity(int32_t) {}

void KeyboardViewBase::clearKeyGroups() {}

void KeyboardViewBase::setKeyGroup(int32_t, int32_t) {}

void KeyboardViewBase::clearKeyMarks() {}

void KeyboardViewBase::setKeyMark(int32_t, int32_t) {}

// Leaves the caller's state untouched, so the caller must fill it beforehand.
void KeyboardViewBase::getNavigationState(NavigationState&) {}

void KeyboardViewBase::setNavigationState(const NavigationState&) {}
