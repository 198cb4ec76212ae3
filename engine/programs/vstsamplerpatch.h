#pragma once
// VstSamplerPatch: one node of the program tree. The class is the same for
// every node; the role follows from the position: the root patch ("ROOT
// PATCH", owned by the sampler) whose children are the 128 program slots, a
// program (a direct child of the root), a folder (any node below a
// program), or an unparented temporary node (clipboard, undo snapshot,
// chunk scratch, duplicate).
//
// A patch holds up to 2048 zones (owned, freed through the sample store) in
// zone order, up to 128 child patches (owned through their reference
// count), 16 voice groups, eight editor view states and its quick-control
// set, plus objects made on demand: an Alternate, a PitchPattern, an insert
// rack (4 slots, 4 sends) and a send rack (4 slots). Voice start uses the
// voice groups, racks, volume, alternate and key-switch step of the program
// that holds a zone (getProgram); a folder's own copies are kept and saved
// but never played.
//
// Patch chunk 'VxPa' (writeChunk/readChunk): a 2048-byte header
// (PatchChunkHeader), the zone chunks, the child patch chunks, then the
// voice-group steal modes, the alternate, both rack states, the quick
// controls and the volume. Written big-endian by the chunk streams; read in
// either byte order.
//
// Threads: the patch takes no lock. Structure changes of a patch in the
// engine's tree run on the editor's or host's thread under the engine's
// edit gate; operations that free zones first make the engine drop the
// voice pool's key table of the program and end with patchChanged.

#include <cstdint>
#include <memory>

#include "engine/programs/viewstate.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "plugin/memory/vstplugobject.h"

class Alternate;
class IVstSampleStore;
class IVstSampler;
class PitchPattern;
class UProgressHook;
class VoiceGroup;
class VsEffectSlots;
class VsUserParamSet;
class VstFileStream;
class VstPath;
class VstPathMap;
class VstSample;

class VstSamplerPatch : public VstPlugObject
{
public:
    static constexpr int32_t kMaxSamples = 2048;
    static constexpr int32_t kMaxChildren = 128;
    static constexpr int32_t kVoiceGroupCount = 16;
    static constexpr int32_t kViewStateCount = 8;
    static constexpr int32_t kNameSize = 64;
    static constexpr int32_t kDefaultGroupVoices = 16;
    static constexpr int32_t kMaxGroupVoices = 128;
    // Key-zone view (0) and wave/loop editor (1) view states.
    static constexpr int32_t kKeyZoneView = 0;
    static constexpr int32_t kWaveView = 1;
    // viewFlags bits.
    static constexpr int32_t kHiddenFlag = 1;
    static constexpr int32_t kExpandedFlag = 2;
    static constexpr int32_t kZoneViewFlag = 4;

    // Patch chunk.
    static constexpr uint32_t kChunkTag = 0x56785061;  // 'VxPa'
    static constexpr int32_t kChunkVersion = 4120;
    static constexpr int32_t kHeaderSize = 2048;
    static constexpr int32_t kPaddingBufferSize = 32760;
    // Chunks nest no deeper than this; deeper ones are refused as damaged.
    static constexpr int32_t kMaxChunkDepth = 128;

    // Program effect parameters of the insert rack.
    static constexpr int32_t kFirstEffectParameter = 355;
    static constexpr int32_t kLastSlotParameter = 402;
    static constexpr int32_t kUnusedEffectParameter = 403;
    static constexpr int32_t kFirstSendLevelParameter = 404;
    static constexpr int32_t kFirstActiveParameter = 408;
    static constexpr int32_t kLastEffectParameter = 411;
    static constexpr int32_t kParametersPerSlot = 12;
    // Caller buffers of getEffectParameterName hold this many bytes.
    static constexpr int32_t kEffectNameSize = 100;

    // parent and name may be null ("Default"); the store and the voice
    // groups' node pool come from sampler.
    VstSamplerPatch(IVstSampler* sampler, VstSamplerPatch* parent, const char* name);
    // Frees the quick controls, the zones, the children, the voice groups
    // and the objects made on demand.
    ~VstSamplerPatch() override;
    VstSamplerPatch(const VstSamplerPatch&) = delete;
    VstSamplerPatch& operator=(const VstSamplerPatch&) = delete;

