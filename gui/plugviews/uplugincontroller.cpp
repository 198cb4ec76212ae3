/*
 * Adapts a component to the toolkit's controller interface by asking it, request by request, for
 * the optional interface that can answer. The delegate comes before the component for values, and
 * after it for views and messages. Wrapped values, sub-controllers and the preset controller are
 * kept once made, so asking again returns the same object. Presets are the component's saved
 * state, kept in a list named after its class identifier.
 */
#include "gui/plugviews/uplugincontroller.h"

#include <cstring>

#include "gui/commands/gaction.h"
#include "base/containers/dictionaries/cmdictionary.h"
#include "base/messaging/fmessage.h"
#include "base/object/casttoclass.h"
#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "io/settings/presets/fpresetlist.h"
#include "io/settings/presets/fpresetpool.h"
#include "base/values/ipersistent.h"
#include "gui/plugviews/fviewnodewrapper.h"
#include "gui/plugviews/iplugeditor.h"
#include "gui/plugviews/iplugview.h"
#include "gui/plugviews/plugquery.h"
#include "gui/plugviews/uplugview.h"
#include "gui/plugviews/upluginvalue.h"
#include "gui/presets/upresetcontroller.h"
#include "gui/presets/upresetlistvalue.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/interfaces/iplugcontroller.h"
#include "gui/values/interfaces/ivalue.h"
#include "gui/views/uview.h"
#include "base/attributes/fattributes.h"

CM_DEFINE_CLASS(UPluginController, FController)

namespace
{
bool isExactly(const char* text, const char* expected)
{
    return text && std::strcmp(text, expected) == 0;
}
}  // namespace

template<typename Interface>
CmRef<Interface> UPluginController::component() const
{
    // Queried afresh on each call. The result is empty when the component lacks the interface,
    // which callers test, and its reference ends with the caller's scope.
    return queryPlugInterface<Interface>(plugController.get());
}

UPluginController::UPluginController(FUnknown* plugController, FUnknown* owner)
    : plugController(CmRef<FUnknown>::retain(plugController)), owner(owner)
{
    // An owning container releases its elements, so every append has to hand it a reference.
    values.setOwnership(CmContainer::kOwned);
}

UPluginController::UPluginController(const UPluginController& other)
    : FController(other), IPresetStorage(), plugController(other.plugController), owner(other.owner)
{
    values.setOwnership(CmContainer::kOwned);
    for (int32_t index = 0; index < other.values.getCount(); index++)
    {
        CmObject* value = other.values.at(index);
        // The copy shares the value objects, and its own list will release them too, hence the
        // extra reference.
        value->addRef();
        values.append(value);
    }
    setDelegate(other.delegate);
    if ((presetController = other.presetController))
        presetController->addRef();
    // The clone gives the copy its own dictionary, so sub-controllers added later stay with the
    // controller that made them.
    if (other.subControllers)
        subControllers = static_cast<CmDictionary*>(other.subControllers->clone());
}

UPluginController::~UPluginController()
{
    if (subControllers)
        subControllers->release();
    plugController = nullptr;
    if (presetController)
        presetController->release();
    setDelegate(nullptr);
    values.removeAll();
}

void UPluginController::setDelegate(IController* newDelegate)
{
    // The new delegate is retained before the old one is released, so setting the same delegate
    // again cannot destroy it.
    if (newDelegate)
        newDelegate->retain();
    if (delegate)
        delegate->release();
    delegate = newDelegate;
}

UValue* UPluginController::getValue(const char* name)
{
    // The delegate has precedence: a value it knows hides the component's parameter of the same
    // name.
    if (delegate)
        if (UValue* value = delegate->getValue(name))
            return value;
    CmRef<IPlugController> controller = component<IPlugController>();
    if (!controller || !name)
        return nullptr;
    const int32_t caseMode = FTypes::String::getDefaultCaseMode();
    for (int32_t index = 0; index < values.getCount(); index++)
    {
        auto* value = static_cast<UPluginValue*>(values.at(index));
        // Finds the wrapper made by an earlier call, so one name keeps one UPluginValue.
        if (FString(value->getName()).compareCString(name, caseMode) == 0)
            return value;
    }
    IParameter* parameter = nullptr;
    if (controller->getParameter(name, &parameter) != kResultOk || !parameter)
        return nullptr;
    // A parameter that is a toolkit value already needs no wrapper. It is not added to the list,
    // so the component is asked for it again next time.
    if (UValue* itself = cmCast<UValue>(castToClass(parameter, "CmObject")))
        return itself;
    auto* value = new UPluginValue(parameter, name);
    // The list takes over the first reference; the caller gets a pointer it does not own.
    values.append(value);
    return value;
}

bool UPluginController::checkCondition(const char* name)
{
    // If the component offers IPlugConditions, its answer is final, even a negative one; the view
    // factory is asked only when that interface is missing.
    if (CmRef<IPlugConditions> conditions = component<IPlugConditions>())
        return conditions->checkCondition(name) == kResultOk;
    if (CmRef<IPlugViewFactory> factory = component<IPlugViewFactory>())
        return factory->checkCondition(name) == kResultOk;
    return false;
}

