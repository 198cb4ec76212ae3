#pragma once

// A classic drawing context on a recording device: tests of classic views
// and controls see every drawing call they make.

#include "plugin/adapters/cdrawcontext.h"
#include "testsupport/drawing/recordingdrawdevice.h"

class RecordingDrawContext : public CDrawContext
{
public:
    explicit RecordingDrawContext(RecordingDrawDevice* recorder) { device = CmRef<UDrawDevice>::retain(recorder); }
};
