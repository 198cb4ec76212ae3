#pragma once
// VstSamplerXMLParser: reads region XML (the text form of zones that the
// clipboard, drag and drop and the zone export write) into zones of a target
// patch. Each `region` element names a sample file, which is loaded into a
// new zone of the current patch, and then sets the zone's range, tuning,
// loops, volume and trigger conditions; a `folder` element sends the regions
// inside it to a folder patch.
//
// Region XML is outside input (any program's clipboard text, dropped text):
// a region's file is loaded only as a sample, never as a program, bank or
// text program; a file that does not load as a sample still gives a zone
// that names it. Names and paths come through the tokenizer's entity
// decoding; the names keep at most 255 characters and the file name 1023,
// longer texts are cut.
//
// The reader keeps the element state of the most recently opened recognised
// element and does not restore it at end tags. An unknown element's own
// text is ignored (it never reaches the element opened before it), and the
// element is noted; the state comes back when it ends. Numbers are read like
// sscanf "%d" and "%f" in the "C" locale: text that is no number leaves the
// field unchanged, and is noted; a value never ends the parse. The volume is
// a linear gain factor that the zone's "Volume" takes at half its value (1,
// the level of a region without one, plays at half the amplitude of 2); a
// negative one, or "nan" or "inf" (as for the pitch), leaves it unchanged
// too.
//
// Every value the zone cannot take as written is noted (getNotices), one
// line naming the region: tune values, keys, velocities and the root key
// outside their ranges are held to them; keys and velocities whose start
// lies above their end, a region that gives no keys or only one of its two,
// a sample start at or after its end or past the sample say where the zone
// plays; a loop end past the sample is held to its last frame; a loop that
// is inverted or starts past the sample is left out; a loop type that is
// neither "sustain" nor "release" is taken as the sustain loop; a region
// that names no file plays nothing. A `file://` name of this machine is
// read as the path it names.
//
// Attributes are read by their place, as the region writer writes them:
// `region`: a first `type` ("join" makes a join region, which makes no
// zone), else a second `name` (after `id`); `loop`: a first `type`
// ("release" for the release loop, else the sustain loop) and a second
// `mode` (a loop element without attributes is the sustain loop, played
// continuously; one with attributes but no `mode` keeps the loop's mode,
// none unless set before); `folder`, `segment` and `megatrig`: a first
// `name`, `type` and `logic`. `tune` takes its attributes in any order;
// `condition` and `playif` in their order, an `index` choosing where the
// values after it go. A known attribute out of its place is ignored and
// noted.
//
// Use: construct on the text, run parseContent (null), then ask
// hasCreatedZone. One reader serves one parse.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/zones/keyvelocityrangestore.h"
#include "plugin/xml/fxmlparser.h"

class VstPath;
class VstSample;
class VstSamplerPatch;

class VstSamplerXMLParser : public FxmlParser
{
public:
    // Element codes: the element state the start tag sets.
    enum Element : int32_t
    {
        kNone = -1,
        kRegion = 0,
        kSegment = 1,
        kFilename = 2,
        kStart = 3,
        kEnd = 4,
        kLength = 5,
        kPitch = 6,
        kVolume = 7,
        kStartKey = 8,
        kEndKey = 9,
        kStartVelocity = 10,
        kEndVelocity = 11,
        kLoop = 12,
        kVRefNum = 13,
        kParID = 14,
        kName = 15,
        kFolder = 16,
        kFade = 17,
        kRootKey = 18,
        kTune = 19,
        kMegatrig = 20,
    };
    static constexpr int32_t kNameSize = 256;
    static constexpr int32_t kFileNameSize = 1024;
    static constexpr int32_t kConditionCount = 3;
    static constexpr int32_t kRuleCount = 4;
    // Elements open at once at the most; deeper text is damaged.
    static constexpr int32_t kMaxDepth = 64;
    static constexpr const char* kTooDeepText = "Elements nested too deep";

