#pragma once
// GDrawTool: direct drawing; every press starts a GDirectManipulator whose
// steps the viewer carries out itself. Shows the cross-hair cursor.

#include "appframework/tools/gtool.h"

class GDrawTool : public GTool
{
    CM_DECLARE_CLASS(GDrawTool, GTool)
public:
    static constexpr int32_t kCursorId = 11;

    explicit GDrawTool(UView* view = nullptr);
    GDrawTool(const GDrawTool& other) = default;

    static const char* staticCommandName() { return "Draw Tool"; }

    // A GDirectManipulator with flags 0, with the cross-hair hook when the
    // cross-hair cursor is on.
    GManipulator* createManipulator(UView* view, const FTypes::Point& point) override;
    CmRef<UCursor> getToolCursor(const FTypes::Point&) override
    {
        return CmRef<UCursor>::adopt(UCursor::getCursor(kCursorId));
    }
    UBitmap* getIcon() override { return getSkinBitmap("bmDrawIcon"); }
    const char* getDisplayName() override;
    int32_t getSelectionKind() override { return 1; }
    bool isDrawingTool() override { return true; }
    const char* getCommandName() override { return staticCommandName(); }
};
