#pragma once
// XFadeEnvelope: a curve over the MIDI range 0..127 of up to four points: a
// rising segment from point 0 to point 1 with the shape curveIn, a flat
// plateau at level y[1] up to point 2, and a falling segment to point 3 with
// the shape curveOut. Before point 0 the level is y[0], after point 3 y[3].
// Levels are 0..65535 (full scale). Shapes: 0 straight, positive starts
// slowly, negative starts fast.
//
// count (2 or 4, fixed at construction) limits what assign, isEqual and the
// binary form touch; the arrays always hold four points, and the table fills
// and the preset element use all four.
//
// Stored forms: one preset element of attributes "idx", "x0".."y3",
// "curveIn", "curveOut"; a binary record of version (int32 1), count x
// (position byte, level int16) and the two shapes (float bits as uint32),
// in the stream's byte order.

#include <cstdint>

#include "engine/presets/cpresetobject.h"

class VstFileStream;

class XFadeEnvelope : public CPresetObject
{
public:
    static constexpr int32_t kTableSize = 128;
    static constexpr int32_t kKindCount = 12;

    uint8_t x[4] = {};
    uint16_t y[4] = {};
    float curveIn = 0;
    float curveOut = 0;

    // Stores count (limited to 1..4) and resets to kind 0.
    explicit XFadeEnvelope(uint32_t count = 4);
    XFadeEnvelope(const XFadeEnvelope&) = default;
    XFadeEnvelope& operator=(const XFadeEnvelope&) = delete;

    uint32_t getCount() const { return count; }

    const char* getTypeName() const override { return "XFadeEnvelope"; }
    // Positions, levels and shapes from the attributes present; absent ones
    // keep their values, a position or level that is no number stores 0.
    bool restore(IPresetRestoreCallback* reader) override;
    // One element named by the type name, index 0.
    bool store(IPresetStoreCallback* writer) override;
    bool writeElement(IPresetStoreCallback* writer, const char* elementName, int32_t index) const;

    // Moves one point; a negative y keeps the level. With push the points
    // stay ordered (neighbours are pushed along) and setting point 1 or 2
    // with a level keeps the plateau flat. Positions of 128 and up store 127.
    virtual void setPoint(uint32_t index, int32_t x, int32_t y, bool push);
    // True; false on a null stream.
    virtual bool writeToStream(VstFileStream* stream) const;
    // False, with the curve unchanged, for a null stream or a record cut
    // short.
    virtual bool readFromStream(VstFileStream* stream);

    // The first count points (own count) and both shapes; count stays.
    void assign(const XFadeEnvelope& other);
    // Same count, shapes (a NaN is unequal to everything) and first count
    // points.
    bool isEqual(const XFadeEnvelope& other) const;
    // Level of the rising or falling segment at fraction t (0..1), rounded
    // half up; always between the segment's end levels.
    int32_t curveValue(bool rising, float t) const;
    // One of the built-in shapes 0..11; any other kind gives shape 11.
    void reset(int32_t kind);
    // The curve as one level per value 0..127; the byte table holds each
    // level shifted right by 9 (0..127).
    void fillLevelTable(uint16_t table[kTableSize]) const;
    void fillByteTable(uint8_t table[kTableSize]) const;

private:
    uint32_t count;

    template<typename T, int Shift>
    void fillTable(T* table) const;
};
