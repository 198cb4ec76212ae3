/*
 * Plays the plug-in's side of the host's interfaces. Tests prepare the public fields, let the host
 * query and call the objects, then read what was recorded. All interfaces of one object share the
 * count in Counted, and a successful queryInterface adds one reference to it. A component owns the
 * parameters added to it and releases them when it is destroyed.
 */
#pragma once
// A plug-in component for the plug-in value, controller and editor tests:
// parameters (IParameter, optionally with listeners and flags), and one
// component object whose optional interfaces each test switches on. Both
// log what they are asked.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/attributes/iattributes.h"
#include "base/object/fuid.h"
#include "base/values/ipersistent.h"
#include "gui/plugviews/iplugeditor.h"
#include "gui/plugviews/iplugparameter.h"
#include "gui/plugviews/iplugview.h"
#include "gui/values/interfaces/iplugcontroller.h"
#include "gui/values/interfaces/ivalue.h"

namespace plugintest
{

// Reference counting shared by the fakes; they start at 1.
class Counted
{
public:
    int32_t addCount() { return ++count; }
    int32_t dropCount()
    {
        // Kept in a local, because the member may no longer exist when the value is returned.
        const int32_t left = --count;
        if (left == 0)
            delete this;
        return left;
    }
    int32_t getCount() const { return count; }

protected:
    // Virtual, so that deleting through this base runs the destructor of the derived fake.
    // Protected, so that outside code gives up its reference instead of deleting a Counted.
    virtual ~Counted() = default;

private:
    int32_t count = 1;
};

// A parameter of range min..max. With listeners it calls their changed on
// every change; with flags it records setFlag.
class FakeParameter : public Counted, public IParameter, public IParameterListeners, public IParameterFlags
{
public:
    // The value is stored as given and is not limited to the range.
    FakeParameter(int32_t value, int32_t minimum, int32_t maximum, bool offersListeners = false)
        : value(value), minimum(minimum), maximum(maximum), offersListeners(offersListeners)
    {
    }

    int32_t queryInterface(const FUID& iid, void** object) override
    {
        // Each id gets the pointer of its own base, since the bases lie at different addresses and
        // the caller casts back from void. FUnknown is answered through IParameter, as several
        // bases could supply it.
        if (iid == FUnknown::iid || iid == IParameter::iid)
            *object = static_cast<IParameter*>(this);
        else if (iid == IParameterListeners::iid && offersListeners)
            *object = static_cast<IParameterListeners*>(this);
        else if (iid == IParameterFlags::iid)
            *object = static_cast<IParameterFlags*>(this);
        else
        {
            *object = nullptr;
            return kNoInterface;
        }
        addRef();
        return kResultOk;
    }
    int32_t addRef() override { return addCount(); }
    int32_t release() override { return dropCount(); }

    // The buffer must have room for 128 characters. A value of -6 gives "-6 dB".
    void toCString(char* buffer) override { std::snprintf(buffer, 128, "%d dB", int(value)); }
    // The text is only recorded; it is not parsed and the value stays the same.
    void fromString(const char* text) override { texts.push_back(text); }
    int32_t getIntValue() override { return value; }
    void setValueAndNotify(int32_t newValue) override
    {
        sent.push_back(newValue);
        // Stored before the listeners are called, so one that asks for the value gets the new one.
        value = newValue;
        // Runs over a copy, because a listener may add or remove listeners while it is called, and
        // erasing from the set would upset the loop.
        for (IPlugController* listener : std::vector<IPlugController*>(listeners.begin(), listeners.end()))
            listener->changed(this, 0);
    }
    int32_t getMinValue() override { return minimum; }
    int32_t getMaxValue() override { return maximum; }
    void setPlugController(IPlugController*, int32_t) override {}

    int32_t addListener(IPlugController* listener) override
    {
        // Adding the same listener twice still gives one call per change. No reference is taken,
        // so a listener has to remove itself before it goes away.
        listeners.insert(listener);
        return kResultOk;
    }
    int32_t removeListener(IPlugController* listener) override
    {
        listeners.erase(listener);
        return kResultOk;
    }

    int32_t reservedSlot1() override { return kResultFalse; }
    int32_t reservedSlot2() override { return kResultFalse; }
    int32_t setFlag(int32_t flag, bool on) override
    {
        flags.emplace_back(flag, on);
        return kResultOk;
    }

