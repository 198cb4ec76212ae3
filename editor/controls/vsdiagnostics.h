#pragma once
// VsDiagnostics: a monitoring panel of the disk streaming. It lists the
// streams playing now (at most 63 rows: the row number and the note of the
// voice that plays it, the file name and how full its buffer is) under a
// header whose bar jumps to half the bar width after a buffer underrun
// ("dropout") and shrinks by 5/1000 of it per redraw; the background is red
// on the draw after a dropout was found. It redraws itself on every second
// idle pass (the alternation is shared by all instances); a click hides or
// shows its contents.
//
// The streamer's words, accessor states and positions are read without
// locks while the streaming and audio threads change them (the numbers may
// be one refill behind); the dropout flag is taken with one exchange, so a
// dropout reported during a draw shows on the next one.
//
// GUI thread only, except that the streamer may be written from any thread.

#include <atomic>
#include <cstdint>

#include "editor/controls/ceditor.h"

class AFileStreamer;
class AFsAccessor;

class VsDiagnostics : public CEditor
{
public:
    static constexpr int32_t kMaxRows = 63;
    static constexpr int32_t kDropoutHold = 500;
    static constexpr int32_t kHoldDecay = 5;

    // Registers with the platform controller's idle pass when there is one.
    VsDiagnostics(const CRect& rect, int32_t tag, CControlListener* listener, VstSampler* sampler);
    ~VsDiagnostics() override;

    // "Idle": the redraw on every second pass; 1. Others as a classic view.
    int32_t handleMessage(FMessage* message) override;
    // Toggles hidden.
    void handleMouseDown(CDrawContext* context, UPoint& where) override;
    void drawWithContext(CDrawContext* context) override;

    // The streamer shown: the sampler's unless one is set here.
    void setStreamer(AFileStreamer* source) { streamer = source; }
    AFileStreamer* getStreamer() const;

    bool isHidden() const { return hidden; }
    bool hasDropout() const { return dropout; }
    int32_t getHold() const { return hold.load(); }
    // The stream rows the last draw listed.
    int32_t getRowCount() const { return rowCount; }
    static int32_t getIdleCounter() { return idleCounter.load(); }

protected:
    struct StreamVoice
    {
        bool found = false;
        int32_t key = 0;
        bool rendered = false;
    };
    // The voice that reads through the accessor, from the sampler's playing
    // voices.
    virtual StreamVoice findVoice(AFsAccessor* accessor);
    // The frames one buffer of the accessor's stream holds; 0 when unknown
    // (no bar is drawn then).
    virtual int64_t bufferFrames(AFsAccessor* accessor);

private:
    static std::atomic<int32_t> idleCounter;

    AFileStreamer* streamer = nullptr;  // not owned
    std::atomic<int32_t> hold{0};
    bool dropout = false;
    bool hidden = false;
    int32_t rowCount = 0;
};
