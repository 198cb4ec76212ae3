/*
 * Fills, draws and stores a user-arranged view. addItem and addVariant build the model, attachView
 * binds the view and its controller, and loadSetup changes only the model, so a rebuild has to
 * follow before the loaded state shows. rebuild empties the view through resetState, then either
 * leaves the placing to arrangeItems or creates the single view of the current variant. Saved
 * setups and presets share writeItemStates and readItemStates, and the setup adds the variant
 * index. Both lists own their elements, and that ownership is switched off while items are taken
 * out to be put back elsewhere.
 */
#include "gui/customviews/ucustomviewsettings.h"

#include <algorithm>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/customviews/customviewhooks.h"
#include "gui/customviews/ucustomsettingsitem.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/views/uview.h"
#include "gui/windows/uwindow.h"
#include "io/settings/defaults/fdefaultpool.h"

CM_DEFINE_CLASS(UCustomViewSettings, CmObject)

UCustomViewSettings::UCustomViewSettings()
{
    items.setOwnership(1);
    variants.setOwnership(1);
}

UCustomViewSettings::UCustomViewSettings(const char* settingsName, const char* settingsTitle) : UCustomViewSettings()
{
    name = settingsName;
    title = settingsTitle;
}

// The face is not copied: its default initializer ties it to the new object, so retain and release
// on it count the copy and not the other settings. setController then takes the copy's own hold on
// the shared controller, which the destructor gives back.
UCustomViewSettings::UCustomViewSettings(const UCustomViewSettings& other)
    : CmObject(other), IPresetStorage(), layouts(other.layouts), items(other.items), variants(other.variants),
      name(other.name), title(other.title), style(other.style), variant(other.variant), view(other.view),
      layouter(other.layouter)
{
    items.setOwnership(1);
    variants.setOwnership(1);
    setController(other.getController());
}

UCustomViewSettings::~UCustomViewSettings()
{
    setController(nullptr);
}

void UCustomViewSettings::setController(IController* newController)
{
    // Held before the old one is let go, so handing the same controller over
    // again never destroys it on the way.
    if (newController)
        newController->retain();
    IController* previous = face.getTarget();
    // The face points to the new controller before the old one is released, so nothing that runs
    // during that release can reach the old one through the face.
    face.setTarget(newController);
    if (previous)
        previous->release();
}

// ----- lists ------------------------------------------------------------------

void UCustomViewSettings::addItem(UCustomSettingsItem* item)
{
    if (!item)
        return;
    item->setOrder(int16_t(items.getCount()));
    items.append(item);
}

void UCustomViewSettings::addVariant(UCustomSettingsItem* item)
{
    if (item)
        variants.append(item);
}

UCustomSettingsItem* UCustomViewSettings::findItem(const char* itemName) const
{
    FString wanted;
    wanted = itemName;
    // Items are searched before variants, so an item hides a variant of the same name. The casts
    // are unchecked and hold only because addItem and addVariant take nothing but settings items.
    for (const CmLinkedList* list : {&items, &variants})
        for (const CmLinkedListNode* node = list->getHead(); node; node = node->next)
            if (auto* item = static_cast<UCustomSettingsItem*>(node->element); item->getName() == wanted)
                return item;
    return nullptr;
}

UCustomSettingsItem* UCustomViewSettings::itemAt(int32_t index) const
{
    return static_cast<UCustomSettingsItem*>(items.at(index));
}

UCustomSettingsItem* UCustomViewSettings::variantAt(int32_t index) const
{
    return static_cast<UCustomSettingsItem*>(variants.at(index));
}

int16_t UCustomViewSettings::validVariant(int64_t index) const
{
    // The range is tested on the 64-bit value before narrowing; otherwise 65536 would wrap to 0
    // and pick the first variant. With three variants 2 stays 2, while 3 and -5 give -1.
    return index >= 0 && index < variants.getCount() ? int16_t(index) : int16_t(-1);
}

void UCustomViewSettings::attachView(UView* newView, UViewLayouter* newLayouter, IController* newController)
{
    view = newView;
    layouter = newLayouter;
    setController(newController);
}

void UCustomViewSettings::moveItems(UCustomSettingsItem* anchor, const CmLinkedList& list, bool after)
{
    if (!anchor || !items.contains(anchor))
        return;
    // Unlinking must not release the items: they go straight back in. After
    // the anchor each item follows the one moved before it, so the moved
    // items keep their list order on both sides.
    items.setOwnership(0);
    CmObject* previous = anchor;
    // With items a b c d, anchor b and list d a, moving after gives a b d c and then b d a c;
    // moving before gives a d b c and then d a b c.
    for (const CmLinkedListNode* node = list.getHead(); node; node = node->next)
    {
        CmObject* element = node->element;
        if (element == anchor || !items.contains(element))
            continue;
        items.removeObject(element);
        if (after)
        {
            items.insertAfter(previous, element);
            previous = element;
        }
        else
            items.insertBefore(anchor, element);
    }
    items.setOwnership(1);
}

