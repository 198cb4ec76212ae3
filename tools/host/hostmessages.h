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

// The meaning of an instrument status: "the value was not accepted", ...
std::string statusWords(int32_t status);

enum class ContentKind
{
    kBank,     // --bank: a bank file (.fxb)
    kProgram,  // --program: a program file (.fxp)
    kRegions,  // --regions: a region document (XML)
};

// Why the file at path (absolute) cannot be the content of that kind, looked
// at before the instrument reads it: "no such file", "is a folder", "not a
// program file (.fxp): it is a bank; give it with --bank", ...; empty when
// it looks right.
std::string contentFileProblem(const std::string& path, ContentKind kind);

// What to say when the instrument refused a file that looked right.
std::string contentRefusal(ContentKind kind);

// Why the engine cannot open the sample file at path, in the words both
// tools use: "sample file not found", "is a folder", "is empty", "not a
// sample file (WAVE, AIFF or AIFC)" (another kind of file, a device or a
// FIFO, which is not opened), a WAVE or AIFF-C file whose encoding it does
// not play ("its encoding IMA-ADPCM is not supported: ..."); "cannot open
// the sample file" otherwise.
std::string unopenedSampleReason(const std::string& path);

// What is said of a WAVE or AIFF sample file that the engine opened but that
// plays nothing or only in part.
struct SampleFileFault
{
    // Nothing of it can play: its header gives the sample rate 0 ("the
    // sample rate in its header is 0 Hz: ..."), or it holds no whole frame
    // (kNoSoundWords). Empty otherwise.
    std::string error;
    // Its sound data is shorter than its header says: what is there plays,
    // then silence ("the sample file is cut short: ..."). Empty otherwise.
    std::string warning;
};
inline constexpr const char* kNoSoundWords = "the sample file holds no sound";

// The fault of the sample file at path, read from its header and the
// length of its sound data; none for a file of any other kind.
SampleFileFault sampleFileFault(const std::string& path);
