#pragma once
// The shared measuring device: an off-screen device over a plain 500 x 100
// bitmap that measures text for code without a view (UFont's measure
// operations). The "UDrawDevice" start-up hook makes it and registers it as
// the font measurer; the shut-down hook releases it and disposes of the
// shared text converter. Measuring sets the font on the device, so its font
// is whatever was measured last.
//
// GUI thread only: measurements must not overlap.

class UOffscreen;

namespace UMeasuringDevice
{

// Makes the device (unless it exists) and registers the measurer. True.
bool startUp();
// Releases the device and its bitmap, withdraws the measurer and disposes
// of the text converter. True.
bool shutDown();
// The device, made on first use.
UOffscreen* get();

}  // namespace UMeasuringDevice
