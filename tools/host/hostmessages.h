#pragma once
// The words of orvelune-host's messages: the reason a file cannot be read,
// what an instrument's status means, and what is wrong with a content file
// given on the command line. Every message names the problem in words; a
// status number appears only beside its meaning, for one the host does not
// know.

#include <cstdint>
#include <string>

// "no such file", "permission denied", ... for an errno value.
std::string reasonOfError(int number);

// What an item that is neither a regular file nor a folder is, by its mode
// (as stat gives it): "is a FIFO, not a regular file", "is a device, ...",
// "is a socket, ...". The tools do not open such an input: a FIFO waits for
// its writer, and a file is read as a whole.
std::string notARegularFileWords(unsigned mode);

// The meaning of an instrument status: "the value was not accepted", ...
std::string statusWords(int32_t status);

enum class ContentKind
{
    kBank,     // --bank: a bank file (.fxb)
    kProgram,  // --program: a program file (.fxp)
    kRegions,  // --regions: a region document (XML)
};

// Why the file at path (absolute) cannot be the content of that kind, looked
// at before the instrument reads it: "no such file", "is a folder", "is a
// FIFO, not a regular file" (not opened), "not a program file (.fxp) but a
// piano bank: give it with --bank", ...; empty when it looks right.
std::string contentFileProblem(const std::string& path, ContentKind kind);

// What to say when the instrument refused a file that looked right.
std::string contentRefusal(ContentKind kind);

// The highest sample rate, in Hz, of a sample file that the tools let the
// engine play: twice the host's highest output rate. The engine takes any
// rate (the kernels limit how far a voice reads per output frame), but a
// header rate above this is a damaged field, not a recording.
inline constexpr uint32_t kHighestSampleRate = 768000;

// Why the engine cannot open the sample file at path, in the words both
// tools use: "sample file not found", "is a folder", "is a FIFO, not a
// regular file" (as notARegularFileWords says a FIFO or a device, which the
// engine does not open), "is empty", "not a sample file (WAVE, AIFF or
// AIFC)" (another kind of file), a WAVE or AIFF-C file whose encoding it does
// not play ("its encoding IMA-ADPCM is not supported: ...", also for the
// sub-format of an extensible WAVE file), a header whose channels, sample
// size, frame size or rate the engine does not play (as SampleFileFault
// says them), a file cut short before its format or sound data ("the sample
// file is cut short: its header is not whole"); "cannot open the sample
// file" otherwise.
std::string unopenedSampleReason(const std::string& path);

// What is said of a WAVE or AIFF sample file that the engine opened but that
// plays nothing or only in part.
struct SampleFileFault
{
    // Nothing of it can play: its header gives the sample rate 0 ("the
    // sample rate in its header is 0 Hz: ..."), a rate outside 1 to
    // kHighestSampleRate ("... is 4294967295 Hz: the engine plays 1 to
    // 768000 Hz"), another number of channels than one or two ("the sample
    // has 6 channels: the engine plays one or two"), or it holds no whole
    // frame (kNoSoundWords). Empty otherwise.
    std::string error;
    // Its sound data is shorter than its header says: what is there plays,
    // then silence ("the sample file is cut short: ..."). Empty otherwise.
    std::string warning;
};
inline constexpr const char* kNoSoundWords = "the sample file holds no sound";

// The fault of the sample file at path, read from its header and the
// length of its sound data; none for a file of any other kind.
SampleFileFault sampleFileFault(const std::string& path);
