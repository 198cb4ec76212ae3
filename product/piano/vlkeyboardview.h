#pragma once
// VlKeyboardView: the piano editor's on-screen keyboard ("keyboard"). It
// draws from one keys picture: the whole keyboard from its top-left corner,
// and every key held down from the same place of the pressed picture, which
// lies at the source offset inside the bitmap. The keyboard starts at A0:
// each octave, 81.6 pixels wide, runs A .. G#, with white keys 81.6 / 7 and
// black keys 7 pixels wide.
//
// A press plays the key under the pointer at a velocity from its height
// (deeper is louder) and follows the pointer while the button is held.
// With the command bit the keyboard plays a test run instead: every key
// from 0 up, 500 ms each at velocity 127, or, with option too, every key
// with eleven velocities from 1 to 127, 150 ms each. The test runs hold
// the main thread until the button is released.
//
// Keys 21..108 have a key-down flag that the editor sets as notes sound.
// Main thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "editor/keyboard/keyboardviewbase.h"
#include "gui/geometry/upoint.h"

class CBitmap;

class VlKeyboardView : public KeyboardViewBase
{
    CM_DECLARE_CLASS_COMMON(VlKeyboardView, KeyboardViewBase)
public:
    static constexpr int32_t kLowestKey = 21;
    static constexpr int32_t kHighestKey = 108;
    static constexpr int32_t kKeyCount = kHighestKey - kLowestKey + 1;
    static constexpr double kOctaveWidth = 81.6;
    static constexpr double kWhiteKeyWidth = kOctaveWidth / 7.0;
    static constexpr double kBlackKeyWidth = 7.0;
    // Below this depth a press is in the black keys' band.
    static constexpr int32_t kBlackKeyDepth = 39;
    static constexpr int32_t kRunStepMs = 500;
    static constexpr int32_t kSweepStepMs = 150;

    // keysBitmap: the keys picture (a reference is held; may be null).
    VlKeyboardView(const CRect& rect, IKeyboardPlayer* player, CBitmap* keysBitmap, const UPoint& offset);
    VlKeyboardView(const VlKeyboardView& other);
    CmObject* clone() const override { return copiesOwnClass(this) ? new VlKeyboardView(*this) : nullptr; }

    // The key and velocity under a point in the view's parent coordinates.
    int32_t keyAt(int32_t x, int32_t y, int32_t* velocity) const;
    // The x offset of semitone s (0 = A) inside an octave.
    static int32_t semitoneOffset(int32_t semitone);
    static bool isBlackSemitone(int32_t semitone);

    // Keys 21..108 set their flag and redraw; other keys are ignored.
    void setKeyDown(int32_t key, bool down);
    bool isKeyDown(int32_t key) const;
    void clearKeys();

    // --- KeyboardViewBase: the key-down flags.
    void setNotePlaying(int32_t key, bool on) override { setKeyDown(key, on); }
    void clearPlayingNotes() override { clearKeys(); }

    void drawWithContext(CDrawContext* context) override;
    void handleMouseDown(CDrawContext* context, UPoint& where) override;

    // Where the pressed keys lie inside the keys picture.
    const UPoint& getSourceOffset() const { return sourceOffset; }
    // The key shown as played (-1: none) and its velocity.
    int32_t getPlayedKey() const { return playedKey; }
    int32_t getPlayedVelocity() const { return playedVelocity; }

private:
    void play(CDrawContext* context, int32_t buttons);
    void runKeys(int32_t buttons);
    void sweepVelocities(int32_t buttons);
    void showPlayed(int32_t key, int32_t velocity);

    CmRef<CBitmap> keysBitmap;
    UPoint sourceOffset;
    int32_t playedKey = -1;
    int32_t playedVelocity = 127;
    bool keyDown[kKeyCount] = {};
};
