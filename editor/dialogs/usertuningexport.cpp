/*
 * Builds the whole tuning table as text in memory, then hands it to the safe save as one write, so
 * the formatting also works without a file.
 */
#include "editor/dialogs/usertuningexport.h"

#include <cstdio>

#include "base/streams/fstream.h"
#include "io/filesystem/fsafesave.h"

std::string formatUserTuningText(const double cents[128])
{
    std::string text = "static double userTuningTab[128] =\r";
    text += "{ // C   C#  D   D#  E   F   F#  G   G#  A   A#  B\r";
    char number[32];
    for (int32_t key = 0; key < 128; ++key)
    {
        // Runs before the key itself is written, so key 12 closes the first line with C-2-B-2 (12
        // / 12 - 3). The last line, keys 120 to 127, gets no octave comment.
        if (key != 0 && key % 12 == 0)
        {
            // The comment names the octave of the line just finished.
            std::snprintf(number, sizeof number, "\t// C%d-B%d\r", key / 12 - 3, key / 12 - 3);
            text += number;
        }
        // The cast truncates toward zero, as the values are shown.
        std::snprintf(number, sizeof number, key < 127 ? "%d, " : "%d", int32_t(cents[key]));
        text += number;
    }
    text += "\r};";
    return text;
}

bool saveUserTuningText(FPath& target, const double cents[128])
{
    const std::string text = formatUserTuningText(cents);
    // A short write returns false and so counts as a failed one.
    return FSafeSave::saveSafely(target, [&text](FStream& stream)
                                 { return stream.write(text.data(), int64_t(text.size())) == int64_t(text.size()); });
}
