/*
 * Turns pointer positions into piano keys and velocities, and draws held keys over a picture of
 * the keyboard. A press goes either to ordinary playing or to one of two test runs, and all three
 * loop on the calling thread until the button is up or the tracking guard ends them. Each loop
 * sends a release for every key it started. The key-down flags that drawing reads are separate
 * from the last played key and velocity: playing changes the latter pair, while the flags change
 * through the setters.
 */
#include "product/piano/vlkeyboardview.h"

#include <algorithm>
#include <climits>

#include "editor/base/ikeyboardplayer.h"
#include "editor/controls/ctrackinground.h"
#include "gui/shell/ucontroller.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cviewhelpers.h"

CM_DEFINE_CLASS_RECORD(
    VlKeyboardView, KeyboardViewBase,
    []() -> CmObject* { return new VlKeyboardView(CRect(), nullptr, nullptr, UPoint(0, 0)); }, 0)

namespace
{

// The x offsets of the semitones from A: fixed pixels for the black keys,
// the rounded white-key positions for the white ones.
constexpr int32_t kPianoKeyOffsets[12] = {0, 9, 12, 23, 31, 35, 44, 47, 58, 66, 70, 78};
constexpr bool kPianoBlackKeys[12] = {false, true, false, false, true, false, true, false, false, true, false, true};
// The white keys' semitones, by white-key index.
constexpr int32_t kPianoWhiteSemitones[7] = {0, 2, 3, 5, 7, 8, 10};
// In the black keys' band: the right edges of the semitones 0..10.
constexpr int32_t kPianoBandLimits[11] = {9, 16, 24, 32, 38, 45, 51, 59, 66, 73, 79};
// The velocity steps of one key in the sweep, softest first.
constexpr int32_t kPianoSweepVelocities[] = {1, 12, 25, 38, 50, 63, 76, 88, 101, 114, 127};
constexpr int32_t kPianoMidiKeys = 128;
// Test runs: rounds spent before the first key.
constexpr int32_t kPianoLeadInRounds = 2;
// Where the pressed keys' pictures lie and are drawn.
constexpr int32_t kPianoBlackTop = 19;
constexpr int32_t kPianoBlackBottom = 37;
constexpr int32_t kPianoWhiteTop = 34;
constexpr int32_t kPianoWhiteBottom = 64;
// A pressed key is drawn this many pixels lower than its place in the picture, which makes it look
// pushed down.
constexpr int32_t kPianoPressedShift = 2;

// A test run's note length: the main thread waits, then the event loop runs
// once, so the buttons read next are current.
void pianoKeyboardWait(int32_t milliseconds)
{
    UController::sleepFor(milliseconds);
    PlatformEventLoop::pump();
}

}  // namespace

VlKeyboardView::VlKeyboardView(const CRect& rect, IKeyboardPlayer* player, CBitmap* keysBitmap, const UPoint& offset)
    : KeyboardViewBase(rect, player), keysBitmap(CmRef<CBitmap>::retain(keysBitmap)), sourceOffset(offset.x, offset.y)
{
}

// The copy shares the keys picture with its source but gets its own key-down flags.
VlKeyboardView::VlKeyboardView(const VlKeyboardView& other)
    : KeyboardViewBase(other), keysBitmap(other.keysBitmap), sourceOffset(other.sourceOffset.x, other.sourceOffset.y),
      playedKey(other.playedKey), playedVelocity(other.playedVelocity)
{
    std::copy(std::begin(other.keyDown), std::end(other.keyDown), std::begin(keyDown));
}

int32_t VlKeyboardView::semitoneOffset(int32_t semitone)
{
    // The remainder is taken twice because % keeps the sign in C++: -1 gives -1, then 11, the
    // semitone below the next A.
    return kPianoKeyOffsets[((semitone % 12) + 12) % 12];
}

bool VlKeyboardView::isBlackSemitone(int32_t semitone)
{
    return kPianoBlackKeys[((semitone % 12) + 12) % 12];
}

