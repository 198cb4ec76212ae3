#pragma once
// UPresetListValue: the value whose position selects a preset in a tree of
// preset lists. Setting the position applies the preset, the text is the
// selected preset's name, and store, remove and rename work on the lists
// with the name dialog and the name questions that go with them.
//
// Flat index: the presets of the root list come first (0 .. count - 1), then
// those of its sub-lists, breadth first. A root list without sub-lists is
// indexed directly. Behind the presets, each hook of the hook list that
// offers IPresetValueHook adds a separator entry and its own entries; the
// range runs from -1 (nothing selected) to the last of those.
//
// How a preset is made and applied:
// - with a storage, the storage turns the subject's state into a preset
//   object and back;
// - without one, in attribute mode (1) the target writes and reads its state
//   as an attribute set;
// - in object mode (any other mode) the presets are copies of the target,
//   and applying one exchanges the target for it in every preset pointer.
//   A preset of another class than the target is refused like a preset that
//   cannot be read.
//
// Renaming by text (fromString, setText) applies the name rules without
// asking: an empty name, a name another preset of the list has, or a
// read-only preset leave everything as it was.
//
// GUI thread only; the dialogs are modal.

#include <cstdint>

#include "gui/values/uvalue.h"
#include "io/settings/presets/fpresetpointer.h"

class FPresetList;
class IPresetStorage;
class UHostList;

class UPresetListValue : public UValue
{
    CM_DECLARE_CLASS(UPresetListValue, UValue)
public:
    static constexpr int16_t kAttributeMode = 1;
    static constexpr int16_t kObjectMode = 2;
    // Flag bit 24: with a storage but no subject, the preset object is made
    // only once the name is known.
    static constexpr uint32_t kDeferredCreation = 0x1000000;
    // The answers of checkName besides the index of a preset to overwrite.
    static constexpr int32_t kNewName = -1;
    static constexpr int32_t kNameCancelled = -2;
    static constexpr int32_t kAskAgain = -3;
    // The text of a hook's separator entry.
    static constexpr const char* kSeparator = "~-~";

    // No subject, list or storage (the class registry's form).
    UPresetListValue();
    // Index -1, object mode; the root list is held for use.
    UPresetListValue(CmObject* subject, FPresetList* root, IPresetStorage* storage);
    // No subject or storage. A target is pointed at with this value as owner
    // and, quietly, the preset equal to it is selected.
    UPresetListValue(CmObject* target, FPresetList* root, int16_t mode);
    // Same index, mode, subject, list, storage and hooks; a pointer of its own
    // to the same target.
    UPresetListValue(const UPresetListValue& other);
    UPresetListValue& operator=(const UPresetListValue&) = delete;
    ~UPresetListValue() override;

    // ----- CmObject and UValue --------------------------------------------------
    // The current target changed: in object mode, and unless the root list is
    // folder-backed, the index follows the first root preset equal to it.
    void update(CmObject* subject, int32_t message) override;
    // "MenuSelect" selects the preset of the integer "Tag". Every message
    // counts as handled.
    int32_t handleMessage(FMessage* message) override;
    // Muted: stores the index only. Otherwise clamped to the range; a preset
    // is applied (again when already selected) and a hook entry is passed to
    // its hook without changing the index.
    void setValue(int32_t value) override;
    int32_t getValue() override { return current; }
    // -1; 0 while muted, so that lists of the entries start at the first
    // preset.
    int32_t getMin() override;
    int32_t getMax() override;
    // "-" for -1, the preset's name ("Sub - Name" in a sub-list, "Preset %d"
    // when it has none), "~-~" and the hooks' entry names; "" beyond.
    void toString(FString& out) override;
    void fromString(const char* text) override;

    // ----- the value's own operations ---------------------------------------------
    // Asks for a name (title t, or the standard one) and stores the current
    // state as a preset of the selected preset's list (the root list when
    // none is selected), which then becomes selected.
    virtual bool store(const char* title);
    // Removes the selected preset (read-only presets stay) and selects none;
    // false when none was selected.
    virtual bool remove();
    // Asks for a new name of the selected writable preset.
    virtual bool rename();
    // The selected preset exists and may be changed.
    virtual bool isCurrentWritable();

    // The selected preset renamed without dialogs, by the name rules; false,
    // nothing changed, when a rule refuses.
    bool renameTo(const char* text);

    // Appends a hook object; the list takes over the caller's reference.
    void addHook(FUnknown* hook);
    // The list and the index in it of a flat index; false when not found.
    bool locate(int32_t index, FPresetList*& list, int32_t& indexInList);
    int32_t getPresetCount();
    // Applies the selected preset; false when nothing was applied.
    bool applyCurrent();
    // kNewName, the index of a writable preset to overwrite, kNameCancelled,
    // or kAskAgain (asks the user when the name is taken).
    int32_t checkName(FPresetList* list, const char* name, bool overwrite);
    // The flat index of the list's first preset; -1 when it is not in the
    // tree.
    int32_t getListOffset(FPresetList* list);

    FPresetList* getRootList() const { return root; }
    CmObject* getSubject() const { return subject; }
    IPresetStorage* getStorage() const { return storage; }
    CmObject* getTarget() const { return pointer.getTarget(); }
    int16_t getMode() const { return mode; }
    void setDeferredCreation(bool state) { setFlag(kDeferredCreation, state); }

private:
    // The number of entries of every hook, with its separator.
    int32_t hookEntryCount();
    // A new preset object of the current state for list, stored under name;
    // null when none.
    CmObject* makePresetObject(FPresetList* list, const char* name);
    // Applies preset object p of list (object mode); false when refused.
    bool replaceTarget(FPresetList* list, CmObject* object);
    // The invalid-preset alert; the selection is cleared.
    void refuseCurrent();

    int32_t current = -1;
    int16_t mode = kObjectMode;
    FPresetPointer pointer;
    CmObject* subject = nullptr;
    FPresetList* root = nullptr;
    IPresetStorage* storage = nullptr;
    UHostList* hooks = nullptr;
};