    // --- Zone table.
    // Inserts zone before the first zone whose sort index is at least its
    // own, then renumbers every sort index. Nothing for null, a zone already
    // held, or a full table (the zone then stays with the caller).
    virtual void addSample(VstSample* zone);
    // Takes zone out of the table; with destroy it is freed through the
    // store (and unselected in the engine first). Without, the caller keeps
    // it.
    virtual void removeSample(VstSample* zone, bool destroy);
    // Frees every zone of this patch; the engine's selected zone is freed
    // last and then unselected. notify refreshes the editor after each.
    virtual void removeAllSamples(bool notify);
    // Frees the selected zones of the subtree. takeSnapshot drops the
    // program's key table first and reports the change at the end.
    virtual void deleteSelectedSamples(bool notify, bool takeSnapshot);
    // Deletes the selection or everything; an emptied patch loses its
    // effects, quick-control assignments and category and gets its default
    // name ("Program %d" for a program slot, else "Default").
    virtual void deleteZones(bool selectedOnly);
    virtual int32_t getSampleCount() const { return sampleCount; }
    // Zones of this patch and of every descendant.
    virtual int32_t getTotalSampleCount() const;
    virtual int32_t indexOfSample(const VstSample* zone) const;
    virtual VstSample* getSample(int32_t index) const;
    // The zone at a running index over the subtree, children first; null
    // past the end.
    virtual VstSample* getSampleInTree(int32_t& index) const;
    // The first own zone; with deep, else the first one of the children.
    virtual VstSample* getFirstSample(bool deep) const;
    // The program's key-switch step.
    virtual int32_t getKeySwitchStep();
    virtual void setKeySwitchStep(int32_t value);

    // --- View flags; recursive passes the change to every descendant.
    virtual void setHidden(bool on, bool recursive);
    virtual bool isHidden() const { return (viewFlags & kHiddenFlag) != 0; }
    virtual void setExpanded(bool on, bool recursive);
    virtual bool isExpanded() const { return (viewFlags & kExpandedFlag) != 0; }
    virtual void setZoneViewFlag(bool on, bool recursive);
    virtual bool getZoneViewFlag() const { return (viewFlags & kZoneViewFlag) != 0; }
    // The key-zone lock of a program is its key-zone view flag: the editor
    // refuses drags of its zones in the key-zone map while it is set.
    void setKeyzoneLocked(bool on, bool recursive) { setZoneViewFlag(on, recursive); }
    bool isKeyzoneLocked() const { return getZoneViewFlag(); }

    // --- Child table.
    // A new child "Folder %d" (the count before the call + 1) that takes the
    // key-zone and wave view states of this patch; null when the table is
    // full or memory runs out.
    virtual VstSamplerPatch* addChildFolder();
    // Releases child; nothing on the root patch or for null.
    virtual void removeChild(VstSamplerPatch* child);
    // Empties and releases every child.
    virtual void removeAllChildren(bool notify);
    // Empties and releases the selected folders of the subtree; nothing on
    // the root patch.
    virtual void deleteSelectedChildren(bool notify);
    virtual int32_t getChildCount() const { return childCount; }
    virtual VstSamplerPatch* getChild(int32_t index) const;
    // Puts patch at index and returns the child that was there, which the
    // caller then owns; null and no change for an index outside the table.
    virtual VstSamplerPatch* replaceChild(int32_t index, VstSamplerPatch* patch);
    virtual int32_t indexOfChild(const VstSamplerPatch* child) const;
    // deep: also any descendant.
    virtual bool containsChild(const VstSamplerPatch* patch, bool deep) const;
    // The child after child; the first child for one that is not a child.
    virtual VstSamplerPatch* getNextChild(const VstSamplerPatch* child) const;
    // The first child selected as a folder, breadth before depth.
    virtual VstSamplerPatch* findSelectedChild() const;
    // Whether an import may put zones here: not the root patch, room in the
    // zone table, and either zones of its own already or no child folders.
    // A program laid out in folders only keeps its zones in those folders.
    bool acceptsZones() const;
    // The first descendant that accepts zones, depth first in child order
    // (this patch itself is not asked); null when none does.
    VstSamplerPatch* findChildAcceptingZones() const;
    // The names from below the topmost ancestor down to this patch, joined
    // by '/'.
    virtual void getPath(VstPath& path) const;
    virtual VstSamplerPatch* findChildByName(const char* text) const;
    // Resolves a path made by getPath from this patch (empty components are
    // skipped; a first component that names no child may name this patch,
    // or anything when this patch is named "Default"); null when not found.
    virtual VstSamplerPatch* findPatchByPath(const VstPath& path);
    VstSamplerPatch* findPatchByPath(const char* text);

