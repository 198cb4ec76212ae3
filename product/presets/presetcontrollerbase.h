#pragma once
// CPresetControllerBase: what connects one category of presets to one
// editor page, without the values the page's skin shows. It keeps the list
// of the category, the page (the target that applies and captures presets),
// the category id handed to the target with every action, and the current
// index: the preset last applied or stored, -1 for none (-2 only while the
// category changes).
//
// The three actions:
// - applyPreset: the target applies the entry; only then it becomes current
//   and its name shows.
// - storePreset: the typed name (cleaned of double-quotes, '<' and '>', at
//   most kNameSize - 1 bytes) is stored: a new name appends an entry, the
//   name of a user preset overwrites that entry in place, the name of a
//   factory preset changes nothing. A target that fails to store leaves no
//   new entry behind.
// - removeCurrentPreset: the current user preset goes (factory presets
//   stay).
// The derived class shows the name and the list (setPresetName,
// getPresetName, presetListChanged).
//
// The list is owned. A copy shares it with the controller it was copied
// from, and the last controller holding it destroys it. The target is not
// owned and must outlive the controller (or be null). Main thread only.

#include <cstdint>
#include <memory>

class IPresetList;
class IPresetTarget;
class PresetEntry;
class PresetTable;

class CPresetControllerBase
{
public:
    // The size of a name buffer: names are at most kNameSize - 1 bytes.
    static constexpr int32_t kNameSize = 256;
    // The name shown while no preset is current.
    static constexpr const char* kNoPresetName = "-";

    // A list of its own over the table's row (the table is not owned).
    CPresetControllerBase(PresetTable& table, int32_t row, IPresetTarget* target, int32_t categoryId);
    // Takes over list (may be null: an empty controller).
    CPresetControllerBase(IPresetList* list, IPresetTarget* target, int32_t categoryId);
    // Shares the other's list; target, category id and current as there.
    CPresetControllerBase(const CPresetControllerBase& other) = default;
    CPresetControllerBase& operator=(const CPresetControllerBase&) = delete;
    virtual ~CPresetControllerBase();

    // -1 makes no preset current (the name shows "-"), nothing when none is
    // current already. Another index makes that entry current and shows its
    // name; nothing when the list has no entry there. A change refreshes
    // the list.
    void selectPreset(int32_t index);

    // The list's category id becomes id; no preset is current afterwards.
    virtual void setCategory(int32_t id);
    // 0 or null without a list.
    virtual int32_t getPresetCount() const;
    virtual PresetEntry* getPreset(int32_t index) const;
    virtual void storePreset();
    // True when the target applied the entry at index.
    virtual bool applyPreset(int32_t index);
    // True when the current user preset was removed.
    virtual bool removeCurrentPreset();
    // The name shown, and the typed name read back into a buffer of
    // kNameSize bytes.
    virtual void setPresetName(const char* text) = 0;
    virtual void getPresetName(char* buffer) = 0;
    // The list has changed or the current index has: show it again.
    virtual void presetListChanged() {}

    IPresetList* getList() const { return list.get(); }
    IPresetTarget* getTarget() const { return target; }
    int32_t getCategoryId() const { return categoryId; }
    int32_t getCurrentIndex() const { return current; }

private:
    std::shared_ptr<IPresetList> list;
    IPresetTarget* target;
    int32_t categoryId;
    int32_t current = -1;
};
