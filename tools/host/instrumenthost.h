#pragma once
// InstrumentHost: renders a MIDI file through the Orvelune bundle into a
// WAVE file, the main job of orvelune-host.
//
// It loads the bundle folder's shared object, registers its instrument entry
// with the component registry and opens an instance; only plain C data
// crosses the entry (requests, formats, buffers, callbacks). It sets the
// output format and the most frames per render call, installs the three
// timing callbacks (answered from the MIDI file's tempo map at the block
// being rendered), initialises, and renders block by block, each block's
// MIDI events sent first with their offsets into it. The event list, the
// channel buffers and the file's conversion buffer are made before the first
// block.
//
// The instrument renders offline (process level 4): each block waits for
// the disk streamer, so the same input always gives the same bytes. Paths
// are taken against the current folder; the bundle folder is looked at
// first, and an input that is a FIFO or a device is refused unopened. A
// program whose sample files cannot be opened, or play nothing (a rate of 0
// or outside what the engine plays, channels other than one or two, no sound
// data), is not rendered.
//
// The WAVE file appears only when the whole render succeeded; an error, an
// error status from the instrument or a stop request leaves no new file and
// an existing one unchanged (see OutputFile for devices and FIFOs). The
// output "-" is standard output (whatever else would go there goes to
// standard error); an output that is one of the input files is refused, and
// so is "-" when standard output is one of them.
// Without a bank, program or region document the piano's content must be
// found (HostContent). Every message names the problem in words.

#include <csignal>
#include <cstdint>
#include <string>

#include "tools/host/hostoptions.h"

class UProgressHook;

enum class HostResult
{
    kDone,
    kFailed,       // error holds "<file>: <what>", one line per fault
    kInterrupted,  // the stop flag was raised
};

// Test hook: with this variable set to "1" the host has the instrument use
// its smallest disk-stream buffers.
inline constexpr const char* kMinimumStreamBuffersVariable = "ORVELUNE_HOST_MINIMUM_STREAM_BUFFERS";

// The output name that writes the WAVE file to standard output.
inline constexpr const char* kStandardOutputName = "-";

// The component the bundle's instrument entry is registered as.
inline constexpr const char* kInstrumentEntryName = "VstSamplerEditEntry";

// Renders options.input into options.output. progress (may be null) hears
// the frames rendered; stop is polled between blocks.
HostResult renderMidiFile(const HostOptions& options, const std::string& defaultBundle, UProgressHook* progress,
                          const volatile std::sig_atomic_t& stop, std::string& error);
