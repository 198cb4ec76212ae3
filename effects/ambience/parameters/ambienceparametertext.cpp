/*
 * Converts between normalised parameter values, their display and the text a user types. display
 * and normalised each switch over the parameter index and go through the shared curves, so a scale
 * changed in one has to be checked in the other. valueFromText tries the text as a number first
 * and only then as a switch word; normalised may hand it values outside the range or NaN, which it
 * clamps or refuses. The write helpers rely on a buffer with room for kMaxDisplayLength characters
 * and the zero.
 */
#include "effects/ambience/parameters/ambienceparametertext.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "effects/ambience/parameters/ambiencemappings.h"

namespace
{

using P = AmbienceParameterText;
namespace maps = ambiencemappings;

// Indexed by Parameter, so the rows must keep the order of the enum. A row left out would still
// compile, with a null pointer at the end.
constexpr const char* kNames[P::kParameterCount] = {
    "Mix",
    "Time",
    "Low X-Over Freq",
    "Low Time Mult",
    "High X-Over Freq",
    "High Time Mult",
    "Room Size",
    "Efficiency/Cpu",
    "Width",
    "Pre-delay",
    "Lowshelf Freq",
    "Lowshelf Gain",
    "Highshelf Freq",
    "Highshelf Gain",
    "Seed/Variation",
    "Hold",
    "Gating Amount",
    "Gating Attack Time",
    "Gating Release Time",
    "Diffusion",
    "Surround Balance",
    "Surround Distance",
    "Surround Rotate",
    "Full Quality In Export",
};

// Time's unit is " ms" or " s"; these are the others.
constexpr const char* kUnits[P::kParameterCount] = {
    "%",  nullptr, "Hz", "%", "Hz", "%",   " m3", "%", "%", " ms", "Hz", "dB",
    "Hz", "dB",    "",   "",  "",   " ms", " ms", "%", "",  "",    "",   "",
};

// trunc(v + 0.5), held inside the int range: the nearest integer for the
// values of 0 ... 1 and their engineering units.
int32_t nint(double v)
{
    // The clamp comes before the cast because converting a double outside the int range is
    // undefined. Below zero the result is not the nearest integer: -1.2 becomes trunc(-0.7), which
    // is 0.
    return static_cast<int32_t>(std::trunc(std::clamp(v + 0.5, -2147483648.0, 2147483647.0)));
}

// Time in whole milliseconds as it shows.
int32_t shownTimeMs(float x)
{
    // unit and display both decide between milliseconds and seconds on this rounded number, so
    // they agree at the border: 999.6 ms rounds to 1000 and shows as 1.00 with " s".
    return nint(std::fabs(maps::timeMs.map(x)));
}

void writeText(char* text, const char* source)
{
    std::memcpy(text, source, std::strlen(source) + 1);
}

// "%i" of v.
void writeInteger(char* text, int32_t v)
{
    // to_chars writes no terminating zero, so it is added below. The longest int32_t, -2147483648,
    // takes 11 characters, so the conversion cannot run out of room.
    const auto result = std::to_chars(text, text + P::kMaxDisplayLength, v);
    *result.ptr = '\0';
}

// "%.<digits>f" of v in the "C" locale; "nan" or "inf" for values that are
// no number, like the C library.
void writeFixed(char* text, double v, int digits)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), v, std::chars_format::fixed, digits);
    // A number too long for the buffer makes to_chars fail and gives an empty text; a longer one
    // that fits is cut to 15 characters.
    const auto length =
        result.ec == std::errc() ? std::min<std::ptrdiff_t>(result.ptr - buffer, P::kMaxDisplayLength) : 0;
    std::memcpy(text, buffer, static_cast<size_t>(length));
    text[length] = '\0';
}

// 20 and 21: -100 ... 100 around the centre "<C>".
void writeBalance(char* text, float x)
{
    // Rounding before 100 is taken off keeps the argument of nint at 0 or above, where it goes to
    // the nearest integer. x = 0.25 gives 50 and shows as -50.
    const int32_t a = nint(200.0 * x);
    if (a == 100)
        writeText(text, "<C>");
    else
        writeInteger(text, a - 100);
}

