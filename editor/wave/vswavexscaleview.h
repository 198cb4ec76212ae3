#pragma once
// VsWaveXScaleView: the time ruler of the wave-loop page, above or below the
// waveform. It counts seconds from the zone's start offset over the frames
// the waveform view shows: tenths when there are more than 50 pixels per
// second, whole seconds otherwise, minutes and seconds past one minute on
// the whole-second ruler, and negative seconds before the start offset.
// Ticks closer than 15 pixels to the last one drawn are left out, so a long
// file at low zoom does not draw a tick per second. It takes no mouse input.
//
// GUI thread only.

#include <cstdint>

#include "plugin/adapters/ccontrol.h"
#include "plugin/adapters/crgbacolor.h"

class CDrawContext;
class IController;

class VsWaveXScaleView : public CControl
{
public:
    static constexpr float kFineMinimumPixelsPerSecond = 50.0f;
    static constexpr int32_t kMinimumTickSpacing = 15;

    // The controller is not kept.
    VsWaveXScaleView(const CRect& rect, IController* controller, CBitmap* background);
    ~VsWaveXScaleView() override;

    void drawWithContext(CDrawContext* context) override;

    // Set by the page; each marks the ruler dirty: the frames the waveform
    // view shows, time 0 (the zone's start offset) and the frames per
    // second.
    void setVisible(int32_t first, int32_t end)
    {
        visibleFirst = first;
        visibleEnd = end;
        markDirty(true);
    }
    void setSampleStart(int32_t frame)
    {
        sampleStart = frame;
        markDirty(true);
    }
    void setSampleRate(float rate)
    {
        sampleRate = rate;
        markDirty(true);
    }

    // The label of a whole second on the whole-second ruler: "%d" up to 60,
    // then minutes, a colon and two-digit seconds ("1:01").
    static void secondsLabel(int32_t seconds, char* text, int32_t size);

private:
    void drawTick(CDrawContext* context, int32_t x, int32_t length, const char* label);

    int32_t visibleFirst = 0;
    int32_t visibleEnd = 0;
    int32_t sampleStart = 0;
    float sampleRate = 44100.0f;
    CRgbaColor backgroundColor{0, 0, 0, 255};
    CRgbaColor scaleColor{90, 197, 234, 255};
};
