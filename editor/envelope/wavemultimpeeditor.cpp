#include "editor/envelope/wavemultimpeeditor.h"

#include <cmath>

#include "editor/wave/wavepeakcache.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/drawing/upen.h"
#include "plugin/adapters/cdrawcontext.h"

namespace
{

// Sets the device pen's antialiasing and answers the state it had.
bool waveEditorAntialias(CDrawContext* context, bool on)
{
    UPen& pen = context->getDevice()->getPen();
    const bool was = pen.isAntialiased();
    UPen copy = UPen::UPenCopy(pen);
    copy.setAntialiased(on);
    context->getDevice()->setPen(copy);
    return was;
}

}  // namespace

WaveMultiMPEEditor::WaveMultiMPEEditor(const CRect& rect, CControlListener* listener, int32_t tag,
                                       int32_t envelopeCount, CBitmap* background, int32_t style)
    : MultiMPEEditor(rect, listener, tag, envelopeCount, background, style)
{
}

WaveMultiMPEEditor::~WaveMultiMPEEditor() = default;

void WaveMultiMPEEditor::paintBackground(CDrawContext* context)
{
    MultiMPEEditor::paintBackground(context);
    if (!envelope || !waveCache || !waveCache->isValid() || !context->getDevice())
        return;
    const double pixelsPerUnit = getPixelsPerUnit();
    if (!(pixelsPerUnit > 0.0))
        return;
    const double framesPerPixel = kSecondsPerUnit * double(waveCache->getSampleRate()) / pixelsPerUnit;
    const int32_t startOffset = int32_t(std::lround(offset * pixelsPerUnit));
    context->setFrameColor(kWaveColour);
    context->setLineWidth(1);
    const bool was = waveEditorAntialias(context, true);
    waveCache->draw(context, at(getTimeArea()), startOffset, framesPerPixel);
    waveEditorAntialias(context, was);
}