    // --- Removal and reset.
    // removeAll, then default voice limits, name, key-zone and wave view
    // states and volume; category, flags, steal modes, racks, quick controls
    // and pitch pattern stay.
    virtual void clear(bool notify);
    // The alternate, every zone and every child go; the rest stays.
    virtual void removeAll(bool notify);
    virtual void removeSelected(bool notify);

    // --- Copies and the patch chunk.
    // An unparented copy made through a chunk; null when memory runs out.
    virtual VstSamplerPatch* duplicate();
    // This patch becomes a copy of source (through a chunk).
    virtual void copyFrom(VstSamplerPatch* source);
    // Merges copies of source's zones (each given range and selected, in
    // front of the own zones) and folders into this patch; an empty program
    // still named "Program..." takes source's name when adoptName is set.
    virtual void pasteZones(VstSamplerPatch* source, const KeyVelocityRangeStore& range, bool adoptName);
    // Replaces this patch's contents with the chunk at the stream position.
    // False for an unknown tag, a version below 4105, a damaged header, a
    // chunk with zones but no zone to read them into, or zone or child data
    // that ends before its count; the patch is cleared first.
    virtual bool readChunk(VstFileStream* stream);
    // Appends the chunk of this patch and its subtree (creating both racks);
    // false when any write failed.
    virtual bool writeChunk(VstFileStream* stream);

    // --- Names and state.
    // Copies the name and its terminator into out (64 bytes).
    virtual void getName(char* out) const;
    // True when the value changed.
    virtual bool setFolderSelected(bool on);
    virtual bool isFolderSelected() const { return folderSelected; }
    virtual bool areSamplesOpen() const { return samplesOpen; }
    virtual bool isAlwaysPreload() const { return alwaysPreload; }
    virtual bool isAlwaysInRam() const { return alwaysInRam; }
    // Group 0..15 of this patch; null for other numbers.
    virtual VoiceGroup* getVoiceGroup(int32_t index) const;

    // --- Tree links.
    virtual bool hasParent() const { return parent != nullptr; }
    virtual void setParent(VstSamplerPatch* patch) { parent = patch; }
    virtual VstSamplerPatch* getParent() const { return parent; }
    virtual void setRoot(VstSamplerPatch* patch) { root = patch; }
    virtual VstSamplerPatch* getRoot() const { return root; }
    virtual IVstSampler* getSampler() const { return sampler; }

    // --- Objects made on demand (null when absent and not created, or
    // when memory runs out).
    virtual PitchPattern* getPitchPattern(bool create);
    virtual Alternate* getAlternate(bool create);
    // Binds the quick controls to the patches of this patch's program.
    virtual void rebindQuickControls();

    // --- Program effect parameters (ids 355..411) of the insert rack.
    // Applies one parameter; never creates a rack.
    virtual void setEffectParameter(int32_t id, float value);
    // The parameter's name into out (kEffectNameSize bytes); out stays as
    // it was for ids outside 355..411. withNames uses the effects' names.
    virtual void getEffectParameterName(int32_t id, char* out, bool withNames);
    // Slot and parameter of an id 355..402; false (both -1) above 402.
    virtual bool decodeEffectParameterId(int32_t id, int32_t& slot, int32_t& parameter) const;
    // Some zone of the subtree feeds one of its four effect sends.
    virtual bool hasEffectSends() const;
    // Some zone of the subtree plays into the program's rack (negative
    // output).
    virtual bool hasRackRoutedSamples() const;
    // Send level index of every (selected) zone of the subtree.
    virtual void setEffectSendRecursive(int32_t index, float value, bool selectedOnly);