IController* UPluginController::getSubController(const char* name)
{
    if (!name)
        return nullptr;
    // This name is reserved for the preset controller, so the component is not asked for a
    // sub-controller called that.
    if (isExactly(name, "Preset"))
        return getPresetController();
    if (subControllers)
    {
        CmString key(name);
        if (auto* known = cmCast<UPluginController>(subControllers->getValue(&key)))
            return known;
    }
    CmRef<IPlugSubControllers> source = component<IPlugSubControllers>();
    FUnknown* object = nullptr;
    if (!source || source->getController(name, &object) != kResultOk || !object)
        return nullptr;
    auto* made = new UPluginController(object, owner);
    // The new controller has retained the object itself, so the reference received from
    // getController is given back.
    object->release();
    if (!subControllers)
    {
        subControllers = new CmDictionary;
        subControllers->setOwnership(CmContainer::kOwned);
    }
    // The owning dictionary takes over both the key and the controller; the returned pointer is
    // borrowed from it.
    subControllers->addKeyValue(new CmString(name), made);
    return made;
}

UView* UPluginController::createView(FViewNode* node, UIDescription* description)
{
    CmRef<IPlugViewFactory> factory = component<IPlugViewFactory>();
    CmRef<IPlugViewFactory2> factory2 = component<IPlugViewFactory2>();
    if (node && (factory || factory2))
    {
        const URect rect = node->getRect();
        IPlugView* plugView = nullptr;
        // The newer factory is preferred, and the older one is used only when the newer is
        // missing, not when it makes nothing.
        if (factory2)
        {
            auto* wrapper = new FViewNodeWrapper(node);
            // This pointer works in both directions: it enters as the node's wrapper and may come
            // back as the created view. If it is unchanged, no view was made.
            FUnknown* object = wrapper;
            factory2->createView(node->getName(), rect, &object);
            if (object == static_cast<FUnknown*>(wrapper))
                object = nullptr;
            wrapper->release();
            if (object)
            {
                // A toolkit view is returned directly, and the reference in object goes with it,
                // which is why this path does not release it.
                if (UView* view = cmCast<UView>(castToClass(object, "CmObject")))
                    return view;
                // The view face is obtained with its own reference before object is released, so
                // the view survives that release.
                plugView = queryPlugInterface<IPlugView>(object).detach();
                object->release();
            }
        }
        else
        {
            factory->createView(node->getName(), rect, &plugView);
        }
        if (plugView)
            return new UPlugView(rect, node->getTitle(), plugView);
    }
    // Reached when there is no factory or no node, or when the component made no view.
    return delegate ? delegate->createView(node, description) : nullptr;
}

int32_t UPluginController::handleMessage(FMessage* message)
{
    if (message && (message->isName("Interpret") || message->isName("CanInterpret")))
    {
        auto* action = cmCast<GAction>(message->getObject("Action"));
        CmRef<IPlugCommandHandler> handler = component<IPlugCommandHandler>();
        if (action && handler)
        {
            // Both messages share this call; the last argument is true when the question is only
            // whether the command could run. Missing texts are passed as empty strings.
            const int32_t answer = handler->interpretCommand(
                action->getCategory().text() ? action->getCategory().text() : "",
                action->getName().text() ? action->getName().text() : "", message->isName("CanInterpret"));
            // Success becomes 1 and kWrongState becomes -1. Any other answer falls through to the
            // delegate.
            if (answer == kResultOk)
                return 1;
            if (answer == kWrongState)
                return -1;
        }
    }
    else if (message && (message->isName("modal apply") || message->isName("Apply")))
    {
        if (CmRef<IPlugApplyHandler> handler = component<IPlugApplyHandler>())
            return handler->apply() == kWrongState ? -1 : 1;
    }
    return delegate ? delegate->handleMessage(message) : 0;
}

FAttributes* UPluginController::createPresetData(CmObject*)
{
    CmRef<IPersistent> state = component<IPersistent>();
    if (!state)
        return nullptr;
    auto* attributes = new FAttributes;
    // On success the caller receives the only reference to the new attributes; on failure they are
    // released and null is returned.
    if (state->saveAttributes(attributes->getInterface()) == kResultOk)
        return attributes;
    attributes->release();
    return nullptr;
}

bool UPluginController::applyPresetData(CmObject*, CmObject* preset)
{
    auto* attributes = cmCast<FAttributes>(preset);
    CmRef<IPersistent> state = component<IPersistent>();
    // Fails without touching the component when the preset is not an FAttributes object.
    return attributes && state && state->loadAttributes(attributes->getInterface()) == kResultOk;
}

IController* UPluginController::getPresetController()
{
    if (presetController)
        return static_cast<UPresetController*>(presetController);
    CmRef<IPersistent> state = component<IPersistent>();
    uint8_t classId[16] = {};
    // Without persistent state or a class identifier there is no name for a preset list, so no
    // controller is made and a later call tries again.
    if (!state || state->getClassID(classId) != kResultOk)
        return nullptr;
    char name[FUID::kHexStringSize] = {};
    FUID(classId).toHexString(name);
    FPresetList* list = FPresetPool::instance().getPresetList(name, 0, nullptr);
    if (!list)
        return nullptr;
    // The value holds the list for use itself.
    auto* value = new UPresetListValue(this, list, this);
    // Gives back the use obtained from the pool, which must wait until the value has taken its
    // own.
    list->releaseFromUse();
    auto* controller = new UPresetController(value);
    // Kept for later calls and released in the destructor, so callers do not own the result.
    presetController = controller;
    return controller;
}
