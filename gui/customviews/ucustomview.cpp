/*
 * Ties a settings object to the view that shows its items, from construction to teardown. The
 * constructor only links the two and marks the build as pending; the first attachment then loads
 * the stored setup and has the settings rebuild the contents. Clicks and the "ContextMenu" message
 * are two routes to the settings' menu, and the kExtended style bit decides which one applies.
 * Without settings the view acts as a plain UView for clicks and attachment.
 */
#include "gui/customviews/ucustomview.h"

#include "base/containers/arrays/cmarray.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/customviews/customarrangement.h"
#include "gui/customviews/ucustomgroupview.h"
#include "gui/customviews/ucustomviewsettings.h"
#include "gui/customviews/uextcustomsettingsitem.h"
#include "gui/customviews/uextcustomviewsettings.h"
#include "gui/customviews/ufloatingitemcontroller.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/menus/umenu.h"
#include "gui/shell/ucontroller.h"

CM_DEFINE_CLASS_RECORD(UCustomView, UView, nullptr, 0)

namespace
{

constexpr int32_t kSecondaryButton = 4;
// Modifier bits of the platform controller.
constexpr int32_t kOption = 0x2;
constexpr int32_t kCommand = 0x4;
constexpr int32_t kControl = 0x8;

// Reads as no modifiers held when there is no platform controller.
int32_t keyModifiers()
{
    UController* controller = UController::get();
    return controller ? controller->getKeyModifiers() : 0;
}

}  // namespace

UCustomView::UCustomView(UCustomViewSettings* settings, IController* controller, const FTypes::Rect& rect)
    : UView(rect), settings(settings)
{
    installCustomViewArrangement();
    UFloatingItemController::installFloatingWindows();
    if (!settings)
        return;
    const bool vertical = (settings->getStyle() & UCustomViewSettings::kVertical) != 0;
    layouter.setOptions(vertical ? 0x2 : UViewLayouter::kHorizontal);
    settings->attachView(this, &layouter, controller);
    // An enclosing custom view also tests this flag in onMouseDown, to let this view handle the
    // click first.
    setFlag(kTakesSecondaryClick, (settings->getStyle() & UCustomViewSettings::kExtended) == 0);
    state |= kBuildPending;
}

UCustomView::~UCustomView()
{
    if (!settings)
        return;
    settings->saveSetup();
    // The item views go with this view; shared settings outlive it.
    if (cmCast<UExtCustomViewSettings>(settings))
        for (const CmLinkedList* list : {&settings->getItems(), &settings->getVariants()})
            for (const CmLinkedListNode* node = list->getHead(); node; node = node->next)
                if (auto* item = cmCast<UExtCustomSettingsItem>(node->element))
                    item->setView(nullptr);
    // Others may still hold the settings after the release below, so the links to this view and
    // its embedded layouter must be cut first.
    settings->attachView(nullptr, nullptr, nullptr);
    settings->decrementRefCount();
    settings = nullptr;
}

void UCustomView::replaceSettings(UCustomViewSettings* newSettings)
{
    settings = newSettings;
    // Null settings clear the flag too.
    setFlag(kTakesSecondaryClick, settings && (settings->getStyle() & UCustomViewSettings::kExtended) == 0);
}

bool UCustomView::placeChild(UView* child, const FTypes::Rect& rect, bool redraw)
{
    if (!UView::placeChild(child, rect, redraw))
        return false;
    layouter.layoutChildren(this);
    return true;
}

bool UCustomView::onAttached(UView* parent)
{
    const bool result = UView::onAttached(parent);
    if (settings && (state & kBuildPending))
    {
        // Later attachments skip the load and rebuild until setBuildPending sets the bit again.
        state &= int16_t(~kBuildPending);
        settings->loadSetup();
        settings->rebuild();
    }
    // Checked on every attachment, not just the one that builds.
    if (auto* groupView = cmCast<UCustomGroupView>(getFirstChild()))
        groupView->updateSizeLimits();
    return result;
}

bool UCustomView::onMouseDown(const FTypes::Point& where)
{
    if (!settings || (settings->getStyle() & UCustomViewSettings::kExtended))
        return UView::onMouseDown(where);
    const int32_t modifiers = keyModifiers();
    const bool secondary = getMouseButtons() == kSecondaryButton || (getMouseButtons() == 1 && (modifiers & kControl));
    // Holding both kOption and kCommand passes the click on: modifiers 0x6 masked give 0x6, while
    // 0x2 alone gives 0x2 and still opens the menu.
    if (!secondary || (modifiers & (kOption | kCommand)) == (kOption | kCommand))
        return UView::onMouseDown(where);

    // A view under the click that offers a menu of its own gets it first.
    if (UView* hit = findViewAt(where, true); hit && hit != this && (hit->getFlags() & kTakesSecondaryClick))
        if (UView::onMouseDown(where))
            return true;

    FTypes::Point onScreen = where;
    localToScreen(onScreen);
    CmArray nested;
    collectViewsOfClass("UCustomView", &nested, true);
    for (int32_t i = 0; i < nested.getCount(); ++i)
    {
        auto* view = cmCast<UCustomView>(nested.at(i));
        if (!view || !view->settings)
            continue;
        // The point is in this view's coordinates, so it goes through window coordinates to reach
        // those of the nested view.
        FTypes::Point local = where;
        localToWindow(local);
        view->windowToLocal(local);
        if (view->hitTest(local))
        {
            // The first nested custom view hit, in collected order, wins; this view's own menu
            // opens only when none is hit.
            view->settings->popupMenu(onScreen);
            return true;
        }
    }
    settings->popupMenu(onScreen);
    return true;
}

int32_t UCustomView::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("UExpandViewAware"))
        return 1;
    if (!message->isName("ContextMenu"))
        return 0;
    auto* menu = cmCast<UContextMenu>(message->getObject("ContextMenu"));
    if (!menu || !settings)
        return 0;
    const uint16_t style = settings->getStyle();
    if (!(style & UCustomViewSettings::kExtended) || (style & UCustomViewSettings::kNoMenu))
        return 0;
    menu->appendItem(settings->createMenu());
    return 2;
}