    // --- Sample files of the subtree (vstsamplerpatchfiles.cpp). Unless
    // said otherwise each operation runs on the children first (in child
    // order), then on the own zones in zone order. notify refreshes the
    // editor after each zone; purge marks closed zones as unloaded on
    // request, which plain opens skip. Opening stops at once, leaving the
    // rest unloaded, when a zone's open raised the allocator's
    // out-of-memory flag.

    // Import status of loadSampleFile: nothing loaded, one sample file or
    // program, or (REX files) the number of slices.
    enum ImportStatus : int32_t
    {
        kNothingLoaded = 0,
        kOneItem = 1,
    };
    // A caller's list of zones closeSampleFilesExcept keeps open; its nodes
    // are made with new.
    struct KeepNode
    {
        VstSample* zone = nullptr;
        KeepNode* next = nullptr;
    };

    virtual void closeSampleFiles(bool notify, bool purge);
    // Closes every zone no node of keepList names; a node that names a zone
    // is unlinked and deleted. The number of zones closed.
    virtual int32_t closeSampleFilesExcept(KeepNode*& keepList, bool notify, bool purge);
    virtual void closeSelectedSampleFiles(bool notify, bool purge);
    // Opens unloaded zones: purged ones only with force, muted ones not
    // with unmutedOnly. A completed pass marks the samples open.
    virtual void openSampleFiles(bool force, bool unmutedOnly);
    virtual void openSelectedSampleFiles();
    // Selected loaded zones take the loops (and, as asked, key and velocity
    // ranges, root key and fine tune) from their files again.
    virtual void rereadSampleInfo(bool withRanges, bool withTuning);
    // On the patch itself: reset, close, reopen and re-read the selected
    // zones, then let the engine look for missing files.
    virtual void refreshSelectedSamples(bool withRanges, bool withTuning);
    virtual void resetAllRangesAndLoops();
    virtual void resetSelectedRangesAndLoops();
    // On: also opens the zones (not purged ones).
    virtual void setAlwaysPreload(bool on);
    virtual void setAlwaysInRam(bool on);
    // Unloaded zones (not muted ones with unmutedOnly) carrying the purged
    // flag (purged) or the open-attempted flag (missing files).
    virtual int32_t countUnloadedSamples(bool purged, bool unmutedOnly);
    // Bytes of sample data of the own open zones (deep: of the subtree).
    virtual int64_t getSampleDataSize(bool deep);
    // Imports one file: an audio file becomes a zone on range (returned);
    // ".rex"/".rx2" go to the REX import; anything else is tried as a
    // program, bank and text program file. status receives ImportStatus or
    // the slice count.
    virtual VstSample* loadSampleFile(const VstPath& path, KeyVelocityRangeStore& range, bool takeFileInfo,
                                      int32_t& status, bool merge);
    // The mode of importFile: kImportContent reads the file only as a
    // program, bank or text program; every other mode (the caller's key
    // mapping, 0 and up) imports as loadSampleFile does.
    static constexpr int32_t kImportContent = -1;
    // Imports one file in mode: as loadSampleFile (range, takeFileInfo as
    // the file's root key and ranges, keep as merge) or, in kImportContent,
    // as content only. status receives ImportStatus or the slice count. The
    // first new zone; null when the file made none.
    VstSample* importFile(const VstPath& path, int32_t mode, KeyVelocityRangeStore& range, bool takeFileInfo, bool keep,
                          int32_t& status);
    // Imports count files (null entries skipped), moving range up by each
    // file's status so that they land on following keys; selects the zones
    // made. The zone of the last path, or null.
    virtual VstSample* loadSampleFiles(const char* const* paths, int32_t count, KeyVelocityRangeStore& range,
                                       bool takeFileInfo, bool merge);
    // The same import; true when any file imported anything (zones, REX
    // slices, a program, bank or text program). last, when given, receives
    // the zone of the last path.
    bool importFiles(const char* const* paths, int32_t count, KeyVelocityRangeStore& range, bool takeFileInfo,
                     bool merge, VstSample** last = nullptr);
    // False unless text starts with "<?xml"; else true. The registered
    // region reader turns the text into zones; when it made any, the zones
    // are reordered and the engine is told.
    virtual bool importRegionXml(const char* text, int32_t length, KeyVelocityRangeStore& range, bool append);
    // Reads region XML text (length 0: up to its terminator) into patch,
    // starting at range's keys; true when it made a zone. The import layer
    // registers it at start-up; without one region XML imports nothing.
    using RegionXmlReader = bool (*)(VstSamplerPatch* patch, const char* text, int32_t length,
                                     const KeyVelocityRangeStore& range, bool append);
    // Returns the reader it replaces.
    static RegionXmlReader setRegionXmlReader(RegionXmlReader reader);
    // Copies the subtree's sample files into folder (children into
    // sub-folders named after them) and points the zones at the copies;
    // pathMap, when given, copies a file shared by several zones once.
    // False when cancelled or when a copy failed (that zone keeps its path).
    virtual bool saveWithSamples(const VstPath& folder, VstPathMap* pathMap, UProgressHook* progress);
    // Selection of the subtree (no notification); true when anything
    // changed.
    virtual bool deselectAllSamples();
    virtual bool deselectAllChildren();
    virtual bool deselectAll();
    // Orders the subtree's zone tables by low key, low velocity, high
    // velocity.
    virtual void reorderZones();

