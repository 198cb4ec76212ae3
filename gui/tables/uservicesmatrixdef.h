#pragma once
// UServicesMatrixDef: the table of the service components. One row per
// component of every service category of the global service manager
// (available or not, as collectServices lists them), in the columns of
// buildServicesColumns: "Active" (a check box: the component's available
// flag), "Name", "Vendor", "File", "Path", "Website", "Contact", "Version".
//
// A click on the check box starts or stops the service and writes every
// available flag to the defaults; a start that fails shows a note alert and
// leaves the box clear, a stop the service refuses leaves it checked. A
// click on a web or mail address opens it; the pointer over one shows the
// link cursor.
//
// The rows point at the registry's descriptions without owning them: the
// table lives shorter than the registry. The toolkit's start-up registers
// createServicesView as the service manager's view factory. GUI thread
// only.

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "gui/tables/umatrixdef.h"

class FComponentDescription;
class UColumnList;
namespace FTypes
{
class Rect;
}

class UServicesMatrixDef : public UMatrixDef
{
    CM_DECLARE_CLASS(UServicesMatrixDef, UMatrixDef)
public:
    static constexpr int32_t kActiveColumn = 0;
    static constexpr int32_t kWebsiteColumn = 5;
    static constexpr int32_t kContactColumn = 6;
    static constexpr int32_t kColumnCount = 8;
    // The scheme's fonts of the header and the cells, and the link colour.
    static constexpr int32_t kHeaderFont = 4;
    static constexpr int32_t kCellFont = 9;
    static constexpr int32_t kLinkColor = 35;
    // Underlined: the link font's style.
    static constexpr int16_t kLinkStyle = 4;
    // The standard cursor over an address.
    static constexpr int32_t kLinkCursor = 4;
    // Room beside the widest text of a column, in pixels.
    static constexpr int32_t kColumnPadding = 8;
    static constexpr int32_t kTextInset = 2;
    // The service view's options (horizontal and vertical lines among them)
    // and its header height.
    static constexpr uint32_t kViewOptions = 0x3001B;
    static constexpr int32_t kHeaderHeight = 16;

    // The global manager's services as rows (none without a manager).
    UServicesMatrixDef();
    UServicesMatrixDef(const UServicesMatrixDef& other) = default;

    int32_t getRowCount() const { return rows.getCount(); }
    // Null outside the rows.
    FComponentDescription* getRow(int32_t row) const;

    // A view gets the number of rows.
    void setView(UMatrixView* view) override;
    // Column 0 the check box; 5 and 6 the addresses, without a leading
    // "http://" or "mailto:" and in the link font when they are web or mail
    // addresses; 1 to 4 and 7 the description's column text.
    void drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row) override;
    // A click (or Return) on a cell: clickCell; true for a row of the table.
    bool activateCell(const URect& rect, int32_t column, int32_t row, bool byKeyboard) override;
    // The link cursor over an address, the arrow elsewhere.
    bool onMouseOverCell(int32_t column, int32_t row) override;
    // Toggles the service of the row (column 0) or opens its address
    // (columns 5 and 6); nothing for other cells.
    void clickCell(int32_t column, int32_t row);

    // The table for a rectangle, filling it (attached on every side); the
    // service manager's view factory. Null without rows.
    static CmObject* createServicesView(const FTypes::Rect& rectangle);

private:
    void toggleService(FComponentDescription* description, int32_t row);

    CmArray rows;
};

// The table's column list: "Active" as wide as its title in the scheme's
// header font, the others as wide as their widest text in the cell font, each
// with kColumnPadding pixels more (a column without rows is left out). The
// caller owns the list.
UColumnList* buildServicesColumns(const CmContainer& descriptions);
