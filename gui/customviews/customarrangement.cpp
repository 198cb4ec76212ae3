/*
 * Places the item views of a settings object into its custom view and later shows or hides single
 * items there. arrangeItems chooses between a plain row or column and a tree of group views; in
 * the tree a UCustomGroupView records itself in its group, so later steps reach it through
 * group->getView(). setItemVisible works on that tree and falls back to a rebuild while there is
 * none. Both functions reach the settings through CustomViewHooks, which the initializer below
 * fills in.
 */
#include "gui/customviews/customarrangement.h"

#include <cstring>

#include "base/hooks/finitializer.h"
#include "base/object/cmcast.h"
#include "gui/customviews/customviewhooks.h"
#include "gui/customviews/ucustomgroupview.h"
#include "gui/customviews/ucustomsettingsgroup.h"
#include "gui/customviews/uextcustomsettingsitem.h"
#include "gui/customviews/uextcustomviewsettings.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/views/uview.h"
#include "gui/views/uviewlayouter.h"
#include "gui/windows/uwindow.h"

namespace
{

FInitializer arrangementInitializer(&installCustomViewArrangement, "UCustomViewArrangement", nullptr);

UCustomSettingsItem* itemOf(const CmLinkedListNode* node)
{
    return static_cast<UCustomSettingsItem*>(node->element);
}

bool sameText(const char* a, const char* b)
{
    // Null counts as empty text, so a null group name matches a group named "".
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

const char* groupNameOf(UCustomSettingsItem* item)
{
    auto* ext = cmCast<UExtCustomSettingsItem>(item);
    return ext ? ext->getGroup() : "";
}

bool isFloating(const UCustomSettingsItem* item)
{
    return (item->getStyle() & UCustomSettingsItem::kFloating) != 0;
}

// Releases a group view that will not be shown; the items placed in it
// forget it first, so none refers to a released view.
void discardGroupView(UCustomGroupView* groupView)
{
    for (const CmLinkedListNode* node = groupView->getMembers().getHead(); node; node = node->next)
        if (auto* ext = cmCast<UExtCustomSettingsItem>(node->element))
            ext->setView(nullptr);
    // When this was the last reference, the group view's destructor also clears the group's
    // pointer to it, so later passes see no view.
    groupView->decrementRefCount();
}

// Works in passes over the group list: the first makes and fills the group views, the next hangs
// them under their parents, the last discards those left over. Only then is the surrounding window
// resized and are the floating items opened. The settings must have a custom view, which
// arrangeItems checks.
void arrangeGroups(UExtCustomViewSettings& settings, FTypes::Rect& bounds)
{
    UView* customView = settings.getView();
    const bool separators = (settings.getStyle() & UCustomViewSettings::kSeparators) != 0;
    UCustomSettingsGroup* root = nullptr;
    for (const CmLinkedListNode* node = settings.getGroups().getHead(); node; node = node->next)
    {
        auto* group = static_cast<UCustomSettingsGroup*>(node->element);
        auto* groupView = new UCustomGroupView(group, separators);
        groupView->setAttachment(uint32_t(group->getAttach()) & UView::kAttachMask);
        if (!*group->getParentName())
        {
            // The last parentless group is the root; the views of earlier
            // ones are not shown.
            if (root && root->getView())
                discardGroupView(static_cast<UCustomGroupView*>(root->getView()));
            root = group;
        }
        for (const CmLinkedListNode* entry = settings.getItems().getHead(); entry; entry = entry->next)
        {
            auto* item = cmCast<UExtCustomSettingsItem>(entry->element);
            if (!item || !sameText(item->getGroup(), group->getName().text()))
                continue;
            // Hidden items join the group without a view: addMember then only lists them and adds
            // no child.
            item->setView(item->isHidden() ? nullptr : settings.createItemView(item, settings.asController()));
            groupView->addMember(item);
        }
        // A group that is neither the root nor anybody's child yet keeps
        // its view until step three hangs it under its parent.
    }
    if (!root)
    {
        // With no parentless group there is nothing to serve as root, so one is made. Its own
        // parent name is empty, which makes the nesting pass below skip it.
        root = new UCustomSettingsGroup("root", "", 0, 0);
        settings.addGroup(root);
        auto* rootView = new UCustomGroupView(root, separators);
        rootView->setAttachment(UView::kAttachMask);
    }
    auto* rootView = static_cast<UCustomGroupView*>(root->getView());
    for (const CmLinkedListNode* node = settings.getGroups().getHead(); node; node = node->next)
    {
        auto* group = static_cast<UCustomSettingsGroup*>(node->element);
        if (!*group->getParentName() || !group->getView())
            continue;
        // An unknown parent, a group naming itself and a parent without a view all lead to the
        // root: group "b" with parent "x" hangs under the root when there is no "x".
        UCustomSettingsGroup* parent = settings.findGroup(group->getParentName());
        if (!parent || parent == group || !parent->getView())
            parent = root;
        if (parent->getView())
            parent->getView()->addChild(group->getView());
    }
    // Parentless groups other than the root were released above; what is
    // left without a parent view here would leak.
    for (const CmLinkedListNode* node = settings.getGroups().getHead(); node; node = node->next)
    {
        auto* group = static_cast<UCustomSettingsGroup*>(node->element);
        if (group != root && group->getView() && !group->getView()->getParent())
            discardGroupView(static_cast<UCustomGroupView*>(group->getView()));
    }

    // The growth below applies to the window's normal size, never to the
    // maximised one.
    if (auto* window = cmCast<UWindow>(customView->getWindow()); window && window->isMaximized())
        window->maximize(false);
    const int32_t w = rootView->getWidth();
    const int32_t h = rootView->getHeight();
    bounds = FTypes::Rect(0, 0, w, h);
    // The frame is read before the root is added, so growth is measured from the old size: a 300
    // by 200 root in a 100 by 100 frame grows the surroundings by 200 and 100.
    const FTypes::Rect frame = customView->getRect();
    customView->addChild(rootView);
    UCustomGroupView::growEnclosing(customView, w - (frame.right - frame.left), h - (frame.bottom - frame.top));
    rootView->updateSizeLimits();

    for (const CmLinkedListNode* node = settings.getItems().getHead(); node; node = node->next)
    {
        UCustomSettingsItem* item = itemOf(node);
        if (isFloating(item) && !item->isHidden())
        {
            // setItemVisible returns at once for an item already in the wanted state, so the item
            // is marked hidden first. showFloatingItem clears the bit once the window is open; if
            // none opens, the item stays hidden.
            item->setHidden(true);
            settings.setItemVisible(item, true);
        }
    }
    settings.updateValues();
}

}  // namespace

namespace customarrangement
{

void arrangePlain(UCustomViewSettings& settings, FTypes::Rect& bounds)
{
    UView* customView = settings.getView();
    if (!customView)
        return;
    const bool vertical = (settings.getStyle() & UCustomViewSettings::kVertical) != 0;
    for (const CmLinkedListNode* node = settings.getItems().getHead(); node; node = node->next)
    {
        UCustomSettingsItem* item = itemOf(node);
        if (item->isHidden() || !settings.isItemAvailable(item))
            continue;
        UView* view = settings.createItemView(item, settings.getController());
        if (!view)
            continue;
        // Each view starts at the right or bottom edge of what is placed so far. In a row, views
        // of 40 by 20 and 60 by 30 get (0, 0, 40, 20) and (40, 0, 100, 30), and bounds ends as (0,
        // 0, 100, 30); in a column the second gets (0, 20, 60, 50).
        FTypes::Rect r(0, 0, view->getWidth(), view->getHeight());
        if (!bounds.isEmpty())
        {
            if (vertical)
                r.offset(bounds.left, bounds.bottom);
            else
                r.offset(bounds.right, bounds.top);
        }
        if (bounds.isEmpty())
            bounds = r;
        else
            bounds.unite(r);
        view->setRect(r, true);
        if (auto* ext = cmCast<UExtCustomSettingsItem>(item))
            ext->setView(view);
        customView->addChild(view);
    }
    UViewLayouter* layouter = settings.getLayouter();
    if (layouter && !(settings.getStyle() & UCustomViewSettings::kSizeWindow))
    {
        layouter->layoutChildren(customView);
        customView->sizeToFit(0, 0);
    }
}

void arrangeItems(UCustomViewSettings& settings, FTypes::Rect& bounds)
{
    if (!settings.getView())
        return;
    auto* extended = cmCast<UExtCustomViewSettings>(&settings);
    if (!extended)
    {
        arrangePlain(settings, bounds);
        return;
    }
    if (extended->getGroups().isEmpty())
    {
        // arrangePlain does not update the values, while arrangeGroups does so itself; hence the
        // extra call on this path.
        arrangePlain(settings, bounds);
        extended->updateValues();
        return;
    }
    arrangeGroups(*extended, bounds);
}

void setItemVisible(UExtCustomViewSettings& settings, UCustomSettingsItem* item, bool visible)
{
    // This test also ends the cascade further down: an item that is already hidden is not handled
    // a second time.
    if (!item || visible == !item->isHidden())
        return;
    // Floating items have no place in the view: they come and go with
    // windows of their own.
    if (isFloating(item))
    {
        settings.showFloatingItem(item, visible);
        return;
    }
    // arrangeGroups leaves a view only to the last parentless group, so this search finds the
    // root.
    UCustomSettingsGroup* fallback = nullptr;
    for (const CmLinkedListNode* node = settings.getGroups().getHead(); node && !fallback; node = node->next)
        if (auto* group = static_cast<UCustomSettingsGroup*>(node->element);
            !*group->getParentName() && group->getView())
            fallback = group;
    if (settings.getGroups().isEmpty() || !fallback)
    {
        // Not arranged in groups (yet): the bit and a rebuild.
        item->setHidden(!visible);
        settings.rebuild();
        settings.updateValues();
        return;
    }
    UCustomSettingsGroup* target = settings.findGroup(groupNameOf(item));
    if (!target)
        target = fallback;
    auto* groupView = cmCast<UCustomGroupView>(target->getView());

    UView* customView = settings.getView();
    UWindow* window = customView ? cmCast<UWindow>(customView->getWindow()) : nullptr;
    // Hiding an item can lead back here for the items depending on it. Only the call that switched
    // deferral on switches it off and redraws, so the whole cascade is drawn once.
    const bool deferredBefore = window && window->isDrawingDeferred();
    if (window)
        window->setDeferDrawing(true);

    auto* ext = cmCast<UExtCustomSettingsItem>(item);
    if (visible)
    {
        // The position among the shown items of the group: with a shown, b hidden and c about to
        // be shown, c gets 1. An item without a group name keeps 0 and goes first.
        int32_t index = 0;
        const char* groupName = groupNameOf(item);
        if (*groupName)
            for (const CmLinkedListNode* node = settings.getItems().getHead(); node && itemOf(node) != item;
                 node = node->next)
                if (sameText(groupNameOf(itemOf(node)), groupName) && !itemOf(node)->isHidden())
                    ++index;
        // The view has to be set before insertItem, which reads it from the item.
        if (ext)
            ext->setView(settings.createItemView(item, settings.asController()));
        item->setHidden(false);
        if (groupView)
            groupView->insertItem(item, index);
        else if (ext && ext->getView())
        {
            // No group view to take it: the view is not shown.
            ext->getView()->decrementRefCount();
            ext->setView(nullptr);
        }
    }
    else
    {
        if (groupView)
            groupView->removeItem(item);
        item->setHidden(true);
        const char* name = item->getNameText();
        for (const CmLinkedListNode* node = settings.getItems().getHead(); node; node = node->next)
        {
            UCustomSettingsItem* other = itemOf(node);
            // The text search is only a quick filter: hiding "vol" also picks a condition about
            // "volume", and evaluateCondition then decides.
            if (other == item || other->isHidden() || !std::strstr(other->getCondition(), name))
                continue;
            UIWizard* wizard = UIWizard::currentWizard;
            // Without a wizard no condition can be evaluated, and the dependent items are hidden.
            // Each item hidden here may in turn take its own dependents with it.
            if (!wizard || !wizard->evaluateCondition(other->getCondition(), settings.asController()))
                settings.setItemVisible(other, false);
        }
    }
    settings.updateValues();
    if (window && !deferredBefore)
    {
        window->setDeferDrawing(false);
        window->redraw();
    }
}

}  // namespace customarrangement

bool installCustomViewArrangement()
{
    CustomViewHooks hooks = getCustomViewHooks();
    if (hooks.arrangeItems == &customarrangement::arrangeItems &&
        hooks.setItemVisible == &customarrangement::setItemVisible)
        return true;
    hooks.arrangeItems = &customarrangement::arrangeItems;
    hooks.setItemVisible = &customarrangement::setItemVisible;
    setCustomViewHooks(hooks);
    return true;
}