// Only text is folded to lower case, and only A to Z, so word must be given in lower case.
bool equalIgnoringCase(const char* text, const char* word)
{
    for (; *text != '\0' && *word != '\0'; ++text, ++word)
    {
        const char c = (*text >= 'A' && *text <= 'Z') ? static_cast<char>(*text - 'A' + 'a') : *text;
        if (c != *word)
            return false;
    }
    // Equal only when both ended together: "one" against "on" stops at 'e' and the zero, and
    // differs.
    return *text == *word;
}

// 1 for on, 0 for off, -1 for any other text.
int switchState(const char* text)
{
    if (text[0] == 'Y' || text[0] == 'y' || equalIgnoringCase(text, "on") || equalIgnoringCase(text, "true"))
        return 1;
    if (text[0] == 'N' || text[0] == 'n' || equalIgnoringCase(text, "off") || equalIgnoringCase(text, "false"))
        return 0;
    return -1;
}

// Reads a number as "%f" does (leading white space, sign, decimal or
// hexadecimal digits, "inf", "nan"), in the "C" locale.
bool scanNumber(const char* text, float& v)
{
    // Made once at the first call and kept for the life of the process. Plain strtof would follow
    // the host's locale, and one with a decimal comma would stop at the point in "1.5".
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (cLocale == static_cast<locale_t>(nullptr))
        return false;
    char* end = nullptr;
    v = strtof_l(text, &end, cLocale);
    // end stays at text when no number was found. What follows a number is ignored, so "40 Hz"
    // reads as 40.
    return end != text;
}

// The normalised value of number v typed for a parameter; may lie outside
// 0 ... 1, or be no number when v has no place on the curve.
float normalised(int32_t index, float v, const char* text)
{
    switch (index)
    {
        case P::kMix:
        case P::kEfficiency:
        case P::kWidth:
        case P::kDiffusion:
        case P::kSurroundBalance:
        case P::kSurroundDistance:
        case P::kSurroundRotate:
            return v / 100.0f;
        case P::kTime:
        {
            // Seconds when the text looks like seconds or the number is too
            // small to be milliseconds.
            const bool seconds = std::strpbrk(text, ".,s") != nullptr || v < 100.0f;
            // "1.5" becomes 1500 ms, x about 0.511; "250" stays 250 ms; "12" is below 100 and
            // becomes 12000 ms.
            return maps::timeMs.unmap(std::fabs(seconds ? v * 1000.0f : v));
        }
        case P::kLowCrossover:
            return maps::lowCrossoverHz.unmap(v);
        case P::kHighCrossover:
            return maps::highCrossoverHz.unmap(v);
        case P::kLowTimeMult:
        case P::kHighTimeMult:
            // The factor is typed as a percentage: 100 means factor 1, x about 0.624. A minus sign
            // is dropped.
            return maps::timeMultiplier.unmap(std::fabs(v) / 100.0f);
        case P::kRoomSize:
            // Inverse of the 230 x + 20 in display: 135 gives 0.5.
            return (v - 20.0f) / 230.0f;
        case P::kPredelay:
            return maps::predelayMs.unmap(v);
        case P::kLowShelfFreq:
            return maps::lowShelfHz.unmap(v);
        case P::kHighShelfFreq:
            return maps::highShelfHz.unmap(v);
        case P::kLowShelfGain:
        case P::kHighShelfGain:
            return maps::shelfGainDb.unmap(v);
        case P::kSeed:
            // The seed is shown and typed as 0 ... 1000, not as the large number maps::seed
            // produces: 250 gives 0.25.
            return v / 1000.0f;
        case P::kHold:
        case P::kFullQualityInExport:
            return v;
        case P::kGatingAmount:
            // 25 percent is 0.25 on the squared curve, so x is its root, 0.5.
            return maps::gatingAmount.unmap(v / 100.0f);
        case P::kGatingAttack:
            return maps::gatingAttackMs.unmap(v);
        case P::kGatingRelease:
            return maps::gatingReleaseMs.unmap(v);
        default:
            return std::nanf("");
    }
}

}  // namespace

