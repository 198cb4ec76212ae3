#pragma once
// IPresetList: the presets of one category as a preset list controller sees
// them: count, entries by index, lookup by exact name, appending, removing
// and marking the underlying store changed. CPresetCategoryList is the list
// over one row of a PresetTable; other lists (the effect pages' list) offer
// the same face over the same table.
//
// A list is destroyed through destroy, so that the one who made it decides
// how it goes. Main thread only.

#include <cstdint>

class CPresetObject;
class PresetEntry;
class PresetTable;

class IPresetList
{
public:
    IPresetList() = default;
    IPresetList(const IPresetList&) = delete;
    IPresetList& operator=(const IPresetList&) = delete;
    virtual ~IPresetList() = default;

    // Deletes the list.
    virtual void destroy() { delete this; }
    virtual int32_t getCategoryId() const { return -1; }
    virtual void setCategoryId(int32_t) {}
    virtual int32_t getCount() const = 0;
    // Null when there is no entry at index.
    virtual PresetEntry* getPreset(int32_t index) const = 0;
    // The index of the first entry whose name equals name exactly, or -1.
    virtual int32_t findPreset(const char* name) const = 0;
    // Appends an entry that takes object (may be null); null when it could
    // not be added (the object is then deleted).
    virtual PresetEntry* addPreset(const char* name, CPresetObject* object) = 0;
    // Deletes the entry and its object; nothing for an index out of range.
    virtual void removePreset(int32_t index) = 0;
    // Marks the underlying store changed, so that it is written.
    virtual void setModified() = 0;
};

// Destroys list through its destroy; nothing for null.
void destroyPresetList(IPresetList* list);

class CPresetCategoryList final : public IPresetList
{
public:
    // The table is not owned and must outlive the list.
    CPresetCategoryList(PresetTable& table, int32_t row) : table(table), row(row) {}

    // The category id is the row.
    int32_t getCategoryId() const override { return row; }
    void setCategoryId(int32_t newRow) override { row = newRow; }
    int32_t getCount() const override;
    PresetEntry* getPreset(int32_t index) const override;
    int32_t findPreset(const char* name) const override;
    PresetEntry* addPreset(const char* name, CPresetObject* object) override;
    void removePreset(int32_t index) override;
    void setModified() override;

private:
    PresetTable& table;
    int32_t row;
};