void UCustomViewSettings::moveItemsBefore(UCustomSettingsItem* anchor, const CmLinkedList& list)
{
    moveItems(anchor, list, false);
}

void UCustomViewSettings::moveItemsAfter(UCustomSettingsItem* anchor, const CmLinkedList& list)
{
    moveItems(anchor, list, true);
}

void UCustomViewSettings::showAll()
{
    // Clears the flags directly and not through setItemVisible, which would rebuild once per item.
    for (const CmLinkedListNode* node = items.getHead(); node; node = node->next)
        static_cast<UCustomSettingsItem*>(node->element)->setHidden(false);
    rebuild();
}

// ----- rebuilding ----------------------------------------------------------------

void UCustomViewSettings::rebuild()
{
    if (!view)
        return;
    resetState();
    UWindow* window = cmCast<UWindow>(view->getWindow());
    const bool sizeWindow = (style & kSizeWindow) != 0;
    bool deferredBefore = false;
    // Drawing is held back while the old views go and the new ones come. If a caller had already
    // deferred it, the flag stays set at the end and the redraw is left to that caller.
    if (window && !sizeWindow)
    {
        deferredBefore = window->isDrawingDeferred();
        window->setDeferDrawing(true);
    }
    // Settings without items show their first variant.
    if (items.isEmpty() && variant == -1 && !variants.isEmpty())
        variant = 0;
    FTypes::Rect bounds;
    if (variant == -1)
        arrangeItems(bounds);
    else
    {
        if (UCustomSettingsItem* entry = variantAt(variant))
            if (UView* variantView = createItemView(entry, getController()))
            {
                bounds = FTypes::Rect(0, 0, variantView->getWidth(), variantView->getHeight());
                view->addChild(variantView);
            }
        updateValues();
    }
    if (!window)
        return;
    if (sizeWindow)
        window->setSize(FTypes::Point(bounds.right, bounds.bottom));
    else if (!deferredBefore)
    {
        view->invalidate();
        window->setDeferDrawing(false);
        window->redraw();
    }
}

void UCustomViewSettings::resetState()
{
    if (!view)
        return;
    // The message goes to the custom view's controller and not to the face, and it goes before
    // removeAll, so the old views are still in "Parent" when the controller hears of it.
    if (IController* controller = getController())
    {
        CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("Reset State"));
        message->setObject("Parent", view, 0);
        controller->handleMessage(message.get());
    }
    // The old item views go whether or not a controller was told, so a
    // rebuild never leaves them beside the new ones.
    view->removeAll();
}

void UCustomViewSettings::arrangeItems(FTypes::Rect& bounds)
{
    if (auto arrange = getCustomViewHooks().arrangeItems)
        arrange(*this, bounds);
}

void UCustomViewSettings::setItemVisible(UCustomSettingsItem* item, bool visible)
{
    if (!item)
        return;
    item->setHidden(!visible);
    rebuild();
}

bool UCustomViewSettings::isItemAvailable(UCustomSettingsItem* item)
{
    if (!item)
        return false;
    const char* condition = item->getCondition();
    // An empty condition needs no wizard; any other one fails while there is no current wizard. It
    // is evaluated against the face, so a subclass's overrides of the controller questions can
    // take part.
    if (!*condition)
        return true;
    UIWizard* wizard = UIWizard::currentWizard;
    return wizard && wizard->evaluateCondition(condition, asController());
}

UView* UCustomViewSettings::createItemView(UCustomSettingsItem* item, IController* itemController)
{
    UIWizard* wizard = UIWizard::currentWizard;
    if (!wizard || !item)
        return nullptr;
    UView* itemView = wizard->createViewByName(item->getNameText(), itemController, nullptr);
    if (!itemView && *item->getAlternative())
        itemView = wizard->createViewByName(item->getAlternative(), itemController, nullptr);
    return itemView;
}

// ----- item states ----------------------------------------------------------------

bool UCustomViewSettings::writeItemStates(FAttributes& attributes) const
{
    int32_t position = 0;
    for (const CmLinkedListNode* node = items.getHead(); node; node = node->next, ++position)
    {
        auto* item = static_cast<UCustomSettingsItem*>(node->element);
        auto* state = new FAttributes;
        if (item->isHidden())
            state->setInt64("Hidden", 1);
        // The order is the position in the list, not the number addItem gave, because moving items
        // does not renumber them.
        state->setInt64("Order", position);
        attributes.setObject(item->getNameText(), state, 1);
    }
    return true;
}

