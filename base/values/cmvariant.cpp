/*
 * Holds one value of a changing kind and converts, compares, copies, stores and applies it. Most
 * changes run through replaceWith, which lets go of the old value with clear() and then installs
 * the new type and value word; its callers prepare copies, clones and references beforehand.
 * Readers switch on getKind(), which hides the owned flag. Mixed kinds are compared as doubles
 * from getDouble, and the expression operators build on the same readers and on compareValue. One
 * process-wide IValueAccess pointer connects applyTo to the GUI values.
 */
#include "base/values/cmvariant.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "base/object/fuid.h"
#include "base/object/funknown.h"
#include "base/text/cmstring.h"
#include "base/components/cmdelegatingunknown.h"
#include "base/values/cmtime.h"
#include "base/values/ivalueaccess.h"
#include "base/attributes/fattributes.h"
#include "base/attributes/ftextnumbers.h"

CM_DEFINE_CLASS(CmVariant, CmObject)

namespace
{

// Shared by every variant on every thread, hence atomic. constinit sets the null before any
// dynamic initializer runs, so an access installed during static initialization is not overwritten
// later.
constinit std::atomic<IValueAccess*> valueAccess{nullptr};

// Truncation toward zero that stays defined for every double: NaN reads as
// 0, values beyond the target's range as its nearest limit.
template<typename T>
T truncateTo(double number)
{
    // NaN has to be caught first: it fails every range test below, and converting it to an integer
    // is undefined.
    if (std::isnan(number))
        return 0;
    constexpr double low = static_cast<double>(INT64_MIN);
    if (sizeof(T) == sizeof(int64_t))
    {
        // 2^63 is the first double above the range.
        if (number >= -low)
            return static_cast<T>(INT64_MAX);
        if (number <= low)
            return static_cast<T>(INT64_MIN);
    }
    else
    {
        // Both 32-bit limits are exact as doubles, so 3e9 gives 2147483647, while -2.7 passes both
        // tests and the cast gives -2.
        if (number >= static_cast<double>(INT32_MAX))
            return static_cast<T>(INT32_MAX);
        if (number <= static_cast<double>(INT32_MIN))
            return static_cast<T>(INT32_MIN);
    }
    return static_cast<T>(number);
}

// The leading number of a text in the "C" locale; 0 for null or no number.
double textNumber(const char* text)
{
    double number = 0;
    if (!textToDouble(text, &number))
        return 0;
    return number;
}

// strcmp promises only the sign of its result, but greater() and less() test for exactly 1 and -1,
// so comparisons are normalized here.
int32_t signOf(int64_t comparison)
{
    return comparison > 0 ? 1 : (comparison < 0 ? -1 : 0);
}

}  // namespace

// The type must be empty before assign() runs, because replaceWith clears the old value and
// clear() reads the type.
CmVariant::CmVariant(const CmVariant& other) : CmObject(other), type(kEmpty), value{0}
{
    assign(other);
}

CmVariant::~CmVariant()
{
    clear();
}

CmVariant& CmVariant::assign(const CmVariant& other)
{
    if (&other == this)
        return *this;
    const uint16_t kind = other.getKind();
    // Start from the plain value word without the owned flag. Numbers and null pointers stay that
    // way; only a non-null text or object gets its own copy and the flag below.
    Value copy = other.value;
    uint16_t copyType = kind;
    if (kind == kString && other.value.string)
    {
        copy.string = FTaggedValue::newString(other.value.string);
        copyType |= kOwned;
    }
    else if (kind == kObject && other.value.object)
    {
        copy.object = other.value.object->clone();
        copyType |= kOwned;
    }
    // The copy is complete by now, so clearing the old value cannot destroy a source that the old
    // value kept alive.
    replaceWith(copyType, copy);
    return *this;
}

void CmVariant::clear()
{
    if (type & kOwned)
    {
        const uint16_t kind = getKind();
        if (kind == kString && value.string)
        {
            delete[] value.string;
            value.integer = 0;
        }
        else if (kind == kObject && value.object)
        {
            CmObject* object = value.object;
            // The pointer leaves the variant before the release, so code run by the object's
            // destruction no longer finds it here and a nested clear() cannot release it twice.
            value.integer = 0;
            object->decrementRefCount();
        }
    }
    // A value that was not owned leaves its old word behind; from here on only the empty type says
    // that it has no meaning.
    type = kEmpty;
}

// newValue must be ready to keep, with any copy or reference already taken, since clear() may free
// what it was made from.
void CmVariant::replaceWith(uint16_t newType, Value newValue)
{
    clear();
    type = newType;
    value = newValue;
}

