/*
 * Gives scripts a read-only look at the main colour scheme. Nothing is stored here: each
 * successful read asks UScheme for the scheme at that moment. Numbered reads and look-ups by name
 * both pass their colours through pack.
 */
#include "gui/skinscripts/usscheme.h"

#include "gui/drawing/ucolor.h"
#include "gui/schemes/uscheme.h"
#include "gui/skinscripts/scriptvalues.h"

CM_DEFINE_CLASS(USScheme, FScriptObject)

namespace
{
// The names come from the scheme's tables when the class loads.
const FScriptPropertyInfo kProperties[] = {
    {0, UScheme::metricName(0), 0},
    {USScheme::kFirstColor, UScheme::colorName(0), 0},
};
constexpr FScriptMethodInfo kMethods[] = {{USScheme::kGetColor, "getColor", 1, 0}};
}  // namespace

const ScriptClassInfo USScheme::classInfo = {"Scheme", nullptr, 2, kProperties, 1, kMethods};

int32_t USScheme::pack(const UColor& color)
{
    return int32_t((uint32_t(color.getRed()) >> 8) | uint32_t(color.getGreen()) | (uint32_t(color.getBlue()) << 8));
}

int32_t USScheme::setProperty(int8_t, const FTaggedValue&)
{
    return kResultFalse;
}

int32_t USScheme::getProperty(int8_t id, FTaggedValue& value)
{
    UScheme* scheme = UScheme::getMainScheme();
    // With no main scheme the read fails, as it does for an id outside 0..54.
    if (!scheme || id < 0 || id > kLastColor)
        return kResultFalse;
    if (id < kMetricCount)
        scriptvalue::setInteger(value, scheme->getMetric(id));
    else
        scriptvalue::setInteger(value, pack(scheme->getColor(id - kFirstColor)));
    return kResultOk;
}

int32_t USScheme::invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue& result)
{
    if (method != kGetColor || count < 1 || !scriptvalue::isNonEmptyText(arguments[0]))
        return kResultFalse;
    UScheme* scheme = UScheme::getMainScheme();
    const int32_t index = UScheme::colorIndexFromName(scriptvalue::toText(arguments[0]));
    // An unknown name or a missing scheme still succeeds with 0; a wrong method or an argument
    // that is not a non-empty text is what fails.
    scriptvalue::setInteger(result, scheme && index >= 0 ? pack(scheme->getColor(index)) : 0);
    return kResultOk;
}
