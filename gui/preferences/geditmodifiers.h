#pragma once
// GEditModifiers: one named group of edit modifiers, the user-assignable
// modifier-key combinations that select variants of one kind of editing
// gesture ("Controls": "Reset to Default Value" = command). Each entry maps a
// variant name to modifier flags (shift 1, option 2, command 4, control 8;
// 0: nothing assigned); entries are kept in name order.
//
// As attributes each entry is one text named like the entry: the flag names
// joined by "+" ("Shift+Command"), or "none". Reading sets only the entries
// that exist, so only registered variants can be set from storage.

#include <cstdint>
#include <vector>

#include "base/object/cmobject.h"
#include "base/text/ftypesstring.h"

class GEditModifiers : public CmObject
{
    CM_DECLARE_CLASS(GEditModifiers, CmObject)
public:
    explicit GEditModifiers(const char* name = nullptr);
    GEditModifiers(const GEditModifiers& other) = default;

    const FTypes::String& getName() const { return name; }

    // Sets the entry, creating it when missing. True.
    bool setModifiers(const char* variant, int32_t flags);
    // The entry's flags; 0 without such an entry.
    int32_t getModifiers(const char* variant) const;

    // Positional access in name order; outside the entries 0 or null, and
    // setting fails.
    int32_t getEntryCount() const { return int32_t(entries.size()); }
    const char* getEntryName(int32_t index) const;
    int32_t getEntryModifiers(int32_t index) const;
    bool setEntryModifiers(int32_t index, int32_t flags);

    // True when the held flags select the variant: it has flags and they are
    // exactly the held ones.
    bool isActive(const char* variant, int32_t heldFlags) const;

    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

private:
    struct Entry
    {
        FTypes::String name;
        int64_t flags = 0;
    };
    // The entry of the name, or null.
    Entry* find(const char* variant);
    const Entry* find(const char* variant) const;

    FTypes::String name;
    std::vector<Entry> entries;
};
