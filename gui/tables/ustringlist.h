#pragma once
// UStringList: a matrix view that shows one text per row from strings it
// owns. The selection value (an integer, -1 for none, range -1 .. count-1)
// follows the selected row, so that an owner given as its controller hears
// every selection change like any value edit.
//
// List options: kEditOnDoubleClick and kEditOnClick allow in-place editing
// of the texts; kTranslate draws them translated (they stay stored as
// given). The text "~-~" is drawn as a separator line and stays selectable.
// The list keeps the frame it is given; it scrolls by whole rows.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "gui/fonts/ufont.h"
#include "gui/tables/umatrixview.h"
#include "gui/values/numbers/uintvalue.h"

class CmContainer;
class UStringListDef;

class UStringList : public UMatrixView
{
    CM_DECLARE_CLASS_COMMON(UStringList, UMatrixView)
public:
    // List options.
    static constexpr uint32_t kEditOnDoubleClick = 0x1;
    static constexpr uint32_t kEditOnClick = 0x2;
    static constexpr uint32_t kTranslate = 0x4;
    // The text of a separator row.
    static constexpr const char* kSeparator = "~-~";

    // The matrix options less kAcceptDrops and kDefinitionSelection, with a
    // header when a name is given (one 100-pixel column of that name).
    UStringList(const FTypes::Rect& frame, uint32_t options, uint32_t listOptions, const char* name);
    ~UStringList() override;

    // ----- the strings ----------------------------------------------------------------
    virtual void addString(const char* text);
    // Before the first string greater than text; equal texts keep the order
    // of adding.
    virtual void addStringSorted(const char* text);
    // index == count appends; other indexes outside the rows do nothing.
    virtual void insertString(int32_t index, const char* text);
    // Nothing for a missing row.
    virtual void setString(int32_t index, const char* text);
    // A shared empty string for a missing row.
    virtual const CmString& getString(int32_t index) const;
    virtual int32_t getCount() const { return int32_t(strings.size()); }
    // Replaces every row by the container's strings (elements that are not
    // strings are skipped): with a horizontal bar by new strings of their
    // texts, column 0 widened to the widest, else by clones of the elements
    // (a CmStringWithId keeps its id).
    virtual void setStrings(const CmContainer& texts);
    virtual void removeAt(int32_t index);
    // (UView::removeAll removes child views.)
    virtual void removeAllStrings();

    // ----- selection -------------------------------------------------------------------
    virtual int32_t getSelectedIndex() { return selection->getValue(); }
    virtual void setSelectedIndex(int32_t index) { selection->setValueAndNotify(index); }
    virtual void setController(CmObject* controller, int32_t tag);
    UIntValue* getSelectionValue() const { return selection.get(); }

    void selectRow(int32_t row) override;
    void deselectRow(int32_t row) override;
    void deselectAll() override;

    // ----- look ---------------------------------------------------------------------------
    virtual void setFont(const UFont& newFont) { font = newFont; }
    const UFont& getFont() const { return font; }
    // Drawn bold; -1 for none.
    void setMarkedRow(int32_t row) { markedRow = row; }
    int32_t getMarkedRow() const { return markedRow; }
    uint32_t getListOptions() const { return listOptions; }

    // The row's string, or null.
    CmString* entryAt(int32_t row) const;

protected:
    // Inserts a string the list takes over at index and lets the selection
    // range and the row count follow.
    void insertEntry(int32_t index, CmRef<CmString> entry);
    // The row an ordered insert of text goes to.
    int32_t sortedIndex(const char* text) const;
    // After every change of the strings: selection maximum, then row count.
    void followCount();
    // Widens column 0 to the text when the list has a horizontal bar.
    void widenFor(const char* text);

private:
    int32_t markedRow = -1;
    uint32_t listOptions = 0;
    CmRef<UIntValue> selection;
    UFont font;
    std::vector<CmRef<CmString>> strings;
};