// Splits the x distance into whole octaves and a rest, then finds the key inside the octave. For
// dx 100 the octave is 1, the rest 18 and the base key 33. At dy 50 white key 18 / 11.66 = 1 has
// semitone 2, giving key 35; at dy 20 the band limits 16 and 24 enclose 18, which gives key 35
// too.
int32_t VlKeyboardView::keyAt(int32_t x, int32_t y, int32_t* velocity) const
{
    const int32_t dx = x - rect.left;
    const int32_t dy = y - rect.top;
    const int32_t octave = int32_t(double(dx) / kOctaveWidth);
    const int32_t c = int32_t(double(dx) - double(octave) * kOctaveWidth);
    const int32_t base = 12 * octave + kLowestKey;
    // At dy 20 this gives 82. The top value 127 is already reached at dy 31, so the lower part of
    // the key plays at full velocity.
    if (velocity)
        *velocity = std::clamp(int32_t(double(dy) * 160.0 / 39.0), 1, 127);
    // A depth of exactly 39 still belongs to the band of the black keys. The clamp keeps the table
    // index within 0..6.
    if (dy > kBlackKeyDepth)
        return base + kPianoWhiteSemitones[std::clamp(int32_t(double(c) / kWhiteKeyWidth), 0, 6)];
    for (int32_t i = 0; i < 11; ++i)
        if (c < kPianoBandLimits[i])
            return base + i;
    // A rest of 79 or more lies right of the last limit and belongs to the twelfth semitone, G#.
    return base + 11;
}

void VlKeyboardView::setKeyDown(int32_t key, bool down)
{
    // This check also keeps the array index below in range, as the flags start at key 21.
    if (key < kLowestKey || key > kHighestKey)
        return;
    keyDown[key - kLowestKey] = down;
    markDirty(true);
}

bool VlKeyboardView::isKeyDown(int32_t key) const
{
    return key >= kLowestKey && key <= kHighestKey && keyDown[key - kLowestKey];
}

void VlKeyboardView::clearKeys()
{
    std::fill(std::begin(keyDown), std::end(keyDown), false);
    markDirty(true);
}

void VlKeyboardView::showPlayed(int32_t key, int32_t velocity)
{
    playedKey = key;
    playedVelocity = velocity;
    markDirty(true);
}

// ----- drawing ------------------------------------------------------------------------

void VlKeyboardView::drawWithContext(CDrawContext* context)
{
    if (!context || !keysBitmap)
        return;
    // The whole keyboard goes first, since the pressed keys are painted over it.
    keysBitmap->draw(context, rect, UPoint(0, 0));
    for (int32_t i = 0; i < kKeyCount; ++i)
    {
        if (!keyDown[i])
            continue;
        const int32_t octave = i / 12;
        const int32_t s = i % 12;
        // The octave width is not whole, so the position is rounded once from the full sum and
        // errors do not add up over the octaves. For i = 13 it is 81.6 + 9 + 0.5, cut to 91.
        const int32_t x = int32_t(double(octave) * kOctaveWidth + double(kPianoKeyOffsets[s]) + 0.5);
        // The region is relative to the keyboard's corner and serves both as source and as target
        // position. A white key starts one pixel further right than its offset.
        const CRect region = kPianoBlackKeys[s]
                                 ? CRect(x, kPianoBlackTop, int32_t(x + kBlackKeyWidth), kPianoBlackBottom)
                                 : CRect(x + 1, kPianoWhiteTop, int32_t(x + 1 + kWhiteKeyWidth), kPianoWhiteBottom);
        const CRect target(region.left + rect.left, region.top + rect.top + kPianoPressedShift,
                           region.right + rect.left, region.bottom + rect.top + kPianoPressedShift);
        keysBitmap->draw(context, target, UPoint(sourceOffset.x + region.left, sourceOffset.y + region.top));
    }
}

// ----- mouse --------------------------------------------------------------------------