    int32_t value, minimum, maximum;
    bool offersListeners;
    std::vector<int32_t> sent;
    std::vector<std::string> texts;
    std::set<IPlugController*> listeners;
    std::vector<std::pair<int32_t, bool>> flags;
};

// One component object; `offers` names the optional interfaces it answers
// besides IPlugController.
class FakeComponent : public Counted,
                      public IPlugController,
                      public IPlugConditions,
                      public IPlugViewFactory2,
                      public IPlugCommandHandler,
                      public IPlugApplyHandler,
                      public IPlugSubControllers,
                      public IPersistent,
                      public IPlugSkinEditor,
                      public IPlugResourceReader
{
public:
    ~FakeComponent() override
    {
        // Gives back the one reference per parameter that addParameter took over from the caller.
        for (auto& entry : parameters)
            entry.second->release();
    }

    int32_t queryInterface(const FUID& iid, void** object) override
    {
        *object = nullptr;
        // The offers are looked up on every query, so a test can switch an interface on or off
        // between two of them. The name "skin" switches both the skin editor and the resource
        // reader.
        if (iid == FUnknown::iid || iid == IPlugController::iid)
            *object = static_cast<IPlugController*>(this);
        else if (iid == IPlugConditions::iid && offers.count("conditions"))
            *object = static_cast<IPlugConditions*>(this);
        else if (iid == IPlugViewFactory2::iid && offers.count("views"))
            *object = static_cast<IPlugViewFactory2*>(this);
        else if (iid == IPlugCommandHandler::iid && offers.count("commands"))
            *object = static_cast<IPlugCommandHandler*>(this);
        else if (iid == IPlugApplyHandler::iid && offers.count("apply"))
            *object = static_cast<IPlugApplyHandler*>(this);
        else if (iid == IPlugSubControllers::iid && offers.count("subcontrollers"))
            *object = static_cast<IPlugSubControllers*>(this);
        else if (iid == IPersistent::iid && offers.count("state"))
            *object = static_cast<IPersistent*>(this);
        else if (iid == IPlugSkinEditor::iid && offers.count("skin"))
            *object = static_cast<IPlugSkinEditor*>(this);
        else if (iid == IPlugResourceReader::iid && offers.count("skin"))
            *object = static_cast<IPlugResourceReader*>(this);
        // Still null when the id is unknown or its interface is not on offer.
        if (!*object)
            return kNoInterface;
        addRef();
        return kResultOk;
    }
    int32_t addRef() override { return addCount(); }
    int32_t release() override { return dropCount(); }

    // The component keeps the parameter (one reference).
    void addParameter(const char* name, IParameter* parameter) { parameters[name] = parameter; }

    // ----- IPlugController ----------------------------------------------------------------------
    int32_t getParameter(const char* name, IParameter** parameter) override
    {
        // Counts every question, including those for names that do not exist.
        parameterQuestions++;
        // A null name is looked up as the empty name, as a string cannot be built from null.
        auto found = parameters.find(name ? name : "");
        *parameter = found == parameters.end() ? nullptr : found->second;
        // The parameter is handed out without an added reference: it stays the component's, and a
        // caller that keeps it must add its own.
        return *parameter ? kResultOk : kResultFalse;
    }
    int32_t changed(IParameter*, int32_t) override { return kResultOk; }

    // ----- conditions and views -------------------------------------------------------------------
    int32_t checkCondition(const char* name) override { return conditions.count(name) ? kResultOk : kResultFalse; }
    // Leaves the element in place (makes nothing) unless a view is set up.
    int32_t createView(const char* name, const FTypes::Rect&, FUnknown** object) override
    {
        viewNames.push_back(name);
        // Without a callback the object pointer is left untouched, yet the answer is still
        // kResultOk.
        if (onCreateView)
            onCreateView(object);
        return kResultOk;
    }

    // ----- commands, apply, sub-controllers ---------------------------------------------------------
    int32_t interpretCommand(const char* category, const char* name, bool checkOnly) override
    {
        // A check is told apart from a real command by its ending: "Edit" and "Undo" are logged as
        // "Edit/Undo?" when only checked, and as "Edit/Undo" when carried out.
        commands.push_back(std::string(category) + "/" + name + (checkOnly ? "?" : ""));
        return commandAnswer;
    }
    int32_t apply() override { return applyAnswer; }
    int32_t getController(const char* name, FUnknown** object) override
    {
        // Every call for this name makes a new component, whose starting reference passes to the
        // caller. It shares no parameters or offers with this one.
        if (!std::strcmp(name, "mixer"))
        {
            *object = static_cast<IPlugController*>(new FakeComponent);
            return kResultOk;
        }
        return kResultFalse;
    }

    // ----- saved state --------------------------------------------------------------------------------
    int32_t getClassID(uint8_t* classId) override
    {
        FUID(0x0123ABCD, 0x11112222, 0x33334444, 0x5555AAAA).toBytes(classId);
        return kResultOk;
    }
    int32_t saveAttributes(IAttributes* attributes) override
    {
        FTaggedValue number;
        number.type = FTaggedValue::kInteger;
        number.value.integer = state;
        return attributes->set("Level", &number);
    }
    int32_t loadAttributes(IAttributes* attributes) override
    {
        FTaggedValue number;
        // A missing entry or one of another type fails and leaves state as it was.
        if (attributes->get("Level", &number) != kResultOk || number.type != FTaggedValue::kInteger)
            return kResultFalse;
        state = int32_t(number.value.integer);
        return kResultOk;
    }

    // ----- skin and resources ---------------------------------------------------------------------------
    int32_t getController(int32_t, FUnknown** object) override
    {
        // Unlike the lookup by name, this hands out the component itself, so the caller's
        // reference has to be added here.
        addRef();
        *object = static_cast<IPlugController*>(this);
        return kResultOk;
    }
    int32_t getSkin(int32_t, char* templateName, char* skinText, int32_t* size) override
    {
        // Each output is optional, so a caller can ask for the size first and for the text in a
        // second call. No terminating zero is copied unless the string holds one.
        if (templateName)
            std::memcpy(templateName, skinTemplate.data(), std::min<size_t>(skinTemplate.size(), kTemplateNameSize));
        // Copies the whole skin whatever size is reported, so the buffer must hold skin.size()
        // bytes.
        if (skinText)
            std::memcpy(skinText, skin.data(), skin.size());
        if (size)
            *size = reportedSkinSize >= 0 ? reportedSkinSize : int32_t(skin.size());
        return kResultOk;
    }
    int32_t reservedSlot1() override { return kResultFalse; }
    int32_t reservedSlot2() override { return kResultFalse; }
    int32_t readResource(const char* path, void* buffer, int32_t* size) override
    {
        resourceReads.push_back(path);
        auto found = resources.find(path);
        if (found == resources.end())
            return kResultFalse;
        // With no buffer the call only reports this length, which lets the caller allocate before
        // reading.
        const int32_t length = int32_t(found->second.size());
        if (buffer)
        {
            // On entry size is the room in the buffer, on return the count of bytes. With a
            // resource of 50 bytes and room for 20, 20 are copied and reported, or 120 when
            // overstatesCopy is set.
            const int32_t copied = std::min(*size, length);
            std::memcpy(buffer, found->second.data(), size_t(copied));
            *size = overstatesCopy ? copied + 100 : copied;
        }
        else
        {
            *size = length;
        }
        return kResultOk;
    }

    std::set<std::string> offers;
    std::map<std::string, IParameter*> parameters;
    int32_t parameterQuestions = 0;
    std::set<std::string> conditions;
    std::vector<std::string> viewNames;
    std::function<void(FUnknown**)> onCreateView;
    std::vector<std::string> commands;
    int32_t commandAnswer = kResultFalse;
    int32_t applyAnswer = kResultOk;
    int32_t state = 0;
    std::string skinTemplate;
    std::string skin;
    // A negative value reports the real length. Zero or more is reported instead, so a test can
    // claim a wrong size, including 0.
    int32_t reportedSkinSize = -1;
    std::map<std::string, std::string> resources;
    std::vector<std::string> resourceReads;
    // Lets a test see how the host copes with a reader that claims more bytes than it wrote.
    bool overstatesCopy = false;
};

}  // namespace plugintest
