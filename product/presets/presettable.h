#pragma once
// PresetTable: the instrument's own presets (envelopes, modulation settings,
// megatrigger rules, effect settings, controller maps, ...), one process-wide
// table of 20 category rows. A row has a name, the function that makes the
// preset object of its class, and an ordered list of named entries; each
// entry owns at most one preset object. An empty row name marks a free row,
// a row without create function is not registered.
//
// The table is what the preset files hold (presetfiles.h) and what the
// effect menus walk (IVsPresetTable). Only the main thread touches it; there
// is no lock.
//
// Texts are kept in the program encoding byte for byte; every name is cut to
// kNameSize - 1 bytes.

#include <cstdint>
#include <vector>

#include "effects/base/ivspresettable.h"

class CPresetObject;

// Makes a new preset object for a data element of that name, owned by the
// caller, or null.
using PresetCreateFunction = CPresetObject* (*)(const char* elementName);

// Replaces every double-quote, '<' and '>' by '_' in place (names typed by
// the user, before they are stored).
void sanitizePresetName(char* name);

class PresetEntry final : public IVsPresetEntry
{
public:
    static constexpr int32_t kNameSize = 256;
    enum Flags : int32_t
    {
        // Read from the factory file: listed and applied, never written to
        // the user file.
        kFactory = 1,
    };

    PresetEntry(const char* name, CPresetObject* object, int32_t flags);
    ~PresetEntry();
    PresetEntry(const PresetEntry&) = delete;
    PresetEntry& operator=(const PresetEntry&) = delete;

    const char* getName() const { return name; }
    // Copies the name (null: empty), cut to kNameSize - 1 bytes.
    void setName(const char* text);
    CPresetObject* getObject() const { return object; }
    // Takes object, deleting the one held before (unless it is the same).
    void setObject(CPresetObject* newObject);
    int32_t getFlags() const { return flags; }
    bool isFactory() const { return (flags & kFactory) != 0; }

    // IVsPresetEntry
    const char* getDisplayName() const override { return name; }
    // The object when it is an effect preset, else null.
    const VsEffectPreset* getEffectPreset() const override;

private:
    char name[kNameSize] = {};
    CPresetObject* object;
    int32_t flags;
};

// Replaces the entry's object, deleting the old one; nothing for a null
// entry.
void setPresetTargetObject(PresetEntry* entry, CPresetObject* object);

struct PresetCategory
{
    char name[PresetEntry::kNameSize] = {};
    PresetCreateFunction create = nullptr;
    std::vector<PresetEntry*> entries;  // owned
};

class PresetTable final : public IVsPresetTable
{
public:
    static constexpr int32_t kRowCount = 20;
    static constexpr int32_t kNameSize = PresetEntry::kNameSize;
    // How many entry slots a full row grows by.
    static constexpr int32_t kGrowth = 10;

    // Root name "PresetRoot", all rows free, both flags clear.
    PresetTable();
    ~PresetTable();
    PresetTable(const PresetTable&) = delete;
    PresetTable& operator=(const PresetTable&) = delete;

    // The process-wide table: empty at first use, emptied at program end.
    static PresetTable& instance();

    const char* getRootName() const { return rootName; }
    // Copies the name (null: empty), cut to kNameSize - 1 bytes.
    void setRootName(const char* name);

    // False for a row outside 0..19; otherwise sets the row's name and create
    // function.
    bool setCategory(int32_t row, const char* name, PresetCreateFunction create);
    // The first row without create function, or -1.
    int32_t findFreeCategory() const;
    // The first row whose name equals name exactly, or -1.
    int32_t findCategory(const char* name) const;
    // "" for a row outside 0..19.
    const char* getCategoryName(int32_t row) const;

    // 0 for a row outside 0..19.
    int32_t getPresetCount(int32_t row) const;
    // Null for a row or index out of range.
    PresetEntry* getPreset(int32_t row, int32_t index) const;
    // The first entry whose name equals name exactly, or -1.
    int32_t findPreset(int32_t row, const char* name) const;
    // The row's create function's object; null for a row out of range or
    // without one.
    CPresetObject* createPresetObject(int32_t row, const char* typeName) const;

    // Appends an entry (name null: empty) that takes object (may be null);
    // the entry is a factory entry while the factory file is read. Sets the
    // modified flag. Null, and object deleted, for a row out of range or
    // when memory runs out.
    PresetEntry* addPreset(int32_t row, const char* name, CPresetObject* object);
    // Deletes the entry and its object, later entries move down; sets the
    // modified flag. Nothing for a row or index out of range.
    void removePreset(int32_t row, int32_t index);
    // Deletes every entry and frees every row, names and create functions
    // included; the root name and the flags stay.
    void clear();

    bool isModified() const { return modified; }
    void setModified(bool on) { modified = on; }
    bool isReadingFactory() const { return readingFactory; }
    void setReadingFactory(bool on) { readingFactory = on; }

    // IVsPresetTable
    int32_t getEntryCount(int32_t category) const override { return getPresetCount(category); }
    const IVsPresetEntry* getEntry(int32_t category, int32_t index) const override
    {
        return getPreset(category, index);
    }

private:
    static bool isRow(int32_t row) { return row >= 0 && row < kRowCount; }

    char rootName[kNameSize] = {};
    PresetCategory rows[kRowCount];
    bool modified = false;
    bool readingFactory = false;
};
