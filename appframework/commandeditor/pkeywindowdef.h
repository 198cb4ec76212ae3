#pragma once
// PKeyWindowDef: the table of key-command listings (the list and search
// dialogs of the key-command editors). One row per GKeyCommand record of a
// list it does not own, whose category and name texts hold the translated
// category and the command's title; columns: 0 the key in display form
// (translated key names), 1 the category text, 2 the command text.
//
// A drawing pass walks the list once (beginDraw, nextRow, endDraw); outside
// a pass a row's record is looked up by its index.
//
// GUI thread only.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/text/fstring.h"
#include "gui/tables/umatrixdef.h"

class GKeyCommand;

class PKeyWindowDef : public UMatrixDef
{
    CM_DECLARE_CLASS(PKeyWindowDef, UMatrixDef)
public:
    static constexpr int32_t kKeyColumn = 0;
    static constexpr int32_t kCategoryColumn = 1;
    static constexpr int32_t kCommandColumn = 2;
    // Text inset from a cell's left edge, in pixels.
    static constexpr int32_t kTextIndent = 3;

    PKeyWindowDef() = default;
    explicit PKeyWindowDef(CmLinkedList* records) : records(records) {}
    // Shares the list; no pass in progress.
    PKeyWindowDef(const PKeyWindowDef& other) : UMatrixDef(other), records(other.records) {}

    void setRecords(CmLinkedList* list) { records = list; }
    CmLinkedList* getRecords() const { return records; }
    // The record of a row, or null.
    GKeyCommand* recordAt(int32_t row) const;
    // The text a cell shows; false (out empty) for another column or row.
    bool getCellText(int32_t column, int32_t row, FString& out) const;

    void drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row) override;
    // The record's command text; "" for a row that does not exist.
    const char* getRowText(int32_t row) override;
    void beginDraw() override;
    void nextRow() override;
    void endDraw() override;

private:
    // The record of a row during a pass (the walk's current one when it is
    // at that row), else recordAt.
    GKeyCommand* recordForDrawing(int32_t row) const;

    CmLinkedList* records = nullptr;
    // The drawing pass: the node of passRow, or null outside a pass.
    const CmLinkedList::Node* passNode = nullptr;
    int32_t passRow = -1;
    FString rowText;
};