    // --- Zone layout and selection editing (vstsamplerpatchediting.cpp).
    // Unless said otherwise an operation runs on the children first (in
    // child order), then on the own zones in zone order. Keys and
    // velocities go through the zone's parameters, so results outside
    // 0..127 are clamped. takeSnapshot marks the user's command: it stores
    // one undo snapshot of the program first, holds the engine's edit gate
    // for the whole command and ends with patchChanged; children always run
    // without it.
    // Selection; the rectangle tests take keys lowKey..highKey - 1 against
    // a zone's keys and, in selectSamplesInRect, velocities inclusively,
    // in selectOnlySamplesInRect strictly. Hidden children are skipped
    // where they are selected, never where they are deselected.
    virtual bool selectAllSamples();
    virtual bool selectSamplesInRect(int32_t lowKey, int32_t highKey, int32_t lowVelocity, int32_t highVelocity,
                                     bool select);
    virtual bool selectOnlySamplesInRect(int32_t lowKey, int32_t highKey, int32_t lowVelocity, int32_t highVelocity,
                                         bool select);
    virtual void invertSampleSelection();
    virtual int32_t countSelectedSamples() const;
    virtual void selectAll();
    virtual void selectAllChildren();
    // Mute bits: the children's zones all follow on, the own zones only
    // the selected ones with selectedOnly.
    virtual void setSamplesMuted(bool on, bool selectedOnly);
    virtual bool hasMutedSamples() const;
    // Own zones: any muted one unmutes all, else all but zone are muted.
    virtual void toggleSolo(VstSample* zone);
    // Zone order: zone moves to table position index.
    virtual void moveSample(VstSample* zone, int32_t index);
    virtual void moveSampleToFront(VstSample* zone);
    virtual void moveSampleToBack(VstSample* zone);
    // Ascending byte-wise (case-sensitive) zone names.
    virtual void sortSamplesByName();
    // Layout of the selected own zones in table order; each child starts
    // its layout at the same key. mapVelocity spreads velocities over at
    // most 128 zones on the keys keyRange[0]..keyRange[1].
    virtual void mapChromatic(int32_t startKey, int32_t width, bool takeSnapshot);
    virtual void mapOnBlackKeys(int32_t startKey, bool takeSnapshot);
    virtual void mapOnWhiteKeys(int32_t startKey, bool takeSnapshot);
    virtual void mapVelocity(const int32_t keyRange[2], bool takeSnapshot);
    virtual void expandKeyRanges(bool takeSnapshot);
    // Modes: 0 pitch, 1 velocity, 2 pitch then velocity, 3 velocity then
    // pitch.
    virtual void fillGaps(int32_t mode, bool takeSnapshot);
    // Root key of the selected zones := low key (mode 0), middle (1) or
    // high key (2).
    virtual void setRootKeys(int32_t mode, bool notify);
    virtual void setSelectedRootKey(int32_t key);
    virtual void setSelectedRanges(const KeyVelocityRange& range, bool takeSnapshot);
    virtual void setPitchCrossfade(bool on, bool notify);
    virtual void setVelocityCrossfade(bool on, bool notify);
    virtual void togglePitchCrossfade(VstSample* zone);
    virtual void toggleVelocityCrossfade(VstSample* zone);
    // Widens the caller's low..high pair by every zone's keys.
    virtual void getKeyExtent(int32_t& low, int32_t& high) const;
    // map[k] = 1 for the keys of each zone's key-switch (keyboard-range)
    // condition in use.
    virtual void markKeySwitchKeys(uint8_t map[128]) const;
    virtual void markKeyboardRangeKeys(uint8_t map[128]) const;
    // Own zones (deep: then the children's) holding key. Without zones,
    // the first one (count 1). With zones, matches go to zones[count]
    // while count stays within max; the first zone that does not fit is
    // returned. Null when the search ends normally.
    virtual VstSample* findSamplesAtKey(int32_t key, int32_t& count, VstSample** zones, int32_t max, bool deep);
    // Each selected own zone moves into a new child folder named after it;
    // stops when no more folders can be made.
    virtual void createFolderPerSample();
    // Splits every zone reaching over key (mode 0) or velocity (mode 2):
    // the zone keeps the part below, a clone at the front of the table the
    // rest. A zone that cannot be cloned stays whole.
    void splitSamples(int32_t key, int32_t velocity, int32_t mode, bool notify);
    // One setting for every (selected) zone of the subtree.
    void setSampleParameterRecursive(int32_t id, float value, bool selectedOnly);
    // The trigger mode is the zone's legato setting (0 off, 1 legato, 2
    // legato from the range start), the voice limit its voices per key; both
    // are stored as given.
    void setTriggerModeRecursive(int32_t mode, bool selectedOnly);
    void setVoiceLimitRecursive(int32_t limit, bool selectedOnly);
    void copyLoopToReleaseLoopRecursive(bool selectedOnly);
    void copyReleaseLoopToLoopRecursive(bool selectedOnly);

