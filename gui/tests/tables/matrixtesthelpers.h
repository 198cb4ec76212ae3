#pragma once
// What the matrix tests share: a definition that records what the matrix
// asks and answers from small tables, and a window that records the dialog
// answers (change notices from a value with its tag) it receives.

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/tables/umatrixdef.h"
#include "gui/tables/umatrixview.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udocwindow.h"

namespace tabletest
{

class RecordingDef : public UMatrixDef
{
public:
    bool canFocusCell(int32_t column, int32_t row) override { return refused.count({column, row}) == 0; }
    bool activateCell(const URect& rect, int32_t column, int32_t row, bool byKeyboard) override
    {
        activated.push_back({column, row});
        (void)byKeyboard;
        if (!accepted.count({column, row}))
            return false;
        if (getView())
            getView()->editCellText(rect, "text", nullptr, 0);
        return true;
    }
    bool setCurrentCell(int32_t row, int32_t column, bool byMouse) override
    {
        current.push_back({row, column, byMouse ? 1 : 0});
        return true;
    }
    bool isRowSelected(int32_t row) override { return kept.count(row) != 0; }
    bool canAcceptDrop(UDragPack*, int32_t column, int32_t row) override
    {
        drops.push_back({column, row});
        return row >= 0;
    }
    void acceptDrop(UDragPack*, int32_t column, int32_t row) override { drops.push_back({column, row}); }
    bool onRowSelected(int32_t row) override
    {
        told.push_back(row);
        return true;
    }
    void selectionMovedByKey(int32_t row) override { movedByKey.push_back(row); }
    const char* getRowText(int32_t row) override
    {
        return row >= 0 && row < int32_t(texts.size()) ? texts[size_t(row)].c_str() : nullptr;
    }
    void drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row) override
    {
        drawn.push_back(row);
        const std::string text = "row " + std::to_string(row) + " col " + std::to_string(column);
        device.drawTextInRect(text.c_str(), rect, UDrawDevice::kAlignLeft, 4);
    }
    int32_t handleMessage(FMessage* message) override
    {
        messages.push_back(message->getName());
        lastRow = int32_t(message->getInt("Row"));
        return 5;
    }

    std::set<std::pair<int32_t, int32_t>> refused;   // (column, row)
    std::set<std::pair<int32_t, int32_t>> accepted;  // opened for editing
    std::set<int32_t> kept;                          // the definition's own selection
    std::vector<std::pair<int32_t, int32_t>> activated;
    std::vector<std::pair<int32_t, int32_t>> drops;  // asked and dropped cells
    std::vector<std::vector<int32_t>> current;       // row, column, by mouse
    std::vector<int32_t> told;
    std::vector<int32_t> movedByKey;
    std::vector<int32_t> drawn;
    std::vector<std::string> texts;
    std::vector<std::string> messages;
    int32_t lastRow = -1;
};

// Records the tags of the values that announce themselves to the window.
class AnswerWindow : public UDocWindow
{
public:
    explicit AnswerWindow(const FTypes::Rect& frame) : UDocWindow(frame, 0, "table") {}
    void update(CmObject* subject, int32_t message) override
    {
        if (UValue* value = cmCast<UValue>(subject); value && message == 1)
            answers.push_back(value->getTag());
        else
            UDocWindow::update(subject, message);
    }
    std::vector<int32_t> answers;
};

}  // namespace tabletest
