/*
 * Keeps a float inside a range and builds the integer, text, archive and normalised operations of
 * a value on it. Changes of the number meet in setFloat, which clamps and announces only a real
 * change; setFloatAndNotify then also calls notifyController, even when the number stayed the
 * same. The range setters use the shared range rules and reach setFloat only when the value has to
 * move. Resets and the integer default rest on getFloatDefault, which a subclass with a default
 * overrides.
 */
#include "gui/values/numbers/ufloatvalue.h"

#include "base/attributes/fattributes.h"
#include "base/geometry/geometryarithmetic.h"
#include "base/object/cmcast.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "gui/format/numbertext.h"
#include "gui/values/numbers/rangerules.h"
#include "gui/values/numbers/urationalvalue.h"

CM_DEFINE_CLASS(UFloatValue, UValue)
CM_DEFINE_CLASS(UFloatDefValue, UFloatValue)

constinit const FUID IFloatValue::iid(0x86F79E00, 0x9B904F30, 0xAA215FA9, 0xFE4724BE);

UFloatValue::UFloatValue(float minimum, float maximum) : value(minimum), minimum(minimum), maximum(maximum)
{
    setSubType(kRange);
}

UFloatValue::UFloatValue(const UFloatValue& other)
    : UValue(other), IFloatValue(), value(other.value), minimum(other.minimum), maximum(other.maximum),
      precision(other.precision)
{
}

int32_t UFloatValue::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == IFloatValue::iid)
    {
        addRef();
        *object = static_cast<IFloatValue*>(this);
        return kResultOk;
    }
    return UValue::queryInterface(iid, object);
}

bool UFloatValue::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    float number = 0.0f;
    if (!stream || !stream->readFloat(number))
    {
        archive.setStatus(FArchive::kReadFailed);
        return false;
    }
    // The loaded number is clamped like an edit: 5 read into a range of 0..1 becomes 1.
    setFloatAndNotify(number);
    return true;
}

bool UFloatValue::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    // The float is written even when the archive already carries an error status; that status only
    // makes the answer false.
    return stream && stream->writeFloat(value) && archive.getStatus() == 0;
}

bool UFloatValue::writeToAttributes(FAttributes& attributes)
{
    attributes.setFloat("Value", value);
    return true;
}

bool UFloatValue::readFromAttributes(FAttributes& attributes)
{
    float number = 0.0f;
    // A missing attribute leaves the value as it was and still counts as a successful read.
    if (attributes.getFloat("Value", &number))
        setFloatAndNotify(number);
    return true;
}

int32_t UFloatValue::getValue()
{
    return FTypes::geometry::truncate(value);
}

int32_t UFloatValue::getMin()
{
    return FTypes::geometry::truncate(minimum);
}

int32_t UFloatValue::getMax()
{
    return FTypes::geometry::truncate(maximum);
}

float UFloatValue::getNormalized()
{
    // An empty range would make the division below divide by zero.
    if (maximum == minimum)
        return 0.0f;
    return (value - minimum) / (maximum - minimum);
}

void UFloatValue::setNormalized(float normalized)
{
    // In a range of 10..20, 0.25 gives 12.5; an input outside 0..1 is brought back by the clamp in
    // setFloat.
    setFloat(minimum + (maximum - minimum) * normalized);
}

float UFloatValue::stepSize()
{
    if (precision == 1)
        return 0.1f;
    if (precision == 2 || precision < 0)
        return 0.01f;
    return 1.0f;
}

void UFloatValue::decrement()
{
    setFloatAndNotify(value - stepSize());
}

void UFloatValue::increment()
{
    setFloatAndNotify(value + stepSize());
}

void UFloatValue::setFromValue(UValue* other)
{
    if (!other)
        return;
    // The float test comes before the getValue fallback, which would cut the fraction: 2.75 would
    // arrive as 2.
    if (UFloatValue* number = cmCast<UFloatValue>(other))
        setFloatAndNotify(number->getFloat());
    else if (URationalValue* fraction = cmCast<URationalValue>(other))
        setFloatAndNotify(float(fraction->getQuotient()));
    else
        setValueAndNotify(other->getValue());
}

bool UFloatValue::resetToDefault()
{
    float defaultValue = 0.0f;
    if (!getFloatDefault(defaultValue))
        return false;
    const float current = getFloat();
    // A value already at its default starts no edit, yet the answer is true because a default
    // exists.
    if (current != defaultValue)
        resetWithinBracket(current, defaultValue, [this](float number) { setFloatAndNotify(number); });
    return true;
}

bool UFloatValue::getDefault(int32_t& out)
{
    float defaultValue = 0.0f;
    if (!getFloatDefault(defaultValue))
        return false;
    out = FTypes::geometry::truncate(defaultValue);
    return true;
}

void UFloatValue::toString(FString& out)
{
    char text[100];
    formatNumber(text, sizeof(text), value, precision);
    out.assignCString(text);
}

void UFloatValue::valueToString(int32_t other, FString& out)
{
    // The steps handed over read the float, put it back and apply the other number; keeping
    // getValue instead would bring 0.75 back as 0.
    textOfOtherValue(
        out, [this] { return getFloat(); }, [this](float kept) { setFloat(kept); }, [this, other] { setValue(other); });
}

void UFloatValue::normalizedToString(float normalized, FString& out)
{
    textOfOtherValue(
        out, [this] { return getFloat(); }, [this](float kept) { setFloat(kept); },
        [this, normalized] { setNormalized(normalized); });
}

void UFloatValue::fromString(const char* text)
{
    setFloatAndNotify(readArithmeticInput(text).applyTo(value));
}

void UFloatValue::setFloatValue(float newValue, bool notify)
{
    setFloat(newValue);
    if (notify)
        notifyController();
}

void UFloatValue::setMinFloat(float newMinimum)
{
    // The limits are passed by reference and stored before setFloat runs, so its clamp already
    // uses them: a minimum of 3 on a range of 0..1 gives 3..3 and the value 3.
    changeMinimum(
        minimum, maximum, value, newMinimum, [this](float v) { setFloat(v); }, [this] { changed(kChanged); });
}

void UFloatValue::setMaxFloat(float newMaximum)
{
    // With value 8 in 0..10, a maximum of 5 moves the value to 5; with value 4 only the new range
    // is announced.
    changeMaximum(
        maximum, value, newMaximum, [this](float v) { setFloat(v); }, [this] { changed(kChanged); });
}

float UFloatValue::getFloat()
{
    return value;
}

void UFloatValue::setFloat(float newValue)
{
    // Clamping before the comparison keeps a value at its limit quiet: 12 sent to a value of 10 in
    // 0..10 announces nothing.
    newValue = clampFloat(newValue);
    // A stored not-a-number compares unequal to everything, so it is replaced.
    if (newValue == value)
        return;
    value = newValue;
    changed(kChanged);
}

float UFloatValue::clampFloat(float newValue)
{
    if (newValue < minimum)
        newValue = minimum;
    // The maximum is tested last, so it wins when it lies below the minimum: with limits 5 and 3,
    // the number 4 becomes 5 and then 3.
    if (newValue > maximum)
        newValue = maximum;
    return newValue;
}

void UFloatValue::setFloatAndNotify(float newValue)
{
    setFloat(newValue);
    notifyController();
}

bool UFloatValue::getFloatDefault(float&)
{
    return false;
}

bool UFloatValue::setFloatDefault(float)
{
    return false;
}

void UFloatValue::setPrecision(int32_t newPrecision)
{
    // Nothing is announced here; the new precision shows when toString runs next.
    precision = newPrecision;
}

int32_t UFloatValue::getPrecision()
{
    return precision;
}
