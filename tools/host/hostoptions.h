#pragma once
// The command line of orvelune-host:
//
//     orvelune-host [options] INPUT.mid OUTPUT.wav
//
// parsed into HostOptions. Options take their value as the next argument or
// after '=' ("--rate 48000", "--rate=48000"); "--" ends the options.

#include <cstdint>
#include <string>

#include "tools/host/wavewriter.h"

struct HostOptions
{
    static constexpr uint32_t kDefaultRate = 44100;
    static constexpr uint32_t kMaxRate = 384000;
    static constexpr uint32_t kDefaultBlock = 512;
    static constexpr uint32_t kMaxBlock = 8192;
    static constexpr double kDefaultTail = 2.0;
    static constexpr double kMaxTail = 600.0;
    // --voices: the piano's voice count, the options page's "voice" (its
    // default 16 stays the piano's own when the option is not given).
    static constexpr int32_t kMinVoices = 8;
    static constexpr int32_t kMaxVoices = 128;

    std::string bundle;  // empty: the build tree's bundle
    uint32_t rate = kDefaultRate;
    uint32_t block = kDefaultBlock;
    std::string bank;
    std::string program;
    std::string regions;
    // --sound MODEL/CHARACTER: the piano's model (0-based here; 1 or 2 on
    // the command line) and character index; -1 keeps the instrument's.
    int32_t soundModel = -1;
    int32_t soundCharacter = -1;
    // --voices N: 0 keeps the piano's own voice count.
    int32_t voices = 0;
    WaveSampleFormat format = WaveSampleFormat::kPcm24;
    double tail = kDefaultTail;
    bool quiet = false;
    // --stats: after the render, one line with the most voices that
    // sounded at once (printed under --quiet too).
    bool stats = false;
    bool help = false;
    bool version = false;
    std::string input;
    std::string output;
};

// Fills options from argv; false with error set for a usage error (unknown
// option, missing or bad value, not exactly two files, options that
// contradict one another: --program with --regions, --sound or --voices with
// either, --voices with --bank but without --sound). --help and --version
// need no files.
bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

// The usage text, ending with a newline.
const char* hostUsage();

// path taken against the current folder when it is relative; an empty path
// stays empty.
std::string absolutePath(const std::string& path);
