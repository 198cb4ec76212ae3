#pragma once
// PianoContentWriter: turns the preset a SoundFontReader resolved into the
// piano's content: per model one content archive
// "<OUTDIR>/Orvelune Content/<name>.zov" holding archive.xml (the model's
// identifier), the licence notice, the samples (each stereo pair one 16-bit
// stereo file, a lone sample a mono file, its loop in the file) and the four
// character programs, whose zones point at the samples by archive URL (the
// layout of the current content version, pianomodels.h).
// The notice is also written as "<OUTDIR>/Sound Font License.txt" for the
// bundle's resources. The same input gives the same bytes. OUTDIR (whose
// own folder the caller checked) and its content folder are made when
// missing; the notice and the archives are
// made in a staging folder inside OUTDIR and then written as every output
// of the command-line tools (outputfile.h): a link has its target written,
// an existing file keeps its permissions, one the user protected is refused.

#include <string>
#include <utility>
#include <vector>

class SoundFontReader;

class PianoContentWriter
{
public:
    static constexpr const char* kLicenseFileName = "Sound Font License.txt";

    // False with the message in getError; what was half made is removed,
    // and an output is either written whole or left as it was. outDir is
    // absolute; the message names it, and what lies in it, as shownOutDir
    // (the folder as the user typed it; outDir when empty).
    bool write(const SoundFontReader& font, const std::string& outDir, const std::string& shownOutDir = {});
    const std::string& getError() const { return error; }

    // The whole conversion of the content tool: reads bank 0, program 0 of
    // file and writes the content into outDir, both as the user typed them
    // (and as the messages name them). The exit status: 0 done, 1 refused
    // (the message on standard error, nothing written).
    static int convert(const char* file, const char* outDir);

private:
    // Writes each staged file (first) to its output (second); false with
    // the error set when one of them cannot be written.
    bool placeOutputs(const std::vector<std::pair<std::string, std::string>>& outputs);
    // A path in the output folder as messages name it: below the folder as
    // the user typed it.
    std::string shown(const std::string& path) const;

    std::string error;
    std::string outDir;
    std::string shownOutDir;
};