    // A segment of a region: parsed, never applied to a zone.
    struct Segment
    {
        int32_t start = 0;
        int32_t length = 0;
        bool silence = false;
        std::string file;
    };
    struct Condition
    {
        int32_t value = 0;
        int32_t min = 0;
        int32_t max = 127;
    };
    // A loop as the region gives it; negative values were not given. Mode 0
    // none, 1 continuous, 2 single, 3 one-shot, 4 reverse.
    struct Loop
    {
        double start = -1.0;
        double end = -1.0;
        int32_t fade = -1;
        int32_t mode = 0;
    };
    // boolean: 0 AND, 1 OR, 2 AND NOT.
    struct Rule
    {
        int32_t value = 0;
        int32_t boolean = 0;
    };

    // text is not copied; length 0 reads up to the terminator. range (may be
    // null) is copied into the paste range. append is the caller's merge
    // flag: regions only ever add sample zones to what a patch holds, so
    // the reader has nothing to merge and takes it for the interface alone.
    VstSamplerXMLParser(VstSamplerPatch* rootPatch, const char* text, int32_t length,
                        const KeyVelocityRangeStore* range, bool append);
    ~VstSamplerXMLParser() override;
    VstSamplerXMLParser(const VstSamplerXMLParser&) = delete;
    VstSamplerXMLParser& operator=(const VstSamplerXMLParser&) = delete;

    bool onText(const char* text) override;
    // Reads the element's content itself; false only when that content is
    // damaged text (the parse then ends, and a region cut short makes no
    // zone).
    bool onStartTag(const char* name, bool isEmpty, int32_t count, const char* const* names,
                    const char* const* values) override;

    // Clears the fields of one region; the patches, the paste range, the
    // trigger logic, the inside-segment and zone-created flags and the
    // folder name stay.
    void resetRegion();

    // The folder (ending with '/') of the document being read: a region's
    // relative file name, one that is neither absolute, nor a URL, nor a
    // Windows form, is taken below it. Without one (clipboard and dropped
    // text) file names are taken as they are.
    void setDocumentFolder(const std::string& folder) { documentFolder = folder; }
    // The path a region's file name stands for.
    std::string resolveFileName(const char* name) const;

    bool hasCreatedZone() const { return zoneCreated; }
    // The paste range, moved up one key per completed region.
    const KeyVelocityRangeStore& getPasteRange() const { return pasteRange; }
    int32_t getTriggerLogic() const { return triggerLogic; }
    // What the reader changed of the text's values, one line each in words
    // ("region \"low\": tune octave 7 lies outside -5..5: held to 5").
    const std::vector<std::string>& getNotices() const { return notices; }

    // Regions that made a zone naming a sample file: those that can play.
    int32_t getPlayableRegionCount() const { return playableRegions; }
    // The regions the text held, join regions included.
    int32_t getRegionCount() const { return regionCount; }
    // The first unknown element's name, "" when there was none.
    const std::string& getFirstUnknownElement() const { return firstUnknown; }