const char* AmbienceParameterText::name(int32_t index)
{
    return isParameter(index) ? kNames[index] : "no name";
}

const char* AmbienceParameterText::unit(int32_t index, float x)
{
    if (!isParameter(index))
        return "%";
    // Has to come before the table lookup, since kUnits holds a null pointer for Time.
    if (index == kTime)
        return shownTimeMs(x) < 1000 ? " ms" : " s";
    return kUnits[index];
}

bool AmbienceParameterText::display(int32_t index, float x, char* text)
{
    switch (index)
    {
        case kMix:
        case kEfficiency:
        case kWidth:
        case kDiffusion:
            writeInteger(text, nint(100.0 * x));
            return true;
        case kTime:
        {
            const int32_t t = shownTimeMs(x);
            if (t < 1000)
                writeInteger(text, t);
            else
                writeFixed(text, t / 1000.0, 2);
            return true;
        }
        case kLowCrossover:
            writeInteger(text, nint(maps::lowCrossoverHz.map(x)));
            return true;
        case kHighCrossover:
            writeInteger(text, nint(maps::highCrossoverHz.map(x)));
            return true;
        case kLowTimeMult:
        case kHighTimeMult:
            writeInteger(text, nint(100.0 * maps::timeMultiplier.map(x)));
            return true;
        case kRoomSize:
            writeInteger(text, nint(230.0 * x + 20.0));
            return true;
        case kPredelay:
            writeInteger(text, nint(maps::predelayMs.map(x)));
            return true;
        case kLowShelfFreq:
            writeInteger(text, nint(maps::lowShelfHz.map(x)));
            return true;
        case kHighShelfFreq:
            writeInteger(text, nint(maps::highShelfHz.map(x)));
            return true;
        case kLowShelfGain:
        case kHighShelfGain:
            writeFixed(text, maps::shelfGainDb.map(x), 1);
            return true;
        case kSeed:
            writeInteger(text, nint(1000.0 * x));
            return true;
        case kGatingAmount:
            writeInteger(text, nint(100.0 * maps::gatingAmount.map(x)));
            return true;
        case kGatingAttack:
            // The followers hold at least 0.0001 ms.
            writeInteger(text, nint(std::max(maps::gatingAttackMs.map(x), 0.0001f)));
            return true;
        case kGatingRelease:
            writeInteger(text, nint(std::max(maps::gatingReleaseMs.map(x), 0.0001f)));
            return true;
        case kSurroundBalance:
        case kSurroundDistance:
            writeBalance(text, x);
            return true;
        case kHold:
        case kSurroundRotate:
        case kFullQualityInExport:
            writeText(text, x >= 0.5f ? "on" : "off");
            return true;
        default:
            return false;
    }
}

bool AmbienceParameterText::valueFromText(int32_t index, const char* text, float& x)
{
    float v = 0.0f;
    // "nan" does scan as a number, so it is turned away here and goes on to the switch words,
    // where its first letter means off for Hold.
    if (scanNumber(text, v) && !std::isnan(v))
    {
        if (!isParameter(index))
            return false;
        const float value = normalised(index, v, text);
        // Tested before the clamp, which would let NaN through. -5 Hz has no logarithm and is
        // refused, while 0 Hz gives minus infinity and is clamped to 0.
        if (std::isnan(value))
            return false;
        x = std::clamp(value, 0.0f, 1.0f);
        return true;
    }
    const int state = switchState(text);
    // Words set Hold alone; Full Quality In Export needs a number such as 0 or 1. x is left
    // untouched on every false return.
    if (state < 0 || index != kHold)
        return false;
    x = static_cast<float>(state);
    return true;
}
