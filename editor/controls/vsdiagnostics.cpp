/*
 * Shows which streams a disk streamer is serving and how far each is filled ahead of its reader.
 * Idle messages ask for a redraw, and the drawing itself collects the data: it scans the
 * streamer's mask words for live accessors, takes the underrun flag, then draws a header and one
 * row for each accessor it kept. findVoice links an accessor to a playing voice for the note and
 * the colour. Because the flag is taken while drawing, dropout and hold advance once per draw that
 * has streams to show, not with time.
 */
#include "editor/controls/vsdiagnostics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/messaging/fmessage.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/streaming/afilestream.h"
#include "engine/streaming/afilestreamer.h"
#include "engine/streaming/afsaccessor.h"
#include "engine/streaming/afsstream.h"
#include "gui/shell/ucontroller.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/util/notenames.h"

std::atomic<int32_t> VsDiagnostics::idleCounter{0};

namespace
{

constexpr CRgbaColor kDiagnosticsText{255, 213, 100, 255};
constexpr int32_t kDiagnosticsNameWidth = 160;
constexpr int32_t kDiagnosticsBarMargin = 330;

// The last part of a path.
const char* diagnosticsFileName(const char* path)
{
    // The result points into the given path and lives no longer than it does. "a/b/kick.wav" gives
    // "kick.wav", and a name without a slash comes back whole.
    if (!path)
        return "";
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

VsDiagnostics::VsDiagnostics(const CRect& rect, int32_t tag, CControlListener* listener, VstSampler* sampler)
    : CEditor(rect, tag, sampler, listener)
{
    // The controller keeps a pointer to this panel from here on, so the destructor has to take it
    // out again.
    if (UController* controller = UController::get())
        controller->addIdleReceiver(this);
}

VsDiagnostics::~VsDiagnostics()
{
    if (UController* controller = UController::get())
        controller->removeIdleReceiver(this);
}

// A streamer set by hand goes first, then that of the sampler's pool. The result is null when
// neither exists, and the scan in drawWithContext then finds no streams.
AFileStreamer* VsDiagnostics::getStreamer() const
{
    if (streamer)
        return streamer;
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    return pool ? pool->getStreamer() : nullptr;
}

int32_t VsDiagnostics::handleMessage(FMessage* message)
{
    if (!message || !message->isName("Idle"))
        return CEditor::handleMessage(message);
    int32_t expected = 0;
    // The exchange succeeds when the counter is 0 and leaves 1, so this pass redraws; the next
    // finds 1, sets 0 and draws nothing.
    if (idleCounter.compare_exchange_strong(expected, 1))
    {
        invalidate();
        markDirty(true);
    }
    else
        idleCounter.store(0);
    return 1;
}

void VsDiagnostics::handleMouseDown(CDrawContext*, UPoint&)
{
    hidden = !hidden;
    invalidate();
    markDirty(true);
}

// Walks the list of active voices and stops at the first match. Voices of another type fail the
// cast and are passed over; without a sampler, voices or accessor the answer keeps found false.
VsDiagnostics::StreamVoice VsDiagnostics::findVoice(AFsAccessor* accessor)
{
    StreamVoice answer;
    VstSamplerVoices* voices = sampler ? sampler->getVoices() : nullptr;
    if (!voices || !accessor)
        return answer;
    for (Voice* voice = voices->activeHead; voice; voice = voice->next)
    {
        auto* samplerVoice = dynamic_cast<VstSamplerVoice*>(voice);
        if (samplerVoice && samplerVoice->accessor && samplerVoice->accessor->accessor == accessor)
        {
            answer.found = true;
            answer.key = samplerVoice->key;
            answer.rendered = (samplerVoice->voiceFlags.load() & VstSamplerVoice::kRendered) != 0;
            break;
        }
    }
    return answer;
}

int64_t VsDiagnostics::bufferFrames(AFsAccessor* accessor)
{
    // The source is loaded once, so the null check and the call use the same stream.
    AFileStream* stream = accessor ? accessor->source.load(std::memory_order_acquire) : nullptr;
    return stream ? stream->getFramesPerBuffer() : 0;
}

void VsDiagnostics::drawWithContext(CDrawContext* context)
{
    CEditor::drawWithContext(context);
    // The base class has drawn by now, so a hidden panel still shows what CEditor draws; rowCount
    // keeps its last value.
    if (hidden || !context)
        return;
    CRect r = rect;
    // This is the result of the previous draw, since the flag for this one is taken further down.
    context->setFillColor(dropout ? colorRed : colorBlack);
    context->fillRect(r);
    context->setFont(CDrawContext::kDefaultFontId, 12, 0);
    context->setFontColor(kDiagnosticsText);

    AFileStreamer* source = getStreamer();
    AFsAccessor* shown[kMaxRows] = {};
    int32_t count = 0;
    for (int32_t word = 0; source && word < AFileStreamer::kMaskWords; ++word)
    {
        const uint32_t bits = source->getMaskWord(word);
        for (int32_t bit = 0; bit < 32; ++bit)
        {
            if (!(bits & (1u << bit)))
                continue;
            // Each word holds 32 accessors, so bit 5 of word 2 is accessor 69. A set bit only
            // names a candidate; the states tested below decide whether it is listed.
            AFsAccessor* accessor = source->getAccessor(word * 32 + bit);
            if (!accessor || !accessor->active.load(std::memory_order_acquire) ||
                accessor->ended.load(std::memory_order_relaxed) || accessor->closing.load(std::memory_order_relaxed))
                continue;
            // The count runs on past the array, but only the first kMaxRows accessors are stored;
            // 70 streams give 63 rows.
            if (count < kMaxRows)
                shown[count] = accessor;
            ++count;
        }
    }
    if (count == 0)
    {
        // The header bar does not carry over from one spell of streaming to the next.
        hold.store(0);
        rowCount = 0;
        return;
    }
    rowCount = std::min(count, kMaxRows);
    const int32_t barWidth = r.width() - kDiagnosticsBarMargin;
    context->setFrameColor(colorBlue);
    context->moveTo(UPoint(r.left + kDiagnosticsNameWidth + barWidth, r.top));
    context->lineTo(UPoint(r.left + kDiagnosticsNameWidth + barWidth, r.bottom));
    r = CRect(r.left + 4, r.top + 4, r.right - 4, r.bottom - 4);
    // The height is shared by kMaxRows + 2 = 65 slots, one of them for the header, with 4 pixels
    // kept between rows. An inner height of 650 gives 10 - 4 = 6 pixels per row.
    const int32_t rowHeight = r.height() / (kMaxRows + 2) - 4;
    CRect row(r.left, r.top + 2, r.right, r.top + 2 + rowHeight);

    context->drawString("-", CRect(row.left, row.top, row.left + 10, row.bottom), 0, 0);
    context->drawString("ACTIVITY", CRect(row.left, row.top, row.left + kDiagnosticsNameWidth, row.bottom), 0, 0);
    // A failed exchange reloads held, so the loop retries with the present value. From 500 the bar
    // needs 100 draws to reach 0.
    int32_t held = hold.load();
    while (held > 0 && !hold.compare_exchange_weak(held, held - kHoldDecay))
    {
    }
    // One exchange: a dropout the audio thread reports after it is not lost.
    dropout = source->takeUnderrun();
    if (dropout)
    {
        // The exchange succeeds only at 0, so a dropout reported while the bar is still shrinking
        // does not start it again.
        int32_t none = 0;
        hold.compare_exchange_strong(none, kDropoutHold);
    }
    context->setFillColor(dropout ? colorRed : colorBlue);
    // A hold of 500 over a bar width of 300 gives 150 pixels.
    const int32_t headerBar = int32_t(float(std::max(hold.load(), 0)) / 1000.0f * float(barWidth));
    context->fillRect(
        CRect(row.left + kDiagnosticsNameWidth, row.top, row.left + kDiagnosticsNameWidth + headerBar, row.bottom));

    for (int32_t i = 0; i < rowCount; ++i)
    {
        // The row moves down before anything can skip the rest of the pass, so a stream without a
        // bar still takes up its line.
        row = CRect(row.left, row.bottom + 4, row.right, row.bottom + 4 + rowHeight);
        AFsAccessor* accessor = shown[i];
        const StreamVoice voice = findVoice(accessor);
        CRgbaColor colour = voice.rendered ? kDiagnosticsText : colorGreen;
        // Red overrides both other colours: no voice was found for the stream, or this draw took a
        // dropout, which turns all rows red.
        if (!voice.found || dropout)
            colour = colorRed;
        context->setFontColor(colour);
        char label[16];
        // Row numbers go up to 63, so this writes three characters and leaves 13 bytes of the
        // label for the note name and its end.
        std::snprintf(label, sizeof(label), "%2d ", int(i + 1));
        if (voice.found && voice.key != 0)
            formatNoteName(voice.key, label + std::strlen(label));
        context->drawString(label, CRect(row.left, row.top, row.left + 30, row.bottom), 0, 0);
        AFileStream* stream = accessor->source.load(std::memory_order_acquire);
        const char* path = stream ? stream->getPath().getString() : nullptr;
        context->drawString(diagnosticsFileName(path),
                            CRect(row.left, row.top, row.left + kDiagnosticsNameWidth, row.bottom), 0, 0);
        const int64_t frames = bufferFrames(accessor);
        if (frames <= 0)
            continue;
        const int64_t ahead = accessor->fillPosition.load(std::memory_order_relaxed) -
                              accessor->readPosition.load(std::memory_order_relaxed);
        // The two positions are loaded separately and may give a negative distance, which is drawn
        // as an empty bar. 3000 frames ahead in a buffer of 4000 give 225 of 300 pixels.
        const int32_t bar = int32_t(double(std::max<int64_t>(ahead, 0)) / double(frames) * double(barWidth));
        context->setFillColor(colour);
        context->fillRect(
            CRect(row.left + kDiagnosticsNameWidth, row.top, row.left + kDiagnosticsNameWidth + bar, row.bottom));
    }
}
