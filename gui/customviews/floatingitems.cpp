// Floating items of extended custom view settings: an item with the style
// "floating" is shown in a window of its own instead of a group. Its view is
// built for a UFloatingItemController, which forwards to the settings.

#include "base/hooks/finitializer.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/application/uapplication.h"
#include "gui/customviews/customviewhooks.h"
#include "gui/customviews/uextcustomsettingsitem.h"
#include "gui/customviews/uextcustomviewsettings.h"
#include "gui/customviews/ufloatingitemcontroller.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/windows/uwindow.h"

namespace
{

FInitializer floatingWindowsInstall(&UFloatingItemController::installFloatingWindows, "UFloatingItemController",
                                    nullptr);

// The window style of a floating panel whose template sets none.
constexpr uint32_t kPanelStyle = 0xD2;

void closeAll(UExtCustomViewSettings& settings)
{
    settings.closeFloatingWindows();
}

UWindow* floatingWindowOf(const UExtCustomSettingsItem* item)
{
    UView* view = item ? item->getView() : nullptr;
    return view ? cmCast<UWindow>(view->getWindow()) : nullptr;
}

bool isFloating(const UCustomSettingsItem* item)
{
    return item && (item->getStyle() & UCustomSettingsItem::kFloating) != 0;
}

}  // namespace

bool UFloatingItemController::installFloatingWindows()
{
    CustomViewHooks hooks = getCustomViewHooks();
    if (hooks.closeFloatingWindows)
        return true;
    hooks.closeFloatingWindows = &closeAll;
    setCustomViewHooks(hooks);
    return true;
}

void UExtCustomViewSettings::showFloatingItem(UCustomSettingsItem* item, bool visible)
{
    auto* floating = cmCast<UExtCustomSettingsItem>(item);
    if (!floating)
        return;
    if (!visible)
    {
        // "Before Close" hides the item and drops its view.
        if (UWindow* window = floatingWindowOf(floating))
            window->close();
        return;
    }

    CmRef<UView> view;
    {
        CmRef<UFloatingItemController> controller =
            CmRef<UFloatingItemController>::adopt(new UFloatingItemController(this));
        // The view holds the controller from here on.
        view = CmRef<UView>::adopt(createItemView(floating, controller->asController()));
    }
    auto* content = cmCast<UBaseView>(view.get());
    if (!content)
        return;

    FString stateName(getName());
    stateName.appendCString("\\");
    stateName.appendCString(floating->getNameText());
    stateName.appendCString("\\Floating");
    content->setStorageName(stateName.text());

    uint32_t style = content->getWindowStyle();
    if (style == 0)
        style = kPanelStyle;
    if (style & UWindow::kSizable)
        style |= UWindow::kRememberSize;
    content->setWindowStyle(style | UWindow::kRememberPosition);

    if (content->getName().isEmpty())
    {
        FString title;
        if (UApplication* application = UApplication::get())
            title = application->getTitle();
        if (*floating->getTitle())
        {
            if (!title.isEmpty())
                title.appendCString(" - ");
            title.appendCString(floating->getTitle());
        }
        content->setName(title.text());
    }

    const FTypes::Rect frame = content->getRect();
    const bool centred = frame.left == 0 && frame.top == 0;
    if (!centred)
        content->setWindowPosition(FTypes::Point(frame.left, frame.top));
    // The window holds the view; the item only points at it.
    if (!content->windowize(UBaseView::kStoredKind, centred, true))
        return;
    floating->setView(content);
    floating->setHidden(false);
    updateValues();
}

void UExtCustomViewSettings::closeFloatingWindows()
{
    for (const CmLinkedListNode* node = getItems().getHead(); node; node = node->next)
    {
        auto* item = cmCast<UExtCustomSettingsItem>(node->element);
        if (!isFloating(item))
            continue;
        if (UWindow* window = floatingWindowOf(item))
            window->close();
    }
}
