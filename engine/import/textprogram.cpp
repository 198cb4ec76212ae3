/*
 * Turns a comma-separated listing into sampler zones. readTextProgram checks the header, works out
 * the program name and the sample folder, and only then changes the patch; after that it calls
 * readTextProgramZone until that returns null. Records have no markers of their own: the field
 * readers share one stream position, so the fields must be read in exactly the file's order, and
 * one read too many or too few would shift all that follow. A new zone is in no table until the
 * loop in readTextProgram adds it.
 */
#include "engine/import/textprogram.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "engine/import/importnaming.h"
#include "engine/zones/ivstsamplestore.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "plugin/streams/vstfilestream.h"
#include "plugin/streams/vstpath.h"
#include "plugin/util/numericroutines.h"

namespace
{

constexpr const char* kHeaderWord = "vst samples";
// The field sizes must stay below kTextProgramScratchSize, since readTextField writes a terminator
// behind the last character it keeps.
constexpr int32_t kHeaderWordField = 128;
constexpr int32_t kHeaderField = 256;
constexpr int32_t kZoneNameField = 64;
constexpr int32_t kFileNameField = 128;
constexpr int32_t kMaxDigits = 10;
// A length above this (or none) plays the zone up to its current end.
constexpr int32_t kMaxLength = 1999999999;
constexpr float kMaxGain = 8.0f;
constexpr int32_t kDefaultPolyphony = 16;

bool isTextCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == ':' ||
           c == '\\';
}

// Opens the upper key to 127 before moving the lower one, so that low never lies above the upper
// key on the way, whatever range the zone had.
void setKeyRange(VstSample* zone, int32_t low, int32_t high)
{
    zone->setParameter(zoneparam::kNoteHigh, 1.0f);
    zone->setParameter(zoneparam::kNoteLow, rangeToNormalized(low, 0, 127));
    zone->setParameter(zoneparam::kNoteHigh, rangeToNormalized(high, 0, 127));
}

// Gains outside 0 < g < 8 count as 1.
float gainOrUnity(float gain)
{
    // A field that could not be read arrives as -1 and so counts as 1 too. A gain of 0 also
    // becomes 1 and does not silence the zone.
    return gain > 0.0f && gain < kMaxGain ? gain : 1.0f;
}

}  // namespace

bool readTextField(VstFileStream* stream, char* out, int32_t n)
{
    int32_t kept = 0;
    out[0] = '\0';
    char c = 0;
    while (kept < n)
    {
        if (!stream->readChar(&c))
        {
            out[kept] = '\0';
            return false;
        }
        if (c == ',')
            break;
        // Blanks and line breaks before the text are dropped while spaces inside it stay: a line
        // break, two spaces and "Kick 01," give "Kick 01".
        if (isTextCharacter(c) || (c == ' ' && kept > 0))
            out[kept++] = c;
    }
    out[kept] = '\0';
    return kept > 0;
}

int32_t readIntegerField(VstFileStream* stream)
{
    char digits[kMaxDigits + 1] = {};
    int32_t count = 0;
    char c = 0;
    for (;;)
    {
        if (!stream->readChar(&c))
            return -1;
        if (c == ',')
            break;
        if (c == '-')
            return -1;
        // Other characters are passed over, so the line break before a record's first field does
        // no harm; "1 2," reads as 12.
        if (c >= '0' && c <= '9')
        {
            if (count == kMaxDigits)
                return -1;
            digits[count++] = c;
        }
    }
    if (count == 0)
        return -1;
    // Ten digits can reach 9999999999, so the value is read in 64 bits; above 2147483647 the
    // result is -1.
    int64_t value = 0;
    std::from_chars(digits, digits + count, value);
    return value > INT32_MAX ? -1 : int32_t(value);
}

