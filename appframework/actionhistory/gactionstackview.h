#pragma once
// GActionStackView: the content of the undo history dialog: one table
// (UStackView over a GActionStackDef) that covers the view, with the
// columns "Action" (a third of the view's width) and the actions'
// descriptions (twice the view's width, reaching past the right edge).
//
// GUI thread only.

#include "gui/views/uview.h"

class GActionProcessor;
class GActionStackDef;
class UStackView;

class GActionStackView : public UView
{
    CM_DECLARE_CLASS_COMMON(GActionStackView, UView)
public:
    static constexpr int32_t kWidth = 350;
    static constexpr int32_t kHeight = 320;
    // Options of the table: both scroll bars, a title (the column header)
    // and a border.
    static constexpr uint32_t kTableStyle = 27;
    static constexpr int32_t kHeaderHeight = 16;
    static constexpr int32_t kMinimumColumnWidth = 10;

    explicit GActionStackView(GActionProcessor* processor);
    // The view of no processor (an empty history), as the class registry
    // creates it.
    GActionStackView() : GActionStackView(nullptr) {}
    // A copy would share the table: not cloned.
    CmObject* clone() const override { return nullptr; }

    // The table's model (the table owns it).
    GActionStackDef* getStackDef() const { return stackDef; }
    UStackView* getTable() const { return table; }

private:
    GActionStackDef* stackDef = nullptr;
    UStackView* table = nullptr;
};
