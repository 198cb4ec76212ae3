#pragma once
// KeyboardViewBase: the on-screen keyboard as the editors see it: a classic
// control that shows sounding keys, a selected key, per-key group bars and
// key marks, and follows the key-zone map's scroll and zoom. The played
// keys go to an IKeyboardPlayer (not owned; without one the keyboard only
// displays). Keyboards of the sampler and of the piano derive from it, so
// these operations and their defaults stay as they are.
//
// Main thread only.

#include <cstdint>

#include "engine/programs/viewstate.h"
#include "plugin/adapters/ccontrol.h"

class IKeyboardPlayer;

class KeyboardViewBase : public CControl
{
    CM_DECLARE_CLASS_COMMON(KeyboardViewBase, CView)
public:
    // No listener, tag 0, no background.
    KeyboardViewBase(const CRect& rect, IKeyboardPlayer* player);
    KeyboardViewBase(const KeyboardViewBase& other);
    KeyboardViewBase& operator=(const KeyboardViewBase&) = delete;
    ~KeyboardViewBase() override;
    CmObject* clone() const override = 0;

    // A note started (on) or stopped on key.
    virtual void setNotePlaying(int32_t key, bool on) = 0;
    virtual void clearPlayingNotes() = 0;
    // -1 here: no key selected.
    virtual int32_t getSelectedKey();
    virtual void setSelectedKey(int32_t key);
    virtual void setSelectedVelocity(int32_t velocity);
    virtual void clearKeyGroups();
    virtual void setKeyGroup(int32_t key, int32_t group);
    virtual void clearKeyMarks();
    virtual void setKeyMark(int32_t key, int32_t mark);
    virtual void getNavigationState(NavigationState& out);
    virtual void setNavigationState(const NavigationState& state);

    IKeyboardPlayer* getPlayer() const { return player; }
    void setPlayer(IKeyboardPlayer* newPlayer) { player = newPlayer; }

protected:
    IKeyboardPlayer* player;  // not owned
};