float readNumberField(VstFileStream* stream)
{
    char text[kMaxDigits + 1] = {};
    int32_t count = 0;
    char c = 0;
    for (;;)
    {
        if (!stream->readChar(&c))
            return -1.0f;
        if (c == ',')
            break;
        if (c == '-')
            return -1.0f;
        if ((c >= '0' && c <= '9') || c == '.')
        {
            if (count == kMaxDigits)
                return -1.0f;
            text[count++] = c;
        }
    }
    float value = -1.0f;
    // from_chars ignores the locale, so the decimal sign is a point everywhere. It stops at a
    // second point: "1.2.3" gives 1.2, and "." alone gives -1.
    const auto [end, error] = std::from_chars(text, text + count, value);
    if (error != std::errc() || end == text)
        return -1.0f;
    return value;
}

VstSample* readTextProgramZone(char* scratch, const char* folder, VstFileStream* stream, IVstSampleStore* store,
                               VstSamplerPatch* patch, int32_t* groupOut)
{
    // At the end of the file this read gives -1, which ends the list before any zone has been
    // created.
    const int32_t group = readIntegerField(stream);
    if (group < 1)
        return nullptr;
    if (groupOut)
        *groupOut = group - 1;
    const int32_t start = readIntegerField(stream);
    if (start < 0 || !store)
        return nullptr;
    VstSample* zone = store->createSample(patch);
    if (!zone)
        return nullptr;
    // Once the zone exists, a failing field has to leave through here, or the zone would stay in
    // the store without an owner's table holding it.
    auto reject = [&]() -> VstSample*
    {
        store->destroySample(zone);
        return nullptr;
    };

    double length = readIntegerField(stream);
    if (length <= 0 || length > kMaxLength)
        length = zone->getSampleEnd();
    zone->setSampleStart(start);
    // Added as double because start and length together can exceed the 32-bit range.
    zone->setSampleEnd(double(start) + length);
    zone->setLoopMode(0, VstSampleLoop::kPlayUntilEnd);
    zone->setOneShot(true);

    const int32_t root = readIntegerField(stream);
    if (root < 1 || root > 127)
        return reject();
    setKeyRange(zone, root, root);
    // Taken back from the zone, so the root equals the key the zone really holds after the
    // conversion to a parameter value.
    zone->rootKey = zone->lowKey;

    if (!readTextField(stream, scratch, kZoneNameField))
        return reject();
    // Has to happen before the next read, which overwrites scratch with the file name. Without a
    // sampler the name is read but not used.
    if (IVstSampler* sampler = patch ? patch->getSampler() : nullptr)
        importzone::renameZone(zone, sampler, scratch);
    if (!readTextField(stream, scratch, kFileNameField))
        return reject();
    const std::string file = std::string(folder) + "/" + scratch;

    int32_t lowVelocity = readIntegerField(stream);
    int32_t highVelocity = readIntegerField(stream);
    // An upper velocity of 0 means no limit: 64 and 0 give 64..127. Unreadable or reversed values,
    // such as 90 and 40, give the full 0..127 below.
    if (highVelocity == 0)
        highVelocity = 127;
    if (lowVelocity < 0 || lowVelocity > 127 || highVelocity < 0 || highVelocity > 127 || highVelocity < lowVelocity)
    {
        lowVelocity = 0;
        highVelocity = 127;
    }
    zone->setParameter(zoneparam::kVelocityLow, rangeToNormalized(lowVelocity, 0, 127));
    zone->setParameter(zoneparam::kVelocityHigh, rangeToNormalized(highVelocity, 0, 127));

    // Keys that do not form a range around the root keep the root's key.
    const int32_t lowKey = readIntegerField(stream);
    const int32_t highKey = readIntegerField(stream);
    // Both zone keys still equal the root here, so the test asks whether the range holds it: with
    // root 60, 48..72 is taken and 62..72 is not.
    if (lowKey >= 0 && lowKey <= zone->highKey && highKey >= 0 && highKey >= zone->lowKey && highKey >= lowKey)
        setKeyRange(zone, lowKey, highKey);

    const float gainA = gainOrUnity(readNumberField(stream));
    const float gainB = gainOrUnity(readNumberField(stream));
    // Two gains of 1 give 0.5, the same value a region XML volume of 1 gets; gains 2 and 1 give
    // 0.75.
    zone->setParameter(zoneparam::kVolume, (gainA + gainB) * 0.25f);
    // The larger gain places the zone towards its side; pan stays within
    // its 0..1 range however large the gain.
    zone->setParameter(zoneparam::kPan, gainA == gainB ? 0.5f : std::min(1.0f, std::max(gainA, gainB)));

    const int32_t voiceGroup = readIntegerField(stream);
    int32_t polyphony = readIntegerField(stream);
    if (polyphony <= 0)
        polyphony = kDefaultPolyphony;
    zone->setParameter(zoneparam::kVoiceGroup, rangeToNormalized(voiceGroup, 0, 15));
    zone->setParameter(zoneparam::kVoices, rangeToNormalized(polyphony, 1, 128));

    const VstPath path(file.c_str());
    // The outcome is not looked at, so the record still counts as read and the list goes on.
    zone->setSampleFile(&path);
    return zone;
}

