#pragma once
// GSizeTool: sizes objects by dragging the edges its handle mask allows
// (1 left, 2 top, 4 right, 8 bottom). Over an edge the cursor is the sizing
// cursor (id 7), over a corner the default one.

#include "appframework/tools/gtool.h"

class GSizeTool : public GTool
{
    CM_DECLARE_CLASS(GSizeTool, GTool)
public:
    static constexpr int32_t kEdgeCursor = 7;

    explicit GSizeTool(UView* view = nullptr, int32_t handleMask = 0);
    GSizeTool(const GSizeTool& other) = default;

    // A GSizeManipulator for the object under point (made the only selected
    // one when it was not selected); null without selection or object.
    GManipulator* createManipulator(UView* view, const FTypes::Point& point) override;
    CmRef<UCursor> getToolCursor(const FTypes::Point& point) override;
    // The cursor id for point: 7 over a single moving edge, else 0.
    int32_t getCursorId(const FTypes::Point& point);
    UBitmap* getIcon() override { return getSkinBitmap("bmTrimIcon"); }
    const char* getDisplayName() override;
    int32_t getHandleMask() const { return handleMask; }

private:
    int32_t handleMask;
};
