#pragma once
// UColumnList: the column model of every table-like view: the columns in
// display order (owned; a copy clones them), the list options and transient
// change bits, the number of the sorting column and an optional provider of
// preferred widths.
//
// Views that show a list are its dependents: every change is announced with
// changed(kChanged), and the bits kSortingChanged, kDirectionChanged and
// kVisibilityChanged are set only while that announcement runs, so a
// dependent sees them inside its update and never afterwards.
//
// Column numbers identify columns whatever their position and stay distinct:
// a new column takes the number of its position and the numbers at or above
// it rise by one. Column geometry counts from the left edge of the first
// column; hidden columns take no space.
//
// Stored forms: attributes "Columns" (one "UColumn" object per column),
// "Flags" and "SortingCol"; the class-tagged archive (version 1: the columns
// as a container, 16-bit flags and sorting column; version 0: the columns
// and one 32-bit word whose low half is the flags). Reading is outside input:
// a bad record fails the read and leaves the list as it was; a good read
// turns the "translate" option on.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/tables/ucolumn.h"

class CmBitSet;

// Asked for the preferred width of a column (by number) when its divider is
// double-clicked.
class ColumnWidthProvider
{
public:
    virtual int32_t getPreferredWidth(int32_t columnNumber) = 0;

protected:
    ~ColumnWidthProvider() = default;
};

class UColumnList : public CmObject
{
    CM_DECLARE_CLASS(UColumnList, CmObject)
public:
    // List options: copied into each new column at its creation.
    static constexpr int32_t kMove = 0x1;
    static constexpr int32_t kSize = 0x2;
    static constexpr int32_t kTranslate = 0x4;
    static constexpr int32_t kSort = 0x8;
    static constexpr int32_t kHideable = 0x10;
    // Sort order reversed.
    static constexpr int32_t kReversed = 0x20;
    // Set only during an announcement.
    static constexpr int32_t kSortingChanged = 0x40;
    static constexpr int32_t kDirectionChanged = 0x80;
    static constexpr int32_t kVisibilityChanged = 0x100;
    // The change message to the dependents.
    static constexpr int32_t kChanged = 1;
    // The header font's index in a scheme ("column").
    static constexpr int32_t kColumnFont = 11;
    // Added to a measured title width.
    static constexpr int32_t kTitlePadding = 11;

    explicit UColumnList(int32_t flags = kMove | kSize);
    // Flags and sorting column copied, every column cloned, no provider.
    UColumnList(const UColumnList& other);
    UColumnList& operator=(const UColumnList&) = delete;
    // Becomes a copy of other: its columns cloned, its flags, sorting column
    // and width provider; nobody is told.
    void assignFrom(const UColumnList& other);
    ~UColumnList() override;

    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

    // ----- building -------------------------------------------------------------------
    // A new visible column at the end, numbered by the count before the call.
    // width -1 with a name: the name's width in the header font plus 11; a
    // width of 0, or -1 without a name, makes none (null). translate, move,
    // sort and hideable follow the list's options unless the same bit is set
    // in exclusions. No announcement.
    UColumn* addColumn(int32_t width, const char* name, int32_t minWidth = -1, int32_t exclusions = 0);
    // insertColumn at position 0.
    UColumn* prependColumn(int32_t width, const char* name, int32_t minWidth = -1, int32_t exclusions = 0);
    // As addColumn with a width above 0, inserted at the position (clamped
    // to 0..count): the new column takes the position as its number, every
    // number at or above it (the sorting column's too) rises by one.
    UColumn* insertColumn(int32_t position, int32_t width, const char* name, int32_t minWidth = -1,
                          int32_t exclusions = 0);
    // Deletes that column; numbers unchanged. False when it is not in the list.
    bool removeColumn(UColumn* column);
    // Deletes the n-th visible column and lowers every greater number by
    // one; false for an index outside the visible columns.
    bool removeVisibleColumn(int32_t visibleIndex);
    void removeAll();

    // ----- queries --------------------------------------------------------------------
    int32_t getCount() const { return int32_t(columns.size()); }
    int32_t countVisible() const;
    int32_t getTotalWidth() const;
    // The column at a list position, or null.
    UColumn* getColumn(int32_t position) const;
    // The list position of a column, or -1.
    int32_t getPosition(const UColumn* column) const;
    // Edges of the column at a list position (its own width added even when
    // hidden); false without such a position.
    bool getColumnPosition(int32_t position, int32_t& left, int32_t& right) const;
    bool getColumnRangeByNumber(int32_t number, int32_t& left, int32_t& right) const;
    UColumn* getVisibleColumn(int32_t visibleIndex) const;
    int32_t getNumberOfVisibleColumn(int32_t visibleIndex) const;
    // -1 also for a hidden column.
    int32_t getVisibleIndexOfNumber(int32_t number) const;
    // The first visible column whose right edge is greater than x.
    int32_t getVisibleIndexAt(int32_t x) const;
    int32_t getColumnNumberAt(int32_t x) const;
    UColumn* findColumnByNumber(int32_t number) const;
    // Compared in the program-wide case mode.
    UColumn* findColumnByName(const char* text) const;

    // ----- changes --------------------------------------------------------------------
    // False for no such column or a width below its minimum; else set and
    // announced.
    bool setColumnWidth(int32_t number, int32_t width);
    // False for no such column; a width below the new minimum rises to it
    // and is announced.
    bool setColumnMinWidth(int32_t number, int32_t minWidth);
    // A column that is not hideable stays visible. False for no such column
    // or no change; hiding the sorting column resets it to 0.
    bool setColumnVisible(int32_t number, bool visible);
    // The same for every column in one pass: visible exactly when its number
    // is in the set (or not hideable); one announcement when anything
    // changed. True.
    bool setVisibleColumns(const CmBitSet& numbers);
    // False for an empty list; else the set sized to the count with the
    // numbers of the visible columns.
    bool getVisibleColumns(CmBitSet& out) const;
    // Moves the column at from to the list position to; false when nothing
    // would move, either position is outside the list, or a column between
    // them (both ends included) is not movable. Numbers stay.
    bool moveColumn(int32_t from, int32_t to);

    // Announces a change of the columns (a width set directly, a move).
    void notifyChanged() { changed(kChanged); }
    // Sets bits for the duration of one announcement.
    void notifyWith(int32_t bits);

    int32_t getFlags() const { return flags; }
    void setFlags(int32_t bits) { flags = int16_t(bits); }
    bool hasFlag(int32_t bit) const { return (flags & bit) != 0; }
    int32_t getSortingColumn() const { return sortingColumn; }
    // No announcement.
    void setSortingColumn(int32_t number) { sortingColumn = int16_t(number); }
    ColumnWidthProvider* getWidthProvider() const { return widthProvider; }
    void setWidthProvider(ColumnWidthProvider* provider) { widthProvider = provider; }

private:
    UColumn* makeColumn(int32_t width, const char* name, int32_t minWidth, int32_t exclusions);
    // Shows or hides one column (a column that is not hideable stays
    // visible), resetting a hidden sorting column and adding its bit to
    // bits; true when the column changed.
    bool applyVisible(UColumn* column, bool visible, int32_t& bits);

    std::vector<CmRef<UColumn>> columns;
    int16_t flags;
    int16_t sortingColumn = 0;
    ColumnWidthProvider* widthProvider = nullptr;
};