    // The MIDI key nearest to a frequency in Hz; -1 below key 0's frequency
    // less 1 Hz.
    static int32_t keyFromPitch(float pitch);

private:
    void startFolder(const char* const* names, const char* const* values, int32_t count);
    void startLoop(int32_t count, const char* const* names, const char* const* values);
    // A condition's or rule's attributes in their order: an "index" (one
    // outside 0..limit - 1 ends the element) chooses the entry that take
    // gets the other attributes for.
    void readIndexed(const char* element, int32_t count, const char* const* names, const char* const* values,
                     int32_t limit, const std::function<void(int32_t, const char*, const char*)>& take);
    void readCondition(int32_t count, const char* const* names, const char* const* values);
    void readRule(int32_t count, const char* const* names, const char* const* values);
    // Notes the region's known attributes that stand where they are not
    // read.
    void noteRegionAttributes(int32_t count, const char* const* names);
    // "loop attribute \"type\" is read only as the first attribute:
    // ignored" (place: "first attribute"), after the region's label inside a
    // region.
    void noteOutOfPlace(const char* element, const char* attribute, const char* place);
    // Notes a value attribute of a condition or rule that stands before
    // its first index, at (it is read for index 0).
    void noteIndexAfterValues(const char* element, int32_t at, const char* const* names);
    // Loads the region's file and applies its settings.
    void completeRegion();
    void applySettings(VstSample* zone);
    // "region \"name\"", or "region N" for one without a name.
    std::string regionLabel() const;
    // value held to low..high, noted when it was outside ("startKey 200 lies
    // outside 0..127: held to 127").
    int32_t heldValue(const char* what, int32_t value, int32_t low, int32_t high);
    // Reads a number's text into value as sscanf does, and notes a text that
    // is no number, or more than one ("tune octave", "x").
    void readInteger(const char* what, const char* text, int32_t& value);
    void readFloat(const char* what, const char* text, float& value);
    void note(const std::string& text);
    // Notes a start and end the zone cannot play as written, for a sample of
    // frames frames (-1: not known).
    void checkRange(int64_t frames);
    // Leaves out a loop that is inverted or starts past a sample of frames
    // frames (-1: not known) and holds an end past it to the frame after its
    // last; notes each.
    void fitLoops(int64_t frames);

    VstSamplerPatch* rootPatch;
    std::string documentFolder;
    char regionName[kNameSize] = {};
    // Regions started so far, to name one without a name.
    int32_t regionCount = 0;
    std::vector<std::string> notices;
    char folderName[kNameSize] = {};
    char fileName[kFileNameSize] = {};
    int32_t volumeReference = 0;
    int32_t parentDirectory = 0;
    char legacyName[kNameSize] = {};
    float volume = -1.0f;
    float pitch = -1.0f;
    int32_t state = kNone;
    int32_t sampleStart = 0;
    int32_t sampleEnd = 0;
    bool sampleEndGiven = false;
    int32_t startKey = -1;
    int32_t endKey = -1;
    int32_t startVelocity = -1;
    int32_t endVelocity = -1;
    int32_t rootKey = -1;
    int32_t tuneOctave = 0;
    int32_t tuneCoarse = 0;
    int32_t tuneCent = 0;
    // 0 sustain loop, 1 release loop.
    Loop loops[2];
    // The segment being read; a region keeps none of its segments, so
    // each new one replaces the last.
    Segment segment;
    bool hasSegment = false;
    VstSamplerPatch* currentPatch = nullptr;
    int32_t loopIndex = -1;
    int32_t depth = 0;
    KeyVelocityRangeStore pasteRange;
    Condition conditions[kConditionCount];
    Rule rules[kRuleCount];
    int32_t triggerLogic = 0;
    bool triggerBlock = false;
    bool joinRegion = false;
    bool insideSegment = false;
    bool zoneCreated = false;
    bool insideRegion = false;
    int32_t playableRegions = 0;
    std::string firstUnknown;
};

// Builds program 1 of a command-line run from a document of region elements:
// reads the file at path and imports its regions into patch, each region
// keeping the keys its file or its elements give; relative file names are
// taken below the document's folder. The text must begin with an XML declaration ("<?xml"),
// after a UTF-8 byte-order mark when there is one, and its root element must be one the
// reader knows ("vst-xml", as the region writer's documents have it). False when the file
// cannot be read, does not begin so, has another root (nothing is read then), is damaged
// (the regions read before the damage stay) or has nothing to play: no region that names a
// sample file. Its notices go to standard error as "<path>: warning: <notice>", before the
// reason of a refusal, "<path>: <reason>"; damaged text names the line where the reading
// stopped ("<path>: line 7: Non expected end tag").
bool importRegionXml(VstSamplerPatch* patch, const char* path);
