#pragma once
// MultiMPEEditor: an MPEEditor that shows up to two envelopes of one zone,
// one of them active. The inactive one is drawn behind, in grey and without
// handles; a right press (or control-click) makes the next one active. The
// active envelope's name shows at the top right.
//
// Envelopes belong to the owner. GUI thread only.

#include <cstdint>

#include "editor/envelope/mpeeditor.h"

class MultiMPEEditor : public MPEEditor
{
public:
    static constexpr int32_t kMaxEnvelopes = 2;
    static constexpr int32_t kNameSize = 50;

    // envelopeCount is limited to 1..2; envelope 1 starts active.
    MultiMPEEditor(const CRect& rect, CControlListener* listener, int32_t tag, int32_t envelopeCount,
                   CBitmap* background, int32_t style);
    ~MultiMPEEditor() override;

    void handleMouseDown(CDrawContext* context, UPoint& where) override;
    // Hidden handles (style kHandlesOnFocus) go with the focus.
    void onLostFocus() override;
    int32_t getPointCount() const override;
    const MPEColourSet& getColourSet() const override;

    // Envelope slot index with its name (at most 49 bytes kept); the shown
    // envelope follows when index is the active one.
    void assignEnvelope(int32_t index, MultiPointEnvelope* slotEnvelope, const char* name);
    MultiPointEnvelope* getEnvelopeAt(int32_t index) const;
    const char* getName(int32_t index) const;
    // Makes envelope index active and tells the parent "Select Envelope".
    void selectEnvelope(int32_t index);
    int32_t getActiveIndex() const { return active; }
    int32_t getEnvelopeCount() const { return count; }
    MPEColourSet& editInactiveColourSet() { return inactiveColours; }

protected:
    void paintBackground(CDrawContext* context) override;
    void drawEnvelopes(CDrawContext* context) override;
    void drawOverlay(CDrawContext* context) override;

private:
    char names[kMaxEnvelopes][kNameSize] = {};
    MultiPointEnvelope* envelopes[kMaxEnvelopes] = {};  // not owned
    MPEColourSet inactiveColours;
    int32_t count;
    int32_t active = 1;
};
