#pragma once
// WaveMultiMPEEditor: the sound page's envelope editor, a MultiMPEEditor
// that draws the selected zone's waveform in dark grey behind the envelope
// lines: over the loop region's band (so the band does not hide it) and
// under the grid, the lines and the markers; nothing while the envelope has
// no points. The waveform comes from a WavePeakCache that the page owns,
// fills and hands over (null: no waveform); the editor only reads it.
//
// The waveform lies on the envelope's time axis: the time area's left edge
// shows the editor's offset, and a pixel spans 10 s x the file's rate /
// pixels per unit frames (one unit is ten seconds). GUI thread only.

#include <cstdint>

#include "editor/envelope/multimpeeditor.h"

class WavePeakCache;

class WaveMultiMPEEditor : public MultiMPEEditor
{
public:
    static constexpr CRgbaColor kWaveColour{63, 63, 63, 255};
    static constexpr double kSecondsPerUnit = 10.0;

    WaveMultiMPEEditor(const CRect& rect, CControlListener* listener, int32_t tag, int32_t envelopeCount,
                       CBitmap* background, int32_t style);
    ~WaveMultiMPEEditor() override;

    void setWaveCache(const WavePeakCache* cache) { waveCache = cache; }
    const WavePeakCache* getWaveCache() const { return waveCache; }

protected:
    void drawBehind(CDrawContext* context) override;

private:
    const WavePeakCache* waveCache = nullptr;  // the page's
};
