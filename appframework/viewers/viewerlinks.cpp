// Connects the editing viewer to what it cannot reach by itself at the level
// it sits on: the cross-hair cursor with its preference, and the user's
// "Drag & Drop" edit modifiers. Installed when the program loads.
#include "appframework/tools/toolmodifiers.h"
#include "appframework/viewers/gviewer.h"
#include "base/object/cmref.h"
#include "gui/controls/crosshair/ucrosshaircursor.h"

#include <cstring>

namespace
{

// The viewer's cross-hair drawn by the toolkit's cross-hair cursor.
class ViewerCrossHair : public IViewerCrossHair
{
public:
    ViewerCrossHair(UView* view, bool verticalOnly)
        : cursor(CmRef<UCrossHairCursor>::adopt(
              new UCrossHairCursor(view, verticalOnly ? UCrossHairCursor::kVerticalOnly : 0)))
    {
    }
    void show() override { cursor->show(); }
    void hide() override { cursor->hide(); }
    void moveTo(const FTypes::Point& point) override { cursor->moveTo(point); }
    void draw(const FTypes::Rect& update) override { cursor->draw(update); }
    FTypes::Point getPosition() const override { return cursor->getPosition(); }

private:
    CmRef<UCrossHairCursor> cursor;
};

IViewerCrossHair* makeCrossHair(UView* view, bool verticalOnly)
{
    return view ? new ViewerCrossHair(view, verticalOnly) : nullptr;
}

bool crossHairEnabled()
{
    return UCrossHairCursor::isEnabled();
}

// The entries of the "Drag & Drop" group; the getters answer the same
// defaults as the viewer while the group is not registered.
int32_t lookUpDragModifiers(const char* variant, int32_t fallback)
{
    if (!variant)
        return fallback;
    if (std::strcmp(variant, "Copy") == 0)
        return getCopyModifiers();
    if (std::strcmp(variant, "Shared Copy") == 0)
        return getSharedCopyModifiers();
    if (std::strcmp(variant, "Constraint Direction") == 0)
        return getConstraintModifiers();
    return fallback;
}

void installViewerLinks()
{
    GViewer::setCrossHairHooks(&makeCrossHair, &crossHairEnabled);
    GViewer::setDragModifierLookup(&lookUpDragModifiers);
}

[[maybe_unused]] const bool viewerLinksInstalled = (installViewerLinks(), true);

}  // namespace
