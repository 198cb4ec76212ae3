#pragma once
// KeyboardView: the sampler editor's on-screen keyboard, created for the
// skin's custom view "keyboard" (class name "KeyboardView").
//
// It draws the keys from three rows of bitmaps numbered 400..408 (octave,
// pressed white key, pressed black key at zoom 0.25, 0.5 and 1.0), lights
// the sounding keys, shows the selected key with a velocity dot, numbers
// the key-switch ("k", "k3", "ks3") and keyboard-range ("r", "kr", "kr2")
// keys, draws group bars over the keys the current program's zones cover
// and labels the octaves. Clicks play notes through the player (and glide
// while dragged), or with modifiers show the key menu, set the root key,
// select the key's zones, sweep the velocities or run up the keys. Sample
// files dropped on it are imported at the key under the pointer, with a
// KeyboardImportFeedback previewing where they land.
//
// Positions handed to pointToKey, keyRect and keyOutline are in the view's
// own coordinates; drawing and clicks come in the parent's and are moved.
//
// Main thread only. setNotePlaying is cheap (an atomic count per key and the
// dirty mark, no allocation, no lock) so that a note notice can be passed
// on at once.

#include <atomic>
#include <cstdint>

#include "base/object/cmref.h"
#include "base/text/ftypesstring.h"
#include "editor/keyboard/keyboardviewbase.h"
#include "plugin/adapters/crgbacolor.h"
#include "product/keyboard/keyboardgeometry.h"

class CBitmap;
class UPolygon;
class URect;
class VstSampler;

class KeyboardView : public KeyboardViewBase, public KeyPitch
{
    CM_DECLARE_CLASS_COMMON(KeyboardView, KeyboardViewBase)
public:
    static constexpr int32_t kFirstBitmapNumber = 400;
    static constexpr int32_t kBitmapCount = 9;
    static constexpr CRgbaColor kDefaultGroupColour1{110, 170, 210, 255};
    static constexpr CRgbaColor kDefaultGroupColour2{150, 110, 50, 255};

    KeyboardView(const CRect& rect, IKeyboardPlayer* player, VstSampler* sampler);
    KeyboardView(const KeyboardView& other);
    KeyboardView& operator=(const KeyboardView&) = delete;
    ~KeyboardView() override;
    CmObject* clone() const override { return copiesOwnClass(this) ? new KeyboardView(*this) : nullptr; }

    // ----- the keyboard's operations ------------------------------------------------
    // key is held in 0..127; an off never takes a count below 0.
    void setNotePlaying(int32_t key, bool on) override;
    void clearPlayingNotes() override;
    int32_t getSelectedKey() override { return selectedKey; }
    void setSelectedKey(int32_t key) override;
    // Shown with the next redraw.
    void setSelectedVelocity(int32_t velocity) override { selectedVelocity = velocity; }
    // No redraw.
    void clearKeyGroups() override;
    // Keys outside 0..127 are ignored.
    void setKeyGroup(int32_t key, int32_t group) override;
    void clearKeyMarks() override;
    // The low 8 bits of mark, signed: positive key-switch numbers, negative
    // keyboard-range numbers.
    void setKeyMark(int32_t key, int32_t mark) override;
    // (offset, 1, zoom, 1) of the last state set.
    void getNavigationState(NavigationState& out) override;
    // Quantised zoom and first key, the bitmap row of the zoom, and a full
    // redraw.
    void setNavigationState(const NavigationState& state) override;

    // ----- views ----------------------------------------------------------------------
    void drawWithContext(CDrawContext* context) override;
    void handleMouseDown(CDrawContext* context, UPoint& where) override;
    // The player's wheel; false without a player.
    bool handleWheel(CDrawContext* context, const UPoint& where, float distance) override;
    // where in the view's coordinates; see the class comment.
    bool getTooltip(FTypes::String& out, const FTypes::Point& where) override;
    bool hasTooltip() override { return true; }
    // Accepts a drag that carries import items for the sampler and installs
    // a KeyboardImportFeedback on it.
    bool onDragEnter(const FTypes::Point& where, UDragPack* drag) override;
    // Imports the dragged items as the feedback last placed them (direct
    // drop); kDropTaken when the import was posted, else kDropRefused.
    int32_t onDrop(const FTypes::Point& where, UDragPack* drag) override;

