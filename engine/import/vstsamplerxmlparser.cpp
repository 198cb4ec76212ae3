#include "engine/import/vstsamplerxmlparser.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <locale.h>
#include <string>
#include <vector>

#include "engine/import/importnaming.h"
#include "engine/import/sampleonlyload.h"
#include "engine/programs/ivstsampler.h"
#include "engine/programs/vstsamplerpatch.h"
#include "base/object/cmref.h"
#include "engine/samples/audiofile.h"
#include "engine/zones/ivstsamplestore.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "io/console/consolelocale.h"
#include "io/url/furl.h"
#include "io/url/urlpathconversion.h"
#include "plugin/streams/vstfilestream.h"
#include "plugin/streams/vstpath.h"
#include "plugin/util/numericroutines.h"

namespace
{

// A condition on this controller (2, breath) changes the zone's amplitude
// envelope: the sustain point drops to level 0 with a 10 ms segment, and a
// full-level point follows it.
constexpr int32_t kBreathCondition = 2;

// Largest region XML file importRegionXml reads.
constexpr int64_t kMaxDocumentSize = 64LL * 1024 * 1024;

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

struct ElementCode
{
    const char* name;
    int32_t code;
};

// The value elements: the start tag only sets the state.
constexpr ElementCode kValueElements[] = {
    {"filename", VstSamplerXMLParser::kFilename},
    {"start", VstSamplerXMLParser::kStart},
    {"end", VstSamplerXMLParser::kEnd},
    {"length", VstSamplerXMLParser::kLength},
    {"pitch", VstSamplerXMLParser::kPitch},
    {"volume", VstSamplerXMLParser::kVolume},
    {"startKey", VstSamplerXMLParser::kStartKey},
    {"endKey", VstSamplerXMLParser::kEndKey},
    {"startVelocity", VstSamplerXMLParser::kStartVelocity},
    {"endVelocity", VstSamplerXMLParser::kEndVelocity},
    {"rootKey", VstSamplerXMLParser::kRootKey},
    {"fade", VstSamplerXMLParser::kFade},
    {"vRefNum", VstSamplerXMLParser::kVRefNum},
    {"parID", VstSamplerXMLParser::kParID},
    {"name", VstSamplerXMLParser::kName},
};

bool same(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

int32_t valueElementCode(const char* name)
{
    for (const ElementCode& element : kValueElements)
        if (same(name, element.name))
            return element.code;
    return VstSamplerXMLParser::kNone;
}

// Elements that set no state and are no mistake: the clipboard's frame
// around its regions, and a trigger block's conditions and rules (read by
// the trigger block itself).
bool isFrameElement(const char* name)
{
    for (const char* frame : {"vst-xml", "originator", "condition", "playif"})
        if (same(name, frame))
            return true;
    return false;
}

// An element the reader acts on or reads past as a frame: any other one,
// outside a region, is noted as unknown.
bool isKnownElement(const char* name)
{
    if (valueElementCode(name) != VstSamplerXMLParser::kNone || isFrameElement(name))
        return true;
    for (const char* element : {"region", "tune", "megatrig", "loop", "segment", "folder"})
        if (same(name, element))
            return true;
    return false;
}

// Reads a text up to its first start tag: the name of its root element, ""
// when it has none.
class RootElementReader : public FxmlParser
{
public:
    using FxmlParser::FxmlParser;
    bool onText(const char*) override { return true; }
    bool onStartTag(const char* name, bool, int32_t, const char* const*, const char* const*) override
    {
        root = name;
        return false;
    }
    std::string root;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A text as a notice quotes it: on one line, without the blanks around it,
// at most 60 characters.
std::string quoted(const char* text)
{
    std::string line = text;
    while (!line.empty() && isBlank(line.back()))
        line.pop_back();
    size_t first = 0;
    while (first < line.size() && isBlank(line[first]))
        ++first;
    line.erase(0, first);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    constexpr size_t kLongest = 60;
    if (line.size() > kLongest)
        line = line.substr(0, kLongest) + "...";
    return "\"" + line + "\"";
}

// Where a zone plays: "key 60 only", "keys 0 to 63" (the same for
// velocities).
std::string spanText(const char* one, const char* many, int32_t from, int32_t to)
{
    // A channel plays a zone from the lower of its two bounds to the
    // higher, each held to 0..127.
    const int32_t low = std::clamp(std::min(from, to), 0, 127);
    const int32_t high = std::clamp(std::max(from, to), 0, 127);
    if (low == high)
        return std::string(one) + " " + std::to_string(low) + " only";
    return std::string(many) + " " + std::to_string(low) + " to " + std::to_string(high);
}

// Frame positions as a notice writes them.
std::string frameText(double frame)
{
    return std::to_string(int64_t(frame));
}

// The frames of the zone's sample file, -1 when it cannot be opened (the
// zone's streams open only later, when the program is played).
int64_t sampleFrameCount(const VstSample* zone)
{
    const VstPath* path = zone->getSamplePath();
    if (!path || path->isEmpty())
        return -1;
    const CmRef<AudioFile> file = CmRef<AudioFile>::adopt(new AudioFile(*path));
    if (!file || !file->open(1))
        return -1;
    const int64_t frames = file->getFrameCount();
    file->close();
    return frames;
}

// sscanf "%d": leading white space and a sign, then digits; no number leaves
// value unchanged. Values beyond 32 bits are held at the nearest bound.
void scanInteger(const char* text, int32_t& value)
{
    char* after = nullptr;
    const long long read = std::strtoll(text, &after, 10);
    if (after == text)
        return;
    value = int32_t(read < INT32_MIN ? INT32_MIN : read > INT32_MAX ? INT32_MAX : read);
}

// The number a text begins with, as strtof reads it in the "C" locale; 0
// when it begins with none.
float scanFloat(const char* text)
{
    const locale_t c = consolelocale::cLocale();
    return c ? strtof_l(text, nullptr, c) : std::strtof(text, nullptr);
}

// Copies text into a field of size bytes, cut to size - 1 characters.
void copyCut(char* field, int32_t size, const char* text)
{
    const size_t length = ::strnlen(text, size_t(size - 1));
    std::memcpy(field, text, length);
    field[length] = '\0';
}

// The value of the attribute called key, or null when the element has none.
const char* attributeValue(const char* key, int32_t count, const char* const* names, const char* const* values)
{
    for (int32_t k = 0; k < count; ++k)
        if (same(names[k], key))
            return values[k];
    return nullptr;
}

int32_t loopModeFromText(const char* text, int32_t current)
{
    if (same(text, "continuous"))
        return 1;
    if (same(text, "single"))
        return 2;
    if (same(text, "oneShot"))
        return 3;
    if (same(text, "reverse"))
        return 4;
    return current;
}

}  // namespace

VstSamplerXMLParser::VstSamplerXMLParser(VstSamplerPatch* rootPatch, const char* text, int32_t length,
                                         const KeyVelocityRangeStore* range, bool /*append*/)
    : FxmlParser(text, length), rootPatch(rootPatch)
{
    if (range)
        pasteRange.copyFrom(*range);
    resetRegion();
}

VstSamplerXMLParser::~VstSamplerXMLParser() = default;

void VstSamplerXMLParser::resetRegion()
{
    segment = Segment();
    hasSegment = false;
    joinRegion = false;
    sampleStart = 0;
    sampleEnd = 0;
    sampleEndGiven = false;
    fileName[0] = '\0';
    legacyName[0] = '\0';
    regionName[0] = '\0';
    volumeReference = 0;
    parentDirectory = 0;
    state = kNone;
    volume = -1.0f;
    pitch = -1.0f;
    rootKey = -1;
    startKey = -1;
    endKey = -1;
    startVelocity = -1;
    endVelocity = -1;
    loopIndex = -1;
    tuneOctave = 0;
    tuneCoarse = 0;
    tuneCent = 0;
    triggerBlock = false;
    for (Condition& condition : conditions)
        condition = Condition();
    for (Rule& rule : rules)
        rule = Rule();
    loops[0] = Loop();
    loops[1] = Loop();
}

bool VstSamplerXMLParser::onStartTag(const char* name, bool isEmpty, int32_t count, const char* const* names,
                                     const char* const* values)
{
    VstSamplerPatch* patchBeforeFolder = currentPatch;
    const int32_t stateBefore = state;
    bool unknown = false;
    if (const int32_t code = valueElementCode(name); code != kNone)
        state = code;
    else if (same(name, "region"))
    {
        state = kRegion;
        ++regionCount;
        insideRegion = true;
        if (count > 0)
        {
            regionName[0] = '\0';
            // A first attribute "type" (join or not) leaves the region
            // unnamed; otherwise a second attribute "name" names it, as the
            // region writer writes them (id, name).
            if (same(names[0], "type"))
                joinRegion = same(values[0], "join");
            else if (count >= 2 && same(names[1], "name"))
                copyCut(regionName, kNameSize, values[1]);
            noteRegionAttributes(count, names);
        }
    }
    else if (same(name, "tune"))
    {
        if (!isEmpty)
            state = kTune;
        for (int32_t k = 0; k < count; ++k)
        {
            if (same(names[k], "octave"))
                readInteger("tune octave", values[k], tuneOctave);
            else if (same(names[k], "coarse"))
                readInteger("tune coarse", values[k], tuneCoarse);
            else if (same(names[k], "cent"))
                readInteger("tune cent", values[k], tuneCent);
        }
    }
    else if (same(name, "megatrig"))
    {
        state = kMegatrig;
        triggerBlock = true;
        if (count > 0 && same(names[0], "logic"))
            scanInteger(values[0], triggerLogic);
    }
    else if (same(name, "loop"))
        startLoop(count, names, values);
    else if (same(name, "segment"))
    {
        state = kSegment;
        insideSegment = true;
        segment = Segment();
        hasSegment = true;
        if (count > 0 && same(names[0], "type") && same(values[0], "silence"))
            segment.silence = true;
    }
    else if (same(name, "folder"))
    {
        state = kFolder;
        startFolder(names, values, count);
    }
    else if (state == kMegatrig && count > 0 && same(name, "condition"))
        readCondition(count, names, values);
    else if (state == kMegatrig && count > 0 && same(name, "playif"))
        readRule(count, names, values);
    else if (!isFrameElement(name))
    {
        // A misspelt or unknown element: said, and its own text is read by
        // no element (not by the one opened before it).
        unknown = true;
        if (firstUnknown.empty())
            firstUnknown = name;
        note((insideRegion ? regionLabel() + ": " : std::string()) + "unknown element " + quoted(name) + ": ignored");
        if (!isEmpty)
            state = kNone;
    }

    if (isEmpty)
        return true;
    const int32_t code = state;
    // Every open element holds one tokenizer area on the stack: outside text
    // nested deeper than any region document ends as damaged instead of
    // running the stack out.
    if (depth >= kMaxDepth)
    {
        errorText = kTooDeepText;
        return false;
    }
    ++depth;
    const bool complete = parseContent(name);
    --depth;
    // Text after an unknown element is read as it was before it.
    if (unknown && state == kNone)
        state = stateBefore;
    switch (code)
    {
        case kLoop:
            loopIndex = -1;
            break;
        case kSegment:
            insideSegment = false;
            break;
        case kFolder:
            currentPatch = patchBeforeFolder;
            break;
        case kRegion:
            // A region cut short by damaged text makes no zone.
            if (complete && !joinRegion)
                completeRegion();
            resetRegion();
            insideRegion = false;
            break;
        default:
            break;
    }
    return complete;
}

void VstSamplerXMLParser::startLoop(int32_t count, const char* const* names, const char* const* values)
{
    state = kLoop;
    loopIndex = 0;
    if (count == 0)
    {
        // A bare loop element is the sustain loop, played continuously.
        loops[0].mode = 1;
        return;
    }
    // The first attribute "type" chooses the loop, the second "mode" its
    // mode, as the region writer writes them; without a mode in its place
    // the loop keeps the mode it has (none, unless an earlier loop element
    // of the region gave one).
    if (same(names[0], "type"))
    {
        if (same(values[0], "release"))
            loopIndex = 1;
        else if (!same(values[0], "sustain"))
            note(regionLabel() + ": loop type " + quoted(values[0]) +
                 " is neither \"sustain\" nor \"release\": taken as the sustain loop");
    }
    Loop& loop = loops[loopIndex];
    const bool modeInPlace = count >= 2 && same(names[1], "mode");
    if (modeInPlace)
    {
        loop.mode = loopModeFromText(values[1], loop.mode);
        if (loopModeFromText(values[1], -1) < 0)
            note(regionLabel() + ": loop mode " + quoted(values[1]) +
                 " is none of \"continuous\", \"single\", \"oneShot\" and \"reverse\": ignored");
    }
    for (int32_t k = 0; k < count; ++k)
    {
        if (k != 0 && same(names[k], "type"))
            noteOutOfPlace("loop", "type", "first attribute");
        else if (k != 1 && same(names[k], "mode"))
            noteOutOfPlace("loop", "mode", "second attribute, after \"type\"");
    }
    if (!modeInPlace && !attributeValue("mode", count, names, values) && loop.mode == 0)
        note(regionLabel() + (loopIndex == 0 ? ": sustain" : ": release") +
             " loop gives no mode (<loop type=\"sustain\" mode=\"continuous\">): the loop is off");
}

void VstSamplerXMLParser::noteRegionAttributes(int32_t count, const char* const* names)
{
    for (int32_t k = 0; k < count; ++k)
    {
        if (k != 0 && same(names[k], "type"))
            noteOutOfPlace("region", "type", "first attribute");
        else if (same(names[k], "name") && (k != 1 || same(names[0], "type")))
            noteOutOfPlace("region", "name", "second attribute, after \"id\"");
    }
}

void VstSamplerXMLParser::noteOutOfPlace(const char* element, const char* attribute, const char* place)
{
    note((insideRegion ? regionLabel() + ": " : std::string()) + element + " attribute " + quoted(attribute) +
         " is read only as the " + place + ": ignored");
}

void VstSamplerXMLParser::startFolder(const char* const* names, const char* const* values, int32_t count)
{
    folderName[0] = '\0';
    if (count > 0 && same(names[0], "name"))
        copyCut(folderName, kNameSize, values[0]);
    for (int32_t k = 1; k < count; ++k)
        if (same(names[k], "name"))
            noteOutOfPlace("folder", "name", "first attribute");
    // An outermost folder names the target patch itself; a folder inside
    // one makes a child folder (none when the patch holds 128 children: its
    // regions then go to the target patch).
    if (currentPatch)
        currentPatch = currentPatch->addChildFolder();
    else
        currentPatch = rootPatch;
    if (folderName[0] != '\0' && currentPatch)
    {
        importzone::renamePatch(currentPatch, currentPatch->getSampler(), folderName);
    }
}

void VstSamplerXMLParser::readIndexed(const char* element, int32_t count, const char* const* names,
                                      const char* const* values, int32_t limit,
                                      const std::function<void(int32_t, const char*, const char*)>& take)
{
    // In the attributes' order: "index" chooses where the values after it
    // go (0 before it); one outside 0..limit - 1 ends the element.
    int32_t index = 0;
    for (int32_t k = 0; k < count; ++k)
    {
        if (!same(names[k], "index"))
        {
            take(index, names[k], values[k]);
            continue;
        }
        noteIndexAfterValues(element, k, names);
        scanInteger(values[k], index);
        if (index < 0 || index >= limit)
            return;
    }
}

void VstSamplerXMLParser::readCondition(int32_t count, const char* const* names, const char* const* values)
{
    readIndexed("condition", count, names, values, kConditionCount,
                [this](int32_t index, const char* name, const char* value)
                {
                    Condition& condition = conditions[index];
                    if (same(name, "value"))
                        scanInteger(value, condition.value);
                    else if (same(name, "min"))
                        scanInteger(value, condition.min);
                    else if (same(name, "max"))
                        scanInteger(value, condition.max);
                });
}

void VstSamplerXMLParser::readRule(int32_t count, const char* const* names, const char* const* values)
{
    readIndexed("playif", count, names, values, kRuleCount,
                [this](int32_t index, const char* name, const char* value)
                {
                    Rule& rule = rules[index];
                    if (same(name, "value"))
                        scanInteger(value, rule.value);
                    else if (same(name, "boolean"))
                        rule.boolean = same(value, "AND") ? 0 : same(value, "OR") ? 1 : 2;
                });
}

void VstSamplerXMLParser::noteIndexAfterValues(const char* element, int32_t at, const char* const* names)
{
    // Only the first index counts: the values before it went to index 0.
    for (int32_t k = 0; k < at; ++k)
        if (same(names[k], "index"))
            return;
    for (int32_t k = 0; k < at; ++k)
    {
        if (same(names[k], "value") || same(names[k], "min") || same(names[k], "max") || same(names[k], "boolean"))
        {
            note(regionLabel() + ": " + element + " attribute " + quoted(names[k]) +
                 " stands before \"index\": it is read for index 0");
            return;
        }
    }
}

bool VstSamplerXMLParser::onText(const char* text)
{
    Segment* current = insideSegment && hasSegment ? &segment : nullptr;
    switch (state)
    {
        case kFilename:
            if (current)
                current->file.assign(text, ::strnlen(text, size_t(kFileNameSize - 1)));
            else
                copyCut(fileName, kFileNameSize, text);
            break;
        case kStart:
            if (loopIndex >= 0)
            {
                int32_t frame = int32_t(loops[loopIndex].start);
                readInteger("loop start", text, frame);
                loops[loopIndex].start = frame;
            }
            else if (current)
                scanInteger(text, current->start);
            else
                readInteger("start", text, sampleStart);
            break;
        case kEnd:
            if (loopIndex >= 0)
            {
                // The text names the last looped frame; the loop keeps the
                // frame after it, which must be a frame number too.
                int32_t frame = int32_t(loops[loopIndex].end) - 1;
                readInteger("loop end", text, frame);
                loops[loopIndex].end = double(std::min(frame, INT32_MAX - 1)) + 1.0;
            }
            else if (current)
            {
                int32_t last = current->start;
                scanInteger(text, last);
                current->length = int32_t(std::max<int64_t>(0, int64_t(last) - current->start + 1));
            }
            else
            {
                readInteger("end", text, sampleEnd);
                sampleEndGiven = true;
            }
            break;
        case kLength:
            if (current)
                scanInteger(text, current->length);
            break;
        case kPitch:
            readFloat("pitch", text, pitch);
            break;
        case kVolume:
        {
            // A gain factor: a negative one would turn the zone's phase, so
            // it leaves the volume as it is, as text that is no number does.
            if (scanFloat(text) < 0.0f)
                note(regionLabel() + ": volume " + quoted(text) + " is not a gain factor of 0 or more: ignored");
            else
                readFloat("volume", text, volume);
            break;
        }
        case kStartKey:
            readInteger("startKey", text, startKey);
            break;
        case kEndKey:
            readInteger("endKey", text, endKey);
            break;
        case kStartVelocity:
            readInteger("startVelocity", text, startVelocity);
            break;
        case kEndVelocity:
            readInteger("endVelocity", text, endVelocity);
            break;
        case kVRefNum:
            scanInteger(text, volumeReference);
            break;
        case kParID:
            scanInteger(text, parentDirectory);
            break;
        case kName:
            copyCut(legacyName, kNameSize, text);
            break;
        case kFade:
            if (loopIndex >= 0)
                readInteger("loop fade", text, loops[loopIndex].fade);
            break;
        case kRootKey:
            readInteger("rootKey", text, rootKey);
            break;
        default:
            break;
    }
    return true;
}

std::string VstSamplerXMLParser::regionLabel() const
{
    return regionName[0] ? "region \"" + std::string(regionName) + "\"" : "region " + std::to_string(regionCount);
}

int32_t VstSamplerXMLParser::heldValue(const char* element, int32_t value, int32_t low, int32_t high)
{
    const int32_t held = std::clamp(value, low, high);
    if (held != value)
        note(regionLabel() + ": " + element + " " + std::to_string(value) + " lies outside " + std::to_string(low) +
             ".." + std::to_string(high) + ": held to " + std::to_string(held));
    return held;
}

void VstSamplerXMLParser::note(const std::string& text)
{
    notices.push_back(text);
}

void VstSamplerXMLParser::readInteger(const char* what, const char* text, int32_t& value)
{
    char* after = nullptr;
    std::strtoll(text, &after, 10);
    const bool none = after == text;
    scanInteger(text, value);
    while (!none && isBlank(*after))
        ++after;
    if (none)
        note(regionLabel() + ": " + what + " " + quoted(text) + " is not a number: ignored");
    else if (*after != '\0')
        note(regionLabel() + ": " + what + " " + quoted(text) + " is not a number: read as " + std::to_string(value));
}

void VstSamplerXMLParser::readFloat(const char* what, const char* text, float& value)
{
    char* after = nullptr;
    const locale_t c = consolelocale::cLocale();
    const float read = c ? strtof_l(text, &after, c) : std::strtof(text, &after);
    // "nan", "inf" and values beyond a float name no frequency or gain.
    const bool none = after == text || !std::isfinite(read);
    while (!none && isBlank(*after))
        ++after;
    if (none)
    {
        note(regionLabel() + ": " + what + " " + quoted(text) + " is not a number: ignored");
        return;
    }
    value = read;
    if (*after != '\0')
    {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", double(read));
        note(regionLabel() + ": " + what + " " + quoted(text) + " is not a number: read as " + shown);
    }
}

void VstSamplerXMLParser::fitLoops(int64_t frames)
{
    for (int32_t k = 0; k < 2; ++k)
    {
        Loop& loop = loops[k];
        const std::string which = regionLabel() + (k == 0 ? ": sustain loop " : ": release loop ");
        // The loop's end as the text wrote it: its last frame.
        const double last = loop.end - 1.0;
        std::string problem;
        if (loop.start > -1.0 && loop.end > -1.0 && loop.start > last)
            problem = "start " + frameText(loop.start) + " lies after its end " + frameText(last);
        else if (frames > 0 && loop.start > -1.0 && loop.start >= double(frames))
            problem = "start " + frameText(loop.start) + " lies past the sample's last frame " + frameText(frames - 1);
        else if (frames > 0 && loop.end > double(frames))
        {
            // The zone holds a later end to the frame after the sample's
            // last (VstSample::setLoopEnd): the loop still plays, up to the
            // last frame.
            note(which + "end " + frameText(last) + " lies past the sample's last frame " + frameText(frames - 1) +
                 ": held to it");
            loop.end = double(frames);
            continue;
        }
        if (problem.empty())
            continue;
        note(which + problem + ": the loop is left out");
        loop = Loop();
    }
}

void VstSamplerXMLParser::checkRange(int64_t frames)
{
    // Start and end 0 are the whole sample. The zone plays the whole sample
    // unless 0 <= start < end <= its last frame, and holds a later end to
    // the last frame.
    if (sampleStart == 0 && sampleEnd == 0)
        return;
    const std::string start = regionLabel() + ": start " + std::to_string(sampleStart);
    const std::string whole = ": the whole sample plays";
    if (!sampleEndGiven)
        note(start + " is given without an end" + whole);
    else if (sampleStart >= sampleEnd)
        note(start + " lies at or after its end " + std::to_string(sampleEnd) + whole);
    else if (frames > 0 && sampleEnd > frames - 1)
        note(regionLabel() + ": end " + std::to_string(sampleEnd) + " lies past the sample's last frame " +
             frameText(frames - 1) + (sampleStart >= 0 && sampleStart < frames - 1 ? ": held to it" : whole));
    else if (sampleStart < 0)
        note(start + " lies before the sample's first frame: taken as 0");
}

int32_t VstSamplerXMLParser::keyFromPitch(float pitch)
{
    // Key 0 sounds at 220 / 32 x 2^(3/12) Hz, about 8.1758 Hz.
    const double base = 220.0 / 32.0 * std::pow(2.0, 3.0 / 12.0);
    if (!(pitch >= base - 1.0))
        return -1;
    const double octaves = std::log2(double(pitch) / base);
    const auto octave = int32_t(octaves);
    // Quarter tones above the octave: 23 rounds up into the next octave.
    const auto quarter = int32_t((octaves - octave) * 24.0);
    if (quarter == 23)
        return (octave + 1) * 12;
    return octave * 12 + (quarter + 1) / 2;
}

std::string VstSamplerXMLParser::resolveFileName(const char* name) const
{
    // A file URL of this machine (no host, or "localhost") names the path
    // it holds, percent-decoded; other URLs stay as they are.
    if (name && std::strncmp(name, "file://", 7) == 0)
    {
        const FUrl url = FUrl::FUrlFromText(name);
        if (url.getHost().isEmpty() || url.getHost().compareCString("localhost", 2) == 0)
        {
            const FString native = nativeTextOfFileUrl(url);
            const std::string text = native.text() ? native.text() : "";
            return text.empty() || text[0] == '/' ? text : "/" + text;
        }
    }
    // The path's own classification: the classic-record form is what a text
    // that is no absolute path, URL or Windows path falls to; here it is a
    // relative path.
    if (documentFolder.empty() || !name || !name[0] || VstPath().classify(name) != VstPath::kFileSpecForm)
        return name ? name : "";
    std::string relative = name;
    while (relative.rfind("./", 0) == 0)
        relative.erase(0, 2);
    return documentFolder + relative;
}

void VstSamplerXMLParser::completeRegion()
{
    const std::string resolved = resolveFileName(fileName);
    if (resolved.size() > size_t(VstPath::kMaxLength))
        return;
    VstPath path(resolved.c_str());
    VstSamplerPatch* target = currentPatch ? currentPatch : rootPatch;
    if (!target)
        return;
    VstSample* zone = loadSampleOnly(target, path, pasteRange, true);
    // Consecutive regions of one paste go to consecutive keys, loaded or not.
    pasteRange.shiftKeys(1, KeyVelocityRange::kSemitones);
    if (!zone)
    {
        // A zone that names the file that failed to load, so the user sees
        // what is missing.
        if (IVstSampleStore* store = target->getSamplesPool())
        {
            zone = store->createSample(target);
            if (zone)
            {
                zone->sortIndex = target->getSampleCount();
                target->addSample(zone);
                if (target->indexOfSample(zone) < 0)
                {
                    store->destroySample(zone);
                    zone = nullptr;
                }
                else
                    zone->setSampleFile(&path);
            }
        }
    }
    if (!zone)
        return;
    applySettings(zone);
    if (fileName[0] == '\0')
        note(regionLabel() + ": names no sample file (filename): it plays nothing");
    else
        ++playableRegions;
}

void VstSamplerXMLParser::applySettings(VstSample* zone)
{
    if (regionName[0] != '\0')
        importzone::renameZone(zone, zone->getOwnerPatch() ? zone->getOwnerPatch()->getSampler() : nullptr, regionName);
    zone->setSampleStart(sampleStart);
    zone->setSampleEnd(sampleEnd);
    // The sample's length, for the checks of the frames the region names.
    const bool namesFrames =
        sampleEndGiven || loops[0].start > -1.0 || loops[0].end > -1.0 || loops[1].start > -1.0 || loops[1].end > -1.0;
    const int64_t frames = namesFrames ? sampleFrameCount(zone) : -1;
    checkRange(frames);

    // Keys and velocities outside 0..127 are held to them (the parameters'
    // normalised values hold them alike); -1 stands for "not given".
    if (startKey != -1)
        startKey = heldValue("startKey", startKey, 0, 127);
    if (endKey != -1)
        endKey = heldValue("endKey", endKey, 0, 127);
    if (startVelocity != -1)
        startVelocity = heldValue("startVelocity", startVelocity, 0, 127);
    if (endVelocity != -1)
        endVelocity = heldValue("endVelocity", endVelocity, 0, 127);
    if (startKey != -1)
    {
        zone->setParameter(zoneparam::kNoteHigh, 1.0f);
        zone->setParameter(zoneparam::kNoteLow, rangeToNormalized(startKey, 0, 127));
    }
    if (endKey != -1)
        zone->setParameter(zoneparam::kNoteHigh, rangeToNormalized(endKey, 0, 127));
    else if (startKey != -1)
        zone->setParameter(zoneparam::kNoteHigh, rangeToNormalized(startKey, 0, 127));
    if (startVelocity != -1)
    {
        zone->setParameter(zoneparam::kVelocityHigh, rangeToNormalized(127, 0, 127));
        zone->setParameter(zoneparam::kVelocityLow, rangeToNormalized(startVelocity, 0, 127));
    }
    if (endVelocity != -1)
        zone->setParameter(zoneparam::kVelocityHigh, rangeToNormalized(endVelocity, 0, 127));
    const std::string keys = spanText("key", "keys", zone->lowKey, zone->highKey);
    if (startKey == -1)
        note(regionLabel() + (endKey == -1 ? ": gives no keys (startKey, endKey)" : ": gives no startKey") +
             ": it plays on " + keys);
    else if (endKey == -1)
        note(regionLabel() + ": gives no endKey: it plays on " + keys);
    else if (startKey > endKey)
        note(regionLabel() + ": startKey " + std::to_string(startKey) + " lies above endKey " + std::to_string(endKey) +
             ": it plays on " + keys);
    if (startVelocity != -1 && endVelocity != -1 && startVelocity > endVelocity)
        note(regionLabel() + ": startVelocity " + std::to_string(startVelocity) + " lies above endVelocity " +
             std::to_string(endVelocity) + ": it plays at " +
             spanText("velocity", "velocities", zone->lowVelocity, zone->highVelocity));

    fitLoops(frames);
    for (int32_t k = 0; k < 2; ++k)
    {
        const Loop& loop = loops[k];
        zone->setLoopMode(k, loop.mode);
        if (loop.fade >= 0)
            zone->setLoopFade(k, loop.fade);
        if (loop.start > -1.0)
            zone->setLoopStart(k, loop.start);
        if (loop.end > -1.0)
            zone->setLoopEnd(k, loop.end);
    }

    if (volume != -1.0f)
        zone->setParameter(zoneparam::kVolume, volume * 0.5f);

    if (rootKey != -1)
        zone->rootKey = heldValue("rootKey", rootKey, 0, 127);
    else if (pitch != -1.0f)
        zone->rootKey = keyFromPitch(pitch);

    if (tuneOctave != 0)
        zone->setParameter(zoneparam::kOctave,
                           rangeToNormalized(heldValue("tune octave", tuneOctave, -5, 5) + 5, 0, 10));
    if (tuneCoarse != 0)
        zone->setParameter(zoneparam::kTuneCoarse,
                           rangeToNormalized(heldValue("tune coarse", tuneCoarse, -11, 11), -11, 11));
    if (tuneCent != 0)
        zone->setParameter(zoneparam::kTuneFine,
                           rangeToNormalized(heldValue("tune cent", tuneCent, -100, 100), -100, 100));

    if (triggerBlock)
    {
        bool breathCondition = false;
        for (int32_t k = 0; k < kConditionCount; ++k)
        {
            const Condition& condition = conditions[k];
            zone->setParameter(zoneparam::kFirstTriggerLow + uint32_t(k), rangeToNormalized(condition.min, 0, 127));
            zone->setParameter(zoneparam::kFirstTriggerHigh + uint32_t(k), rangeToNormalized(condition.max, 0, 127));
            zone->setParameter(zoneparam::kFirstTriggerController + uint32_t(k),
                               rangeToNormalized(condition.value, 0, 123));
            breathCondition = breathCondition || condition.value == kBreathCondition;
        }
        for (int32_t k = 0; k < kRuleCount; ++k)
            zone->setParameter(zoneparam::kFirstTriggerCondition + uint32_t(k),
                               rangeToNormalized(rules[k].value, 0, 7));
        zone->setParameter(zoneparam::kTriggerBoolA, rangeToNormalized(rules[0].boolean, 0, 2));
        zone->setParameter(zoneparam::kTriggerBoolB, rangeToNormalized(rules[1].boolean, 0, 2));
        zone->setParameter(zoneparam::kTriggerBoolC, rangeToNormalized(rules[2].boolean, 0, 2));
        if (breathCondition)
        {
            MultiPointEnvelope& envelope = zone->env2;
            const int32_t sustain = envelope.sustainIndex;
            if (sustain >= 0 && sustain < envelope.pointCount)
            {
                envelope.points[sustain].duration = 0.001;
                envelope.points[sustain].level = 0.0;
                const int32_t before = envelope.pointCount;
                const int32_t added = envelope.insertPoint(sustain + 1);
                if (envelope.pointCount > before)
                {
                    envelope.points[added].duration = 0.01;
                    envelope.points[added].level = 1.0;
                }
                envelope.updateDeltas();
            }
        }
    }
    zoneCreated = true;
}

namespace
{

// The patch's region reader: the zones a text makes.
bool readRegionXmlText(VstSamplerPatch* patch, const char* text, int32_t length, const KeyVelocityRangeStore& range,
                       bool append)
{
    VstSamplerXMLParser reader(patch, text, length, &range, append);
    reader.parseContent(nullptr);
    return reader.hasCreatedZone();
}

const struct RegionReaderRegistration
{
    RegionReaderRegistration() { VstSamplerPatch::setRegionXmlReader(&readRegionXmlText); }
} regionReaderRegistration;

}  // namespace

bool importRegionXml(VstSamplerPatch* patch, const char* path)
{
    if (!patch || !path)
        return false;
    VstPath file(path);
    VstFileStream stream(&file);
    if (!stream.open(1))
        return false;
    const int64_t size = stream.getSize();
    bool read = size > 0 && size <= kMaxDocumentSize;
    std::vector<char> text;
    if (read)
    {
        text.resize(size_t(size) + 1, '\0');
        read = stream.readExact(text.data(), size);
    }
    stream.close();
    if (!read)
        return false;
    // A UTF-8 byte-order mark, which some editors write before the
    // declaration, is no part of the text. Region text is taken only when it
    // begins with the declaration, as the patch takes it from the clipboard.
    const char* start = text.data();
    if (size >= 3 && std::memcmp(start, kUtf8ByteOrderMark, 3) == 0)
        start += 3;
    if (std::strncmp(start, "<?xml", 5) != 0)
    {
        std::fprintf(stderr, "%s: it does not begin with an XML declaration \"<?xml\"\n", path);
        return false;
    }
    const int32_t length = int32_t(size - (start - text.data()));
    // A document whose root element the reader does not know is no region
    // document; its regions are not taken from it.
    RootElementReader rootReader(start, length);
    rootReader.parseContent(nullptr);
    if (!rootReader.root.empty() && !isKnownElement(rootReader.root.c_str()))
    {
        std::fprintf(stderr, "%s: its root element is %s, not \"vst-xml\"\n", path,
                     quoted(rootReader.root.c_str()).c_str());
        return false;
    }
    VstSamplerXMLParser reader(patch, start, length, nullptr, true);
    const std::string document = path;
    const size_t slash = document.rfind('/');
    if (slash != std::string::npos)
        reader.setDocumentFolder(document.substr(0, slash + 1));
    const bool parsed = reader.parseContent(nullptr);
    // What it changed of the document's values, as warnings; then why the
    // document was refused, for the log (a host shows it): the last line.
    for (const std::string& notice : reader.getNotices())
        std::fprintf(stderr, "%s: warning: %s\n", path, notice.c_str());
    // Damaged text names the line where the reading stopped.
    if (!parsed && reader.getErrorText())
        std::fprintf(stderr, "%s: line %d: %s\n", path, int(reader.getLine()), reader.getErrorText());
    // A document that makes no zone with a sample file would render silence.
    const bool playable = reader.getPlayableRegionCount() > 0;
    if (parsed && !playable)
    {
        const std::string unknown = reader.getFirstUnknownElement();
        const std::string why =
            reader.getRegionCount() > 0 ? "no region names a sample file (filename)"
            : unknown.empty()           ? "it holds no region element"
                              : "it holds no region element (the element " + quoted(unknown.c_str()) + " is unknown)";
        std::fprintf(stderr, "%s: nothing to play: %s\n", path, why.c_str());
    }
    if (reader.hasCreatedZone())
    {
        patch->orderZoneTables();
        if (IVstSampler* sampler = patch->getSampler())
        {
            sampler->patchChanged(patch, true);
            sampler->notifyEditorReload();
        }
    }
    return parsed && playable;
}