bool UCustomViewSettings::readItemStates(FAttributes& attributes)
{
    // The stored positions are collected and sorted, never used as indexes:
    // they come from the user's file and may be anything.
    struct Claim
    {
        int32_t position;
        UCustomSettingsItem* item;
    };
    std::vector<Claim> claims;
    claims.reserve(size_t(items.getCount()));
    int32_t index = 0;
    bool complete = true;
    // With A, B and C stored at 4, 0 and 9, none of them fixed, the claims sort to B, A, C and the
    // list is refilled that way. If A and B both claimed 0, or C had no entry, the old order would
    // stay while the stored hidden flags still apply.
    bool sameOrder = true;
    for (const CmLinkedListNode* node = items.getHead(); node; node = node->next)
    {
        auto* item = static_cast<UCustomSettingsItem*>(node->element);
        FAttributes* state = attributes.getSubAttributes(item->getNameText());
        if (!state)
        {
            complete = false;
            continue;
        }
        item->setHidden(state->getInt64("Hidden") > 0 && !item->isFixed());
        int32_t stored = 0;
        if (!state->getInt32("Order", &stored))
        {
            complete = false;
            ++index;
            continue;
        }
        // A negative position counts as 0, so -3 sorts first, but it clashes with another item
        // that really stores 0, and the stored order is then dropped.
        claims.push_back({std::max(stored, 0), item});
        if (index != stored)
        {
            sameOrder = false;
            if (item->isFixed())
                complete = false;
        }
        ++index;
    }
    std::stable_sort(claims.begin(), claims.end(),
                     [](const Claim& a, const Claim& b) { return a.position < b.position; });
    for (size_t i = 1; i < claims.size(); ++i)
        if (claims[i].position == claims[i - 1].position)
            complete = false;
    if (complete && !sameOrder)
    {
        // Clearing with ownership on would destroy the items the claims still point to.
        items.setOwnership(0);
        items.removeAll();
        for (const Claim& claim : claims)
            items.append(claim.item);
        items.setOwnership(1);
    }
    // Whoever restores a variant has to set it after this call, as loadSetup does. An applied
    // preset therefore shows the arranged items, if there are any.
    variant = -1;
    return true;
}

// ----- persistence -------------------------------------------------------------------

void UCustomViewSettings::saveSetup()
{
    FDefaultPool* pool = FDefaultPool::get();
    if (name.isEmpty() || !pool)
        return;
    CmRef<FAttributes> setup = CmRef<FAttributes>::adopt(new FAttributes);
    writeItemStates(*setup);
    setup->setInt64("Variant", variant);
    // The pool takes over this reference only when it accepts the object; on failure the CmRef
    // still releases the tree.
    if (pool->setObject(name.text(), "Setup", setup.get(), 0))
        static_cast<void>(setup.detach());  // the pool holds it now
}

bool UCustomViewSettings::loadSetup()
{
    FDefaultPool* pool = FDefaultPool::get();
    if (name.isEmpty() || !pool)
        return false;
    auto* setup = cmCast<FAttributes>(pool->getObject(name.text(), "Setup", "FAttributes", 0));
    if (!setup)
        return false;
    // The item states stay applied even when no variant follows and the result is false. A stored
    // index past the end, say 5 with three variants, becomes -1.
    readItemStates(*setup);
    int16_t stored = -1;
    if (!setup->getInt16("Variant", &stored))
        return false;
    variant = validVariant(stored);
    return true;
}

FAttributes* UCustomViewSettings::createPresetData(CmObject*)
{
    auto* attributes = new FAttributes;
    writeItemStates(*attributes);
    return attributes;
}

bool UCustomViewSettings::applyPresetData(CmObject*, CmObject* attributes)
{
    auto* tree = cmCast<FAttributes>(attributes);
    if (!tree)
        return false;
    readItemStates(*tree);
    rebuild();
    // The dependents are told last, so they find the new state and the rebuilt view when they
    // look.
    changed(1);
    return true;
}

// ----- controller face ---------------------------------------------------------------

UValue* UCustomViewSettings::getControllerValue(const char* valueName)
{
    IController* controller = getController();
    return controller ? controller->getValue(valueName) : nullptr;
}

bool UCustomViewSettings::checkControllerCondition(const char* condition)
{
    IController* controller = getController();
    return controller && controller->checkCondition(condition);
}

int32_t UCustomViewSettings::handleControllerMessage(FMessage* message)
{
    IController* controller = getController();
    return controller ? controller->handleMessage(message) : 0;
}