    // Start range (at most 32768 frames) of every (selected) zone.
    void setStreamRangeLengthRecursive(int32_t length, bool selectedOnly);
    // Names lose surrounding white space, file names too, and a path's
    // "\ " pairs lose their space.
    void trimNamesAndPaths();
    // For a program read from an older file before it is written again:
    // trimNamesAndPaths; then every sample path that still holds a Windows
    // form takes this system's form, and a path whose file is missing takes
    // the file of the same name in a folder beside the one it names (a
    // sample moved to a sibling folder). URLs stay. Zones whose path
    // changed are pointed at it again (an open zone reopens).
    void repairNamesAndPaths();
    // The first occurrence of search in each (selected) zone's file name
    // (and name, with alsoNames) becomes replacement; the zone is reopened.
    void replaceInSamplePaths(const char* search, const char* replacement, bool alsoNames, bool selectedOnly);

    // --- Non-virtual members.
    // reorderZones without the edit gate and the report.
    void orderZoneTables();
    // What a copy of source's zones takes along: the loading flags (no
    // zone is opened for them), the voice limits, the alternate steps,
    // racks (only where this patch has none) and the quick controls, bound
    // to this patch's program.
    void copyPartsFrom(VstSamplerPatch* source);
    // The ancestor directly below the root patch; the patch itself for a
    // program, the root, an unparented patch, or (without the root above
    // it) the topmost ancestor.
    VstSamplerPatch* getProgram();
    // Names: at most 63 characters; null is ignored. The program's quick
    // controls bound at or below this patch store their new paths.
    void setName(const char* text);
    const char* getNameText() const { return name; }
    IVstSampleStore* getSamplesPool() const { return samplesPool; }
    // Quick controls; made by the constructor.
    VsUserParamSet* getUserParamSet(bool create);
    // The insert rack; without create and force an empty patch (no zones,
    // no children) shows none.
    VsEffectSlots* getInsertEffectSlots(bool create, bool force);
    VsEffectSlots* getSendEffectSlots(bool create);