void CmVariant::setOwned(bool owned)
{
    // clear() trusts this flag: setting it hands over a text allocated with new[] or one object
    // reference, and removing it leaves the freeing to the caller.
    if (owned)
        type |= kOwned;
    else
        type &= ~kOwned;
}

CmVariant& CmVariant::makeOwnedCopy()
{
    // Comparing the whole type word, not the kind, skips texts that are already owned; copying
    // those again would leak the first copy.
    if (type == kString && value.string)
    {
        value.string = FTaggedValue::newString(value.string);
        type = kString | kOwned;
    }
    return *this;
}

void CmVariant::setString(const char* text, bool copy)
{
    Value newValue{0};
    if (copy && text)
    {
        // The copy is made before replaceWith frees the old text, so text may point into this
        // variant's own string.
        newValue.string = FTaggedValue::newString(text);
        replaceWith(kString | kOwned, newValue);
    }
    else
    {
        newValue.string = const_cast<char*>(text);
        replaceWith(kString, newValue);
    }
}

bool CmVariant::setObject(FUnknown* unknown)
{
    Value newValue{0};
    if (!unknown)
    {
        replaceWith(kObject, newValue);
        return true;
    }
    // The all-zero identifier answers the object itself, without a reference,
    // for every CmObject; other interfaces answer no object.
    void* face = nullptr;
    CmObject* object = nullptr;
    // The pointer that comes back carries no reference, so nothing is released here, and the
    // stored object must be kept alive by someone else.
    if (unknown->queryInterface(FUID(), &face) == kResultOk && face)
        object = static_cast<CmObject*>(face);
    if (object && object->isKindOf("CmObject"))
    {
        newValue.object = object;
        replaceWith(kObject, newValue);
        return true;
    }
    // Any other interface lives in an owned wrapper holding a reference of
    // its own.
    unknown->addRef();
    newValue.object = new CmDelegatingUnknown(unknown, nullptr);
    replaceWith(kObject | kOwned, newValue);
    return true;
}

int64_t CmVariant::getInt64() const
{
    switch (getKind())
    {
        case kInteger:
            return value.integer;
        case kFloat:
            // The limits matter here: 1e300 reads as INT64_MAX instead of an undefined conversion.
            return truncateTo<int64_t>(value.number);
        case kString:
            return value.string ? textToInt64(value.string) : 0;
        default:
            return 0;
    }
}

double CmVariant::getDouble() const
{
    switch (getKind())
    {
        case kFloat:
            return value.number;
        case kInteger:
            // A double holds integers exactly only up to 2^53 in magnitude; larger ones may be
            // rounded.
            return static_cast<double>(value.integer);
        case kString:
            return textNumber(value.string);
        default:
            return 0;
    }
}

double CmVariant::numericValue() const
{
    return getDouble();
}

CmObject* CmVariant::getObject(const char* className) const
{
    // Null stands for another kind, a null object and a class that does not match alike, so
    // callers cannot tell these cases apart.
    if (getKind() != kObject || !value.object || !value.object->isKindOf(className))
        return nullptr;
    return value.object;
}

