#pragma once
// VstSamplerClipboard: the editor's Cut, Copy, Paste, Delete and Undo on
// zones, folders and programs, and Copy, Paste and Reset Parameters on zone
// settings. One belongs to the sampler's engine. It keeps
// - the clipboard patch: copies of the zones and folders of the last Copy,
//   which Paste in the same instance takes with their complete settings;
// - the copied zone whose settings Paste Parameters hands on;
// - the program snapshot taken before each edit, which Undo swaps with the
//   program in its slot (a second Undo swaps back).
//
// Copy also puts the copied zones as region XML text on the system
// clipboard for other instances and programs:
//   <?xml version="1.0"?><vst-xml version="1.0">
//   <originator>Orvelune <token></originator>
//   folders as <folder name="..."> ... </folder> + CR (names with XML
//   entities), region elements of the selected zones, then </vst-xml>.
// The token is random per instance: Paste finds its own text by it and
// takes the clipboard patch instead; other text is imported through the
// region reader at the editor's paste key. The text grows in a buffer of
// 1 MiB (2 MiB for trees above 1048 zones); regions are written while the
// text is at most kTextLimit bytes long, and no tag ever passes the buffer.
//
// Threads: the editor's. Commands that change programs hold the engine's
// edit gate and rebuild the channel's zone lists before they let go.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/object/cmref.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "plugin/memory/vstplugobject.h"

class VstSample;
class VstSampler;
class VstSamplerPatch;
class VstSamplesPool;

class VstSamplerClipboard : public VstPlugObject
{
public:
    static constexpr size_t kSmallBuffer = 1048576;
    static constexpr size_t kLargeBuffer = 2097152;
    // Trees with more zones than this take the large buffer.
    static constexpr int32_t kSmallBufferZones = 1048576 / 1000;
    // Regions are appended while the text is at most this long.
    static constexpr size_t kTextLimit = 0xFDFFF;

    explicit VstSamplerClipboard(VstSampler* sampler);
    ~VstSamplerClipboard() override;
    VstSamplerClipboard(const VstSamplerClipboard&) = delete;
    VstSamplerClipboard& operator=(const VstSamplerClipboard&) = delete;

    // The system clipboard holds text, or the clipboard patch a zone.
    bool canPaste() const;
    // Copy: the selected zones and folders of patch (null: of every
    // program) into the clipboard patch and onto the system clipboard.
    void copyToSystemClipboard(VstSamplerPatch* patch);
    // Copy, then Delete; the cut zones stay only in the clipboard patch.
    void cut(VstSamplerPatch* patch, bool snapshot);
    // Deletes the selected zones and folders of patch (null: of every
    // program, which are then named "Program 1".."Program 128").
    void deleteSelection(VstSamplerPatch* patch, bool snapshot);
    // Pastes into patch (null: the current program) with range applied to
    // every zone (null: each zone keeps its range).
    void paste(VstSamplerPatch* patch, const KeyVelocityRangeStore* range, bool replaceSelection, bool adoptName);
    // The undo snapshot of patch's program; none for a program outside the
    // 128 slots or an empty one.
    void copyProgram(VstSamplerPatch* patch);
    // Swaps the snapshot with the program of its slot.
    void undo();

    bool copyParameters(VstSample* zone);
    bool pasteParameters(VstSample* zone);
    bool resetParameters(VstSample* zone);
    bool pasteParametersToSelected(VstSamplerPatch* patch);
    bool resetSelectedParameters(VstSamplerPatch* patch);
    // Every selected zone of patch's subtree takes source's settings (its
    // own sample file, name, keys, velocities and loops stay).
    void applyToSelected(VstSample* source, VstSamplerPatch* patch);

    // "<originator>Orvelune <token></originator>".
    const std::string& getOriginatorLine() const { return originatorLine; }
    VstSamplerPatch* getClipboardPatch() const { return clipboardPatch.get(); }
    VstSamplerPatch* getSnapshot() const { return snapshot.get(); }
    int32_t getSnapshotSlot() const { return snapshotSlot; }
    VstSample* getCopiedZone() const { return copiedZone; }
    VstSamplesPool* getSamplesPool() const { return samplesPool.get(); }

private:
    // The text of one Copy: appends only what fits the buffer whole.
    class TextBuffer;

    void copyZones(VstSamplerPatch* source, VstSamplerPatch* target, TextBuffer* text);
    VstSample* makeZone();
    void destroyZone(VstSample*& zone);
    VstSamplerPatch* findSlotProgram(VstSamplerPatch* patch, int32_t& slot) const;

    VstSampler* sampler;
    CmRef<VstSamplesPool> samplesPool;
    CmRef<VstSamplerPatch> clipboardPatch;
    CmRef<VstSamplerPatch> snapshot;
    VstSample* copiedZone = nullptr;
    int32_t snapshotSlot = -1;
    std::string originatorLine;
};