void VlKeyboardView::handleMouseDown(CDrawContext* context, UPoint& /*where*/)
{
    if (!player)
        return;
    const int32_t buttons = ::getMouseButtons();
    // The button state carries the modifier bits as well. Option matters just together with
    // command; alone it leaves the press an ordinary one.
    if ((buttons & kClassicCommand) != 0)
    {
        if ((buttons & kClassicOption) != 0)
            sweepVelocities(buttons);
        else
            runKeys(buttons);
        return;
    }
    play(context, buttons);
}

void VlKeyboardView::play(CDrawContext* context, int32_t buttons)
{
    int32_t sounding = -1;
    // No pointer position equals this start value, so the first round inside the view looks up a
    // key.
    int32_t lastX = INT_MIN;
    PlatformInputScript::TrackingGuard guard;
    while ((buttons & kClassicLeftButton) != 0 && guard.pass())
    {
        UPoint pointer(rect.left, rect.top);
        queryMouseLocation(context, pointer);
        // Left or right of the view the last key keeps sounding. Moving straight up or down
        // changes nothing either, because a new lookup needs a new x; the velocity is thus fixed
        // when the key is entered.
        if (pointer.x >= rect.left && pointer.x < rect.right && pointer.x != lastX)
        {
            lastX = pointer.x;
            int32_t velocity = 127;
            const int32_t key = keyAt(pointer.x, pointer.y, &velocity);
            if (key != sounding)
            {
                // The old key is released before the new one starts, so a glide holds one key at a
                // time.
                if (sounding >= 0)
                    player->playKey(sounding, 0, false);
                player->playKey(key, velocity, true);
                sounding = key;
                showPlayed(key, velocity);
            }
        }
        classicTrackingRound(*this);
        buttons = ::getMouseButtons();
    }
    // Ends the last key however the loop was left; without it the note would hang. The key shown
    // as played stays.
    if (sounding >= 0)
        player->playKey(sounding, 0, false);
}

void VlKeyboardView::runKeys(int32_t buttons)
{
    PlatformInputScript::TrackingGuard guard;
    // Rounds -2 and -1 just track and wait, so a press let go within the first second plays
    // nothing.
    for (int32_t round = -kPianoLeadInRounds; round < kPianoMidiKeys; ++round)
    {
        if ((buttons & kClassicLeftButton) == 0 || !guard.pass())
            break;
        if (round >= 0)
        {
            player->playKey(round, 127, true);
            showPlayed(round, 127);
        }
        classicTrackingRound(*this);
        pianoKeyboardWait(kRunStepMs);
        // The release comes before the next button check, so leaving the loop cannot strand a key.
        // A key that has begun lasts its full 500 ms even when the button goes up.
        if (round >= 0)
            player->playKey(round, 0, false);
        buttons = ::getMouseButtons();
    }
}

void VlKeyboardView::sweepVelocities(int32_t buttons)
{
    PlatformInputScript::TrackingGuard guard;
    for (int32_t round = -kPianoLeadInRounds; round < kPianoMidiKeys; ++round)
    {
        if (round < 0)
        {
            // Returning here ends the whole sweep before a note has started.
            if ((buttons & kClassicLeftButton) == 0 || !guard.pass())
                return;
            classicTrackingRound(*this);
            pianoKeyboardWait(kSweepStepMs);
            buttons = ::getMouseButtons();
            continue;
        }
        for (int32_t velocity : kPianoSweepVelocities)
        {
            // Checked before each note, not once per key, so letting go stops the sweep within one
            // step. A full sweep is 128 keys by 11 velocities, 1408 notes of 150 ms, about three
            // and a half minutes.
            if ((buttons & kClassicLeftButton) == 0 || !guard.pass())
                return;
            player->playKey(round, velocity, true);
            showPlayed(round, velocity);
            classicTrackingRound(*this);
            pianoKeyboardWait(kSweepStepMs);
            player->playKey(round, 0, false);
            buttons = ::getMouseButtons();
        }
    }
}