    // ----- geometry -------------------------------------------------------------------
    // The key at point (view coordinates), 0..127: in the black-key band by
    // the zone strips, below it by the key layout (a black key there counts
    // as the white key below). velocity, when given, gets the click's
    // velocity from its height: soft at the top, 127 from 10 pixels above
    // the black keys' lower end down; always 1 when the black keys are no
    // taller than 10 pixels.
    int32_t pointToKey(const UPoint& point, int32_t* velocity);
    // The closed outline of keys firstKey..lastKey (lastKey < 0: firstKey
    // alone) following the key shapes, inset by inset pixels. False for keys
    // outside 0..127 or a reversed run.
    bool keyOutline(int32_t firstKey, int32_t lastKey, UPolygon& out, int32_t inset);
    // The bounding rectangle of key; false outside 0..127.
    bool keyRect(int32_t key, URect& out);

    // ----- state ----------------------------------------------------------------------
    // Puts bitmap (a reference is taken; null: none) in place of the one
    // numbered number (400..408), then chooses the row and metrics again.
    void replaceBitmap(int32_t number, CBitmap* bitmap);
    void setGroupColours(const CRgbaColor& first, const CRgbaColor& second);
    void setMergeGroupRuns(bool state) { mergeGroupRuns = state; }
    bool getMergeGroupRuns() const { return mergeGroupRuns; }
    int32_t getPlayingCount(int32_t key) const;
    int32_t getKeyGroup(int32_t key) const;
    int32_t getKeyMark(int32_t key) const;
    int32_t getSelectedVelocity() const { return selectedVelocity; }
    double getWhiteKeyWidth() const { return whiteKeyWidth; }
    int32_t getWhiteKeyHeight() const { return whiteKeyHeight; }
    int32_t getBlackKeyWidth() const { return blackKeyWidth; }
    int32_t getBlackKeyHeight() const { return blackKeyHeight; }
    VstSampler* getSampler() const { return sampler; }
    // The text of a mark at the current zoom ("k3", "kr" ...); "" for 0.
    void formatKeyMark(int32_t mark, char* text, int32_t size) const;

private:
    // The bitmap row of the zoom and the key metrics taken from it.
    void chooseBitmaps();
    void useBitmapRow(int32_t row);
    void drawOctaves(CDrawContext* context);
    void drawKeyOverlay(CDrawContext* context);
    // The modal loops of a click: glide over the keys, velocity sweep,
    // chromatic run.
    void glide(CDrawContext* context, int32_t key, int32_t velocity, int32_t buttons);
    void sweepVelocities(int32_t key, int32_t buttons);
    void runKeys(int32_t key, int32_t velocity, int32_t buttons);

    double whiteKeyWidth = 0.0;
    int32_t whiteKeyHeight = 0;
    int32_t blackKeyHeight = 0;
    int32_t blackKeyWidth = 0;
    VstSampler* sampler;  // not owned
    CRgbaColor groupColour1 = kDefaultGroupColour1;
    CRgbaColor groupColour2 = kDefaultGroupColour2;
    CmRef<CBitmap> bitmaps[kBitmapCount];
    CBitmap* octaveBitmap = nullptr;
    CBitmap* pressedWhiteBitmap = nullptr;
    CBitmap* pressedBlackBitmap = nullptr;
    std::atomic<int32_t> playingCount[kKeyCount];
    int32_t selectedKey = -1;
    int32_t selectedVelocity = 127;
    int8_t keyMark[kKeyCount] = {};
    int32_t keyGroup[kKeyCount] = {};
    FTypes::String tooltipText;
    bool mergeGroupRuns = true;
};
