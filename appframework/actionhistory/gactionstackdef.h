#pragma once
// GActionStackDef: the table model of the undo history dialog. With U
// actions on the undo stack and R on the redo stack the table has U + R
// rows, newest first: rows 0 .. R - 1 show the redo stack from its bottom
// to its top, rows R .. R + U - 1 the undo stack from its top to its bottom.
// Column 0 shows an action's title, column 1 its description.
//
// The position is the last undone row (-1: nothing undone); rows at or
// above it are shaded "Gray 50", rows below it "Gray 20", and a blue line
// two pixels wide separates the two. Moving the position undoes (down) or
// redoes (up) as many actions as rows it passes.
//
// The processor and its stacks are not owned: they outlive the dialog,
// whose modal run happens inside the processor's showHistory.
//
// GUI thread only.

#include <cstdint>

#include "gui/tables/umatrixdef.h"

class CmStack;
class GAction;
class GActionProcessor;

class GActionStackDef : public UMatrixDef
{
    CM_DECLARE_CLASS(GActionStackDef, UMatrixDef)
public:
    static constexpr int32_t kTitleColumn = 0;
    static constexpr int32_t kDescriptionColumn = 1;
    // Named colours of undone and done rows and of the line.
    static constexpr int32_t kUndoneColor = 7;
    static constexpr int32_t kDoneColor = 4;
    static constexpr int32_t kLineColor = 18;
    static constexpr int32_t kLineWidth = 2;

    GActionStackDef() = default;
    // Position R - 1: every redo-stack action undone, the rest done.
    explicit GActionStackDef(GActionProcessor* processor);
    GActionStackDef(const GActionStackDef& other) = default;

    int32_t getRowCount() const;
    int32_t getPosition() const { return position; }
    // Moves the line to row (clamped to -1 .. rows - 1) and undoes or redoes
    // the rows it passes. A busy processor may refuse a step: the position
    // then stops at the row that matches the stacks.
    void setPosition(int32_t row);
    // setPosition only while the table is shown in a window.
    void setPositionIfAttached(int32_t row);
    // The action a row shows, or null.
    GAction* actionAt(int32_t row) const;

    void drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row) override;

private:
    int32_t undoCount() const;
    int32_t redoCount() const;
    void redrawBetween(int32_t from, int32_t to);

    int32_t position = -1;
    GActionProcessor* processor = nullptr;
    CmStack* undoStack = nullptr;
    CmStack* redoStack = nullptr;
};
