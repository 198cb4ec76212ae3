/*
 * Draws a waveform behind the envelopes by turning the editor's zoom and scroll position into what
 * the peak cache takes: frames per pixel and an offset in pixels.
 */
#include "editor/envelope/wavemultimpeeditor.h"

#include <cmath>

#include "editor/wave/wavepeakcache.h"
#include "plugin/adapters/cdrawcontext.h"

WaveMultiMPEEditor::WaveMultiMPEEditor(const CRect& rect, CControlListener* listener, int32_t tag,
                                       int32_t envelopeCount, CBitmap* background, int32_t style)
    : MultiMPEEditor(rect, listener, tag, envelopeCount, background, style)
{
}

WaveMultiMPEEditor::~WaveMultiMPEEditor() = default;

void WaveMultiMPEEditor::drawBehind(CDrawContext* context)
{
    if (!envelope || !waveCache || !waveCache->isValid() || !context->getDevice())
        return;
    const double pixelsPerUnit = getPixelsPerUnit();
    // The negated test turns away NaN as well as zero and negative scales, before the division
    // below.
    if (!(pixelsPerUnit > 0.0))
        return;
    // At 100 pixels per unit and 44100 frames per second, a pixel covers 10 * 44100 / 100 = 4410
    // frames.
    const double framesPerPixel = kSecondsPerUnit * double(waveCache->getSampleRate()) / pixelsPerUnit;
    const int32_t startOffset = int32_t(std::lround(offset * pixelsPerUnit));
    // The cache's segment batch draws with an antialiasing copy of this pen.
    context->setFrameColor(kWaveColour);
    context->setLineWidth(1);
    waveCache->draw(context, at(getTimeArea()), startOffset, framesPerPixel);
}
