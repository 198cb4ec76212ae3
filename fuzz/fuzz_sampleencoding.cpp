// fuzz-links: orv_core
// fuzz-sources: tools/host/hostmessages.cpp
// The tools' reading of the files a user names, in hostmessages: a sample
// file the instrument could not open (the WAVE, AIFF or AIFF-C header and
// chunks up to the format and sound data chunks: the encoding, an extensible
// file's sub-format, channels, sample size and rate), one it opened (its
// rate, channels, sound data and their length), and a bank or program
// file's header and length. The input is written to a file of its own first.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/host/hostmessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char name[] = "/tmp/fuzz_sampleencodingXXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0)
        return 0;
    const bool written = size == 0 || ::write(fd, data, size) == ssize_t(size);
    ::close(fd);
    if (written)
    {
        (void)unopenedSampleReason(name);
        (void)sampleFileFault(name);
        (void)contentFileProblem(name, ContentKind::kBank);
        (void)contentFileProblem(name, ContentKind::kProgram);
    }
    ::unlink(name);
    return 0;
}
