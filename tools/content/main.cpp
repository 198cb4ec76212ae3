// orvelune-content: writes the content the demo and the end-to-end tests
// play until the product brings its own: one program of one zone over every
// key and velocity on a sample file, saved by the engine as a bank file and,
// when asked, as a program file.
//
//     orvelune-content SAMPLE.wav BANK.fxb [PROGRAM.fxp]
//
// With --soundfont FILE OUTDIR it writes the piano's content archives made
// from a sound font instead (pianocontentwriter.h).
//
// Exit status 0 when every file was written, 1 otherwise, 2 for a usage
// error.

#include <cstdio>
#include <string>

#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/zones/vstsample.h"
#include "plugin/streams/vstpath.h"
#include "tools/content/pianocontentwriter.h"

namespace
{

// The engine without a host: made and taken down here.
class ContentSampler : public VstSampler
{
public:
    ContentSampler() : VstSampler(nullptr, 1, 0) { createEngine(); }
    ~ContentSampler() override { destroyEngine(); }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "--soundfont")
    {
        if (argc != 4)
        {
            std::fputs("usage: orvelune-content --soundfont FILE OUTDIR\n", stderr);
            return 2;
        }
        return PianoContentWriter::convert(argv[2], argv[3]);
    }
    if (argc < 3 || argc > 4)
    {
        std::fputs("usage: orvelune-content SAMPLE.wav BANK.fxb [PROGRAM.fxp]\n", stderr);
        return 2;
    }
    const VstPath sample(argv[1]);
    const VstPath bank(argv[2]);
    ContentSampler sampler;
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    VstSamplesPool* pool = sampler.getSamplesPool();
    if (!program || !pool)
    {
        std::fputs("orvelune-content: the engine has no program slot\n", stderr);
        return 1;
    }
    program->setName("Sine");
    VstSample* zone = pool->createSample(program);
    if (!zone)
    {
        std::fputs("orvelune-content: cannot make a zone\n", stderr);
        return 1;
    }
    zone->setSampleFile(&sample);
    zone->setRange(KeyVelocityRange(0, 127, 0, 127));
    program->addSample(zone);
    if (!sampler.saveBankFile(bank, nullptr))
    {
        std::fprintf(stderr, "orvelune-content: %s: cannot write the bank\n", argv[2]);
        return 1;
    }
    if (argc == 4 && !sampler.saveProgramFile(VstPath(argv[3]), program))
    {
        std::fprintf(stderr, "orvelune-content: %s: cannot write the program\n", argv[3]);
        return 1;
    }
    return 0;
}