int32_t readTextProgram(char* scratch, const VstPath& path, VstSamplerPatch* patch, IVstSampler* sampler, bool append,
                        bool byGroup)
{
    if (!scratch || !patch)
        return 0;
    VstFileStream stream(&path);
    if (!stream.open(1))
        return 0;
    stream.setReadAhead(true);
    stream.seek(0, 0);

    // Takes the fields other than the program name, which has to stay in scratch for the renaming
    // and for the caller.
    char field[kTextProgramScratchSize] = {};
    if (!readTextField(&stream, field, kHeaderWordField) || std::strcmp(field, kHeaderWord) != 0 ||
        !readTextField(&stream, scratch, kHeaderField))
    {
        stream.close();
        return 0;
    }
    const char* text = path.getString() ? path.getString() : "";
    if (std::strcmp(scratch, "default") == 0)
    {
        std::string name = text;
        // Without a '/' rfind gives npos, and npos + 1 is 0, so the whole text is kept.
        // "/kits/drum.txt" ends up as "drum".
        name = name.substr(name.rfind('/') + 1);
        if (const size_t dot = name.rfind('.'); dot != std::string::npos)
            name.resize(dot);
        const size_t length = std::min<size_t>(name.size(), kTextProgramScratchSize - 1);
        std::memcpy(scratch, name.data(), length);
        scratch[length] = '\0';
    }
    if (!readTextField(&stream, field, kHeaderField))
    {
        stream.close();
        return 0;
    }
    // The folder field keeps no '/', so the sample folder always lies
    // inside the text file's folder.
    std::string folder = text;
    // "/kits/drum.txt" with the folder field "Samples" gives "/kits/Samples". It is built before
    // the next read, which overwrites field.
    folder.resize(folder.rfind('/') == std::string::npos ? 0 : folder.rfind('/'));
    folder += "/";
    folder += field;
    // The field is not used but must be there and hold text, or the records would begin one field
    // too early.
    if (!readTextField(&stream, field, kHeaderField))
    {
        stream.close();
        return 0;
    }

    if (append)
    {
        if (patch->getTotalSampleCount() == 0)
            importzone::renamePatch(patch, sampler, scratch);
    }
    else
    {
        // Comes after the last header check, so a file with a broken header cannot cost the patch
        // its zones.
        patch->removeAll(false);
        importzone::renamePatch(patch, sampler, scratch);
    }

    // May be null: readTextProgramZone then returns null and the loop body, which uses store, does
    // not run.
    IVstSampleStore* store = patch->getSamplesPool();
    int32_t zones = 0;
    int32_t group = 0;
    while (VstSample* zone = readTextProgramZone(field, folder.c_str(), &stream, store, patch, &group))
    {
        VstSamplerPatch* target = patch;
        if (byGroup)
            if (VstSamplerPatch* child = patch->getChild(group))
                target = child;
        // In file order behind the zones the patch holds.
        zone->sortIndex = target->getSampleCount();
        target->addSample(zone);
        // A zone the table did not take is still this function's to free; the zones added before
        // it stay.
        if (target->indexOfSample(zone) < 0)
        {
            store->destroySample(zone);
            break;
        }
        ++zones;
    }
    stream.close();
    return zones;
}