bool CmVariant::toString(FString& out) const
{
    switch (getKind())
    {
        case kString:
            out.assignCString(value.string ? value.string : "");
            return true;
        case kInteger:
            out.printf("%lld", static_cast<long long>(value.integer));
            return true;
        case kFloat:
            // Two decimals are kept, so 2.5 becomes "2.50" and 0.001 becomes "0.00"; this text is
            // no exact way to store a float.
            out.printf("%.2lf", value.number);
            return true;
        case kObject:
        {
            if (!value.object)
                return false;
            if (const CmString* string = CmString::asString(*value.object))
            {
                out.assignString(*string);
                return true;
            }
            if (value.object->isKindOf("CmTime"))
            {
                const CmTime& time = static_cast<const CmTime&>(*value.object);
                FString date;
                FString clock;
                time.localDate().formatText(date, 0);
                time.formatText(clock, false);
                out.assignString(date);
                out.appendCString(" ");
                out.appendString(clock);
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

IValueAccess* CmVariant::setValueAccess(IValueAccess* access)
{
    // The exchange publishes the new access and returns the old one in one step. It does not wait
    // for applyTo calls in progress, so the old access must outlive any that have already loaded
    // it.
    return valueAccess.exchange(access, std::memory_order_acq_rel);
}

IValueAccess* CmVariant::getValueAccess()
{
    return valueAccess.load(std::memory_order_acquire);
}

void CmVariant::applyTo(UValue* target) const
{
    // Loaded once, so the null test and the calls below use the same access even if another thread
    // swaps it meanwhile.
    IValueAccess* access = getValueAccess();
    if (!target || !access)
        return;
    switch (getKind())
    {
        case kFloat:
            if (access->isFloatValue(target))
            {
                // Beyond the float range the value's own range clamps anyway.
                constexpr double kLargest = 3.4028234663852886e38;
                // Converting a double beyond the float range is undefined, so the number is
                // limited first. NaN passes both tests unchanged.
                double number = value.number;
                if (number > kLargest)
                    number = kLargest;
                else if (number < -kLargest)
                    number = -kLargest;
                access->setFloat(target, static_cast<float>(number));
            }
            else
            {
                // Out-of-range floats stop at the 32-bit limits, so 3e9 arrives as 2147483647. The
                // integer case below wraps instead.
                access->setValue(target, truncateTo<int32_t>(value.number));
            }
            break;
        case kString:
            access->fromString(target, value.string ? value.string : "");
            break;
        case kInteger:
            // Only the low 32 bits count, reread as signed: 4294967301 arrives as 5, and
            // 4294967295 as -1.
            access->setValue(target, static_cast<int32_t>(static_cast<uint32_t>(value.integer & 0xFFFFFFFF)));
            break;
        default:
        {
            FString text;
            if (!toString(text))
                text.assignCString("");
            access->fromString(target, text.text() ? text.text() : "");
            break;
        }
    }
}

void CmVariant::fromTaggedValue(const FTaggedValue& tagged)
{
    Value newValue{0};
    // The mask drops flag bits above the kind, so the tagged value's ownership is not carried
    // over; setString and setObject decide it anew.
    switch (tagged.type & 0x0F)
    {
        case FTaggedValue::kInteger:
            newValue.integer = tagged.value.integer;
            replaceWith(kInteger, newValue);
            break;
        case FTaggedValue::kFloat:
            newValue.number = tagged.value.floatValue;
            replaceWith(kFloat, newValue);
            break;
        case FTaggedValue::kString:
            setString(tagged.value.string, true);
            break;
        case FTaggedValue::kObject:
            setObject(tagged.value.object);
            break;
        default:
            clear();
            break;
    }
}

FTaggedValue CmVariant::toTaggedValue() const
{
    // One named result, filled in place: the copy constructor would make the
    // text and the object owned. An empty object leaves it empty.
    FTaggedValue result;
    toTaggedValueInto(result);
    return result;
}

void CmVariant::toTaggedValueInto(FTaggedValue& target) const
{
    // This test must stay ahead of the clear, or a null object would wipe the target instead of
    // leaving it alone.
    if (getKind() == kObject && !value.object)
        return;
    target.clear();
    switch (getKind())
    {
        case kInteger:
            target.type = FTaggedValue::kInteger;
            target.value.integer = value.integer;
            break;
        case kFloat:
            target.type = FTaggedValue::kFloat;
            target.value.floatValue = value.number;
            break;
        case kString:
            target.type = FTaggedValue::kString;
            // The pointer is lent: the tagged value is good only while this variant keeps its
            // text. The object below is lent in the same way.
            target.value.string = value.string;
            break;
        case kObject:
            target.type = FTaggedValue::kObject;
            target.value.object = value.object;
            break;
        default:
            break;
    }
}

bool CmVariant::isEqualValue(const CmVariant& other) const
{
    const uint16_t kind = getKind();
    const uint16_t otherKind = other.getKind();
    // Empty is settled before the numeric comparison, where it would count as 0 and equal an
    // integer 0.
    if (otherKind == kEmpty)
        return kind == kEmpty;
    if (kind == kEmpty)
        return false;
    // Across kinds only the numbers count, so the text "12" equals the integer 12, and a text
    // without a number equals 0.
    if (kind != otherKind)
        return other.numericValue() == numericValue();
    switch (kind)
    {
        case kFloat:
            return value.number == other.value.number;
        case kString:
        {
            const char* a = value.string ? value.string : "";
            const char* b = other.value.string ? other.value.string : "";
            return std::strcmp(a, b) == 0;
        }
        case kObject:
            // A null object on either side gives false, even when both are null.
            return value.object && other.value.object && value.object->isEqual(*other.value.object);
        default:
            // Integers are compared as full 64-bit words, without the rounding of a double.
            return value.integer == other.value.integer;
    }
}

int32_t CmVariant::compareValue(const CmVariant& other) const
{
    const uint16_t kind = getKind();
    // Pairs with a null text or object do not return here; they fall through to the numbers, where
    // a null counts as 0.
    if (kind == other.getKind())
    {
        if (kind == kString && value.string && other.value.string)
            return signOf(std::strcmp(value.string, other.value.string));
        if (kind == kObject && value.object && other.value.object)
            return signOf(value.object->compare(*other.value.object));
    }
    const double a = numericValue();
    const double b = other.numericValue();
    if (a == b)
        return 0;
    return b < a ? 1 : -1;
}

CmVariant CmVariant::add(const CmVariant& left, const CmVariant& right)
{
    return CmVariant(left.getDouble() + right.getDouble());
}

CmVariant CmVariant::subtract(const CmVariant& left, const CmVariant& right)
{
    return CmVariant(left.getDouble() - right.getDouble());
}

CmVariant CmVariant::multiply(const CmVariant& left, const CmVariant& right)
{
    return CmVariant(left.getDouble() * right.getDouble());
}

CmVariant CmVariant::divide(const CmVariant& left, const CmVariant& right)
{
    const double divisor = right.getDouble();
    // The test avoids an infinite or NaN result: 5 / 0 gives 0.0, and the kind is float either
    // way.
    return CmVariant(divisor == 0 ? 0.0 : left.getDouble() / divisor);
}

CmVariant CmVariant::greater(const CmVariant& left, const CmVariant& right)
{
    // The int argument selects the integer constructor, so the result is of kind integer, not
    // float.
    return CmVariant(left.compareValue(right) == 1 ? 1 : 0);
}

CmVariant CmVariant::less(const CmVariant& left, const CmVariant& right)
{
    return CmVariant(left.compareValue(right) == -1 ? 1 : 0);
}

CmVariant CmVariant::logicalAnd(const CmVariant& left, const CmVariant& right)
{
    // Truth is judged after truncation to 64 bits: a float of 0.5 becomes 0 and counts as false,
    // as does a text without a leading number.
    return CmVariant(left.getInt64() != 0 && right.getInt64() != 0 ? 1 : 0);
}

CmVariant CmVariant::logicalOr(const CmVariant& left, const CmVariant& right)
{
    return CmVariant(left.getInt64() != 0 || right.getInt64() != 0 ? 1 : 0);
}

bool CmVariant::isEqual(const CmObject& other) const
{
    // The kind check is what makes the static_cast valid; a CmObject that is no variant falls back
    // to the base comparison.
    if (other.isKindOf("CmVariant"))
        return isEqualValue(static_cast<const CmVariant&>(other));
    return CmObject::isEqual(other);
}

int32_t CmVariant::compare(const CmObject& other) const
{
    if (other.isKindOf("CmVariant"))
        return compareValue(static_cast<const CmVariant&>(other));
    return CmObject::compare(other);
}

bool CmVariant::writeToAttributes(FAttributes& attributes)
{
    // The word is stored with its owned flag, but readFromAttributes sets that flag itself for
    // texts and objects.
    attributes.setInt64("type", type);
    switch (getKind())
    {
        case kFloat:
            attributes.setDouble("fValue", value.number);
            break;
        case kString:
            // A copy: the tree may outlive the variant or its text.
            attributes.setCString("str", value.string, true);
            break;
        case kObject:
            // The tree does not own the object, so the object has to stay alive for as long as the
            // tree uses it.
            attributes.setObjectIfPresent("obj", value.object, 0);
            break;
        default:
            attributes.setInt64("lValue", value.integer);
            break;
    }
    return true;
}

bool CmVariant::readFromAttributes(FAttributes& attributes)
{
    // Clearing comes first, so a missing "type" leaves an empty variant rather than the old value.
    clear();
    uint16_t stored = 0;
    if (!attributes.getUInt16("type", &stored))
        return false;
    // Only the reader decides what the variant owns and what is a pointer:
    // other bits of a stored word are dropped.
    uint16_t newType = stored & (kKindMask | kOwned);
    Value newValue{0};
    // A kind with several bits set, such as 0x03, matches no pointer case and is read as a plain
    // integer, so a stored word cannot turn a number into a pointer.
    switch (newType & kKindMask)
    {
        case kFloat:
            attributes.getDouble("fValue", &newValue.number);
            break;
        case kString:
        {
            const char* text = attributes.getCString("str");
            // The stored owned flag is discarded and set again only when a text was found: 0x18
            // without "str" becomes 0x08 with a null pointer.
            newType = kString;
            if (text)
            {
                newValue.string = FTaggedValue::newString(text);
                newType |= kOwned;
            }
            break;
        }
        case kObject:
            newValue.object = attributes.getObject("obj");
            // The flag makes clear() release the reference later; if no object was found the
            // pointer is null and clear() skips it.
            newType |= kOwned;
            break;
        default:
            attributes.findInt64("lValue", &newValue.integer);
            break;
    }
    // Direct assignment is enough because the old value was already let go at the top.
    type = newType;
    value = newValue;
    return true;
}
