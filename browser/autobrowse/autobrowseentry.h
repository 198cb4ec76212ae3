#pragma once
// The entries of the auto-browse index: a file with its program category
// (AutoBrowseEntry) and a folder holding entries (AutoBrowseFolderEntry).
//
// value is the program category code: main category in the high 16 bits,
// subcategory in the low 16 bits, 0 for none. A folder keeps the smallest and
// largest value of its direct children (kNoMinimum / kNoMaximum while it has
// none).
//
// Archive forms: an entry writes its path as a class-tagged object and then
// value (int32); a folder writes its path (null for the index's root),
// minValue, maxValue (int32 each) and its children in the container's form.

#include <cstdint>
#include <string>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"

class BrowserNodeFilter;
class CmIterator;
class FPath;

class AutoBrowseEntry : public CmObject
{
    CM_DECLARE_CLASS(AutoBrowseEntry, CmObject)
public:
    AutoBrowseEntry() = default;
    // Adopts path (may be null).
    AutoBrowseEntry(FPath* path, int32_t value);
    // Shares the other's path with a reference of its own.
    AutoBrowseEntry(const AutoBrowseEntry& other);
    AutoBrowseEntry& operator=(const AutoBrowseEntry&) = delete;
    ~AutoBrowseEntry() override;

    // By key text ignoring case: the folder text for a root path, else the
    // path's name.
    int32_t compare(const CmObject& other) const override;
    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;

    // An iterator over the children (caller deletes it); null for a file.
    virtual CmIterator* newChildIterator() const { return nullptr; }
    // Lowers minimum and raises maximum to take in this entry.
    virtual void widenRange(int32_t& minimum, int32_t& maximum) const;
    // Whether the entry, or anything below it, passes the filter.
    virtual bool matchesFilter(const BrowserNodeFilter& filter) const;

    FPath* getPath() const { return path.get(); }
    int32_t getValue() const { return value; }
    // The text the sorted list orders by (empty without a path).
    std::string getKeyText() const;

protected:
    CmRef<FPath> path;
    int32_t value = 0;
};

class AutoBrowseFolderEntry : public AutoBrowseEntry
{
    CM_DECLARE_CLASS(AutoBrowseFolderEntry, AutoBrowseEntry)
public:
    static constexpr int32_t kNoMinimum = 2147483647;
    static constexpr int32_t kNoMaximum = -2147483647 - 1;

    AutoBrowseFolderEntry();
    // Adopts path (may be null).
    explicit AutoBrowseFolderEntry(FPath* path);
    // The range and a copy of every child.
    AutoBrowseFolderEntry(const AutoBrowseFolderEntry& other);

    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;
    CmIterator* newChildIterator() const override { return children.newIterator(); }
    void widenRange(int32_t& minimum, int32_t& maximum) const override;
    bool matchesFilter(const BrowserNodeFilter& filter) const override;

    // The first child whose path equals path; null when none.
    AutoBrowseEntry* findChild(const FPath& path) const;
    // Appends the entry (taking over the caller's reference) and widens the
    // range by it.
    void addChild(AutoBrowseEntry* entry);
    // Removes (and releases) this very child, then sets the range anew from
    // the remaining children. False when it is no child.
    bool removeChild(AutoBrowseEntry* entry);

    const CmLinkedList& getChildren() const { return children; }
    int32_t getMinValue() const { return minValue; }
    int32_t getMaxValue() const { return maxValue; }

private:
    // The first child (in order) for which test answers true; null when none.
    template<class Test>
    AutoBrowseEntry* firstChildThat(Test test) const;

    int32_t minValue = kNoMinimum;
    int32_t maxValue = kNoMaximum;
    CmLinkedList children;
};