    // Refills the process-wide padding buffer: 0xFF, then pseudo-random
    // bytes. Chunk headers are padded from its start.
    static void fillChunkPadding();
    static const uint8_t* getChunkPadding();

    // Editor view states: key-zone view, wave/loop editor, six unused.
    ViewState viewStates[kViewStateCount];
    // Scratch fields of the zone walk (PatchSampleIterator): the patch's
    // 1-based position in its parent and the next own zone to hand out.
    int32_t walkChildIndex = 0;
    int32_t walkSampleIndex = 0;
    // Loop 0..3 shown by the wave/loop editor.
    int32_t editorLoopIndex = 0;
    int32_t viewFlags = 0;
    // Gain factor of a program's voices.
    float volume = 1.0f;
    // Patch category and sub-category ids.
    int16_t category = 0;
    int16_t subCategory = 0;

private:
    // The sampler's root: the top of a tree whose programs point to it.
    bool isRootPatch() const;
    void setViewFlag(int32_t flag, bool on, bool recursive);
    // Frees zone through the store (or its own count without one).
    void destroyZone(VstSample* zone);
    void resetViewStates();
    VsEffectSlots* makeRack(int32_t sends);
    bool readChunkAt(VstFileStream* stream, int32_t depth);
    bool readZones(VstFileStream* stream, int32_t count);
    bool readChildren(VstFileStream* stream, int32_t count, int32_t depth);
    void readPitchPatternBlock(VstFileStream* stream);
    // The blocks after the children (versions 4113 on); false when the
    // stream ends at their start.
    bool readTail(VstFileStream* stream, int32_t groups);
    // openSampleFiles and openSelectedSampleFiles; false when the
    // out-of-memory flag stopped the pass.
    bool openZones(bool force, bool unmutedOnly, bool selectedOnly);
    bool rereadZones(bool withRanges, bool withTuning);
    // Steps of the editing operations on the own zones.
    // One key per selected zone on black (kind 1) or white (kind 2) keys.
    void mapSingleKeys(int32_t startKey, int32_t kind, bool takeSnapshot);
    // The insert and send racks of source where this patch has none.
    void copyRacksFrom(VstSamplerPatch* source);
    void setZoneKey(VstSample* zone, int32_t id, int32_t value);
    void fillGapsUp(VstSample* zone);
    void fillGapsDown(VstSample* zone);
    void fillVelocityUp(VstSample* zone);
    void fillVelocityDown(VstSample* zone);
    // The zones on key overlap zone's velocities; scratch holds
    // kMaxSamples entries.
    bool zoneOnKeyOverlaps(int32_t key, const VstSample* zone, VstSample** scratch);

    VstSample* samples[kMaxSamples] = {};
    VstSamplerPatch* parent = nullptr;
    VstSamplerPatch* root = nullptr;
    VstSamplerPatch* children[kMaxChildren] = {};
    std::unique_ptr<VoiceGroup> voiceGroups[kVoiceGroupCount];
    IVstSampleStore* samplesPool = nullptr;
    IVstSampler* sampler = nullptr;
    std::unique_ptr<PitchPattern> pitchPattern;
    std::unique_ptr<Alternate> alternate;
    std::unique_ptr<VsEffectSlots> insertEffects;
    std::unique_ptr<VsEffectSlots> sendEffects;
    VsUserParamSet* userParamSet = nullptr;
    int32_t keySwitchStep = 0;
    int32_t sampleCount = 0;
    int32_t childCount = 0;
    char name[kNameSize] = {};
    bool folderSelected = false;
    bool samplesOpen = false;
    bool alwaysPreload = false;
    bool alwaysInRam = false;
};
