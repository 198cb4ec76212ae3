/*
 * Sets a tool apart from its base by cursor, icon, names and the manipulator it creates, and adds
 * no data of its own.
 */
#pragma once
// GLineTool: draws lines (offered as the "Curve Tool" command); every press
// starts a GLineManipulator.

#include "appframework/tools/gtool.h"

class GLineTool : public GTool
{
    CM_DECLARE_CLASS(GLineTool, GTool)
public:
    static constexpr int32_t kCursorId = 1;

    explicit GLineTool(UView* view = nullptr) : GTool(view) {}
    GLineTool(const GLineTool& other) = default;

    static const char* staticCommandName() { return "Curve Tool"; }

    GManipulator* createManipulator(UView* view, const FTypes::Point& point) override;
    CmRef<UCursor> getToolCursor(const FTypes::Point&) override
    {
        // adopt takes over the reference that getCursor returns, so no extra one is left behind.
        return CmRef<UCursor>::adopt(UCursor::getCursor(kCursorId));
    }
    UBitmap* getIcon() override { return getSkinBitmap("bmLineIcon"); }
    const char* getDisplayName() override;
    const char* getCommandName() override { return staticCommandName(); }
};
