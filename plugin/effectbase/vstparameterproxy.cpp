/*
 * Translates between a control's integer steps, the 0..1 value of one plug-in parameter and its
 * text. Integer writes are scaled and passed to setNormalized, which limits them, drops repeats
 * and hands new ones to the plug-in. The plug-in's own answer is then read back into the cache and
 * announced, so the proxy follows what the parameter became and not what was asked for.
 */
#include "plugin/effectbase/vstparameterproxy.h"

#include "base/geometry/geometryarithmetic.h"
#include "base/text/fstring.h"
#include "plugin/adaptor/cplugin.h"

CM_DEFINE_CLASS_RECORD(VSTParameterProxy, UValue, nullptr, 0)

VSTParameterProxy::VSTParameterProxy(CPlugIn* plugIn, int32_t index) : plugIn(plugIn)
{
    setTag(index);
    setSubType(kRange);
}

void VSTParameterProxy::setMax(int32_t maximum)
{
    steps = maximum;
    defaultValue = maximum / 2;
}

float VSTParameterProxy::getNormalized()
{
    return plugIn ? plugIn->getParameter(getTag()) : 0.0f;
}

int32_t VSTParameterProxy::getValue()
{
    // While muted, writes stop at the cache, so reading the plug-in would miss them.
    const float normalized = hasFlag(kMuted) ? cachedValue : getNormalized();
    return FTypes::geometry::truncate(double(normalized) * double(steps) + 0.5);
}

void VSTParameterProxy::setValue(int32_t value)
{
    if (value > steps)
        value = steps;
    if (value < 0)
        value = 0;
    // A range of no steps has the one state 0.
    setNormalized(steps > 0 ? float(double(value) / double(steps)) : 0.0f);
}

void VSTParameterProxy::setNormalized(float value)
{
    if (busy)
        return;
    busy = true;
    if (!(value >= 0.0f))  // also a NaN
        value = 0.0f;
    if (value > 1.0f)
        value = 1.0f;
    // The cache starts at -1, outside the limited range, so the first value is always passed on,
    // even 0.
    if (value != cachedValue)
    {
        cachedValue = value;
        if (!hasFlag(kMuted) && plugIn)
        {
            writeParameter(value);
            // Still under the busy flag, so a listener that answers the notice by setting this
            // value again is ignored.
            readBack();
        }
    }
    busy = false;
}

void VSTParameterProxy::increment()
{
    if (steps != kDefaultSteps)
    {
        UValue::increment();
        return;
    }
    const int32_t value = getValue();
    if (value < steps)
        setValueAndNotify(value + kDefaultStepSize);
}

void VSTParameterProxy::decrement()
{
    if (steps != kDefaultSteps)
    {
        UValue::decrement();
        return;
    }
    const int32_t value = getValue();
    if (value > 0)
        setValueAndNotify(value - kDefaultStepSize);
}

void VSTParameterProxy::beginEdit()
{
    UValue::beginEdit();
    if (plugIn)
        plugIn->beginEdit(getTag());
}

void VSTParameterProxy::endEdit()
{
    UValue::endEdit();
    if (plugIn)
        plugIn->endEdit(getTag());
}

void VSTParameterProxy::toString(FString& out)
{
    if (choices.empty())
    {
        char text[kDisplaySize] = {};
        if (plugIn)
            plugIn->getParameterDisplay(getTag(), text);
        text[kDisplaySize - 1] = 0;
        out.assignCString(text);
        return;
    }
    // With three texts steps is 2, and a value of 0.4 gives 0.8 + 0.5 = 1.3, so the text at index
    // 1 is chosen.
    const int32_t index = FTypes::geometry::truncate(double(steps) * double(getNormalized()) + 0.5);
    if (index >= 0 && index < getChoiceCount())
        out.assignCString(choices[size_t(index)].c_str());
}

void VSTParameterProxy::fromString(const char* text)
{
    applyText(text);
}

bool VSTParameterProxy::applyText(const char* text)
{
    // A proxy without a plug-in or a null text counts as refused: nothing is read back or
    // announced.
    if (!plugIn || !text || !plugIn->textToParameter(getTag(), text))
        return false;
    readBack();
    return true;
}

void VSTParameterProxy::writeParameter(float value)
{
    plugIn->setParameterAutomated(getTag(), value);
}

void VSTParameterProxy::readBack()
{
    cachedValue = getNormalized();
    changed(kChanged);
}

bool VSTParameterProxy::getDefault(int32_t& value)
{
    value = defaultValue;
    return true;
}

bool VSTParameterProxy::setDefault(int32_t value)
{
    defaultValue = value;
    return true;
}

void VSTParameterProxy::addChoice(int32_t, const char* text)
{
    choices.emplace_back(text ? text : "");
    // The first text replaces the default step count with 0, leaving a single state; each further
    // text adds one step.
    steps = getChoiceCount() - 1;
    changed(kChanged);
}

void VSTParameterProxy::addChoices(int32_t value, const char* const* texts)
{
    for (; texts && *texts; ++texts)
        addChoice(value, *texts);
}
