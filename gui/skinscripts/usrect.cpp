/*
 * Holds a rectangle for scripts as four edges. Width and height are not stored: reading derives
 * them from the edges, and writing moves the right or bottom edge. Nothing here puts the edges in
 * order, so a rectangle can be empty or reversed, and a user such as the bitmap's getSection has
 * to test for that itself.
 */
#include "gui/skinscripts/usrect.h"

#include "gui/skinscripts/scriptvalues.h"

CM_DEFINE_CLASS(USRect, FScriptObject)

namespace
{
constexpr FScriptPropertyInfo kProperties[] = {
    {USRect::kLeft, "left", 0},     {USRect::kTop, "top", 0},     {USRect::kRight, "right", 0},
    {USRect::kBottom, "bottom", 0}, {USRect::kWidth, "width", 0}, {USRect::kHeight, "height", 0},
};
constexpr FScriptMethodInfo kMethods[] = {{USRect::kSet, "set", 4, 0}};
}  // namespace

const ScriptClassInfo USRect::classInfo = {"Rect", &USRect::create, 6, kProperties, 1, kMethods};

IScriptObject* USRect::create(int32_t count, const FTaggedValue* arguments, FUnknown*)
{
    using scriptvalue::toInt;
    // Only two or four arguments are used: Rect(100, 20) starts at 0, 0 with right 100 and bottom
    // 20. Other counts, such as one or three, leave the default rectangle.
    FTypes::Rect rect;
    if (count == 2)
        rect = FTypes::Rect(0, 0, toInt(arguments[0]), toInt(arguments[1]));
    else if (count == 4)
        rect = FTypes::Rect(toInt(arguments[0]), toInt(arguments[1]), toInt(arguments[2]), toInt(arguments[3]));
    return (new USRect(rect))->asIScriptObject();
}

int32_t USRect::setProperty(int8_t id, const FTaggedValue& value)
{
    const int32_t number = scriptvalue::toInt(value);
    switch (id)
    {
        case kLeft:
            rect.left = number;
            break;
        case kTop:
            rect.top = number;
            break;
        case kRight:
            rect.right = number;
            break;
        case kBottom:
            rect.bottom = number;
            break;
        case kWidth:
            // The left edge stays: with left 10, width 30 sets right to 40. Setting left to 20
            // afterwards keeps right at 40, so width then reads 20.
            rect.right = rect.left + number;
            break;
        case kHeight:
            rect.bottom = rect.top + number;
            break;
        default:
            break;
    }
    return kResultOk;
}

int32_t USRect::getProperty(int8_t id, FTaggedValue& value)
{
    switch (id)
    {
        case kLeft:
            scriptvalue::setInteger(value, rect.left);
            break;
        case kTop:
            scriptvalue::setInteger(value, rect.top);
            break;
        case kRight:
            scriptvalue::setInteger(value, rect.right);
            break;
        case kBottom:
            scriptvalue::setInteger(value, rect.bottom);
            break;
        case kWidth:
            // Subtracted in 64 bits, since the difference of two 32-bit edges may not fit 32 bits.
            // A reversed rectangle reads negative: left 50 and right 20 give -30.
            scriptvalue::setInteger(value, int64_t(rect.right) - rect.left);
            break;
        case kHeight:
            scriptvalue::setInteger(value, int64_t(rect.bottom) - rect.top);
            break;
        default:
            break;
    }
    return kResultOk;
}

int32_t USRect::invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue&)
{
    using scriptvalue::toInt;
    // With fewer than four arguments the rectangle stays as it was and the call succeeds.
    if (method == kSet && count >= 4)
        rect = FTypes::Rect(toInt(arguments[0]), toInt(arguments[1]), toInt(arguments[2]), toInt(arguments[3]));
    return kResultOk;
}
