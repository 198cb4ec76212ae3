/*
 * Tests the value classes through the ways other code reaches them: by name from the class
 * registry, by interface identifier, through the host factories, and through the variants and
 * progress hook that write into them. Tables drive many of the tests, a row giving the expected
 * initial state or interface. References are counted by hand: what a create, clone or query call
 * returns is adopted into a CmRef or released explicitly, and several tests assert the count
 * itself. Dependents log change notices as text, so a whole sequence is compared at once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/hostclasses/fhostclasses.h"
#include "base/object/casttoclass.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "base/values/cmvariant.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/values/interfaces/ifloatvalue.h"
#include "gui/values/interfaces/istringlist.h"
#include "gui/values/interfaces/ivaluetransform.h"
#include "gui/values/kinds/uyesnovalue.h"
#include "gui/values/numbers/ufloattransformvalue.h"
#include "gui/values/numbers/ufloatvalue.h"
#include "gui/values/numbers/uformatedvalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "gui/values/valuehostclasses.h"
#include "io/progress/uprogresshook.h"

using valuetest::Dependent;
using valuetest::Log;

// ----- class records ------------------------------------------------------------------------

TEST(ValueClasses, EveryRegisteredValueIsCreatedByNameOnItsBase)
{
    // A marker, not an expected value: the row that carries it skips the getValue check below,
    // while its base, flags, kind and maximum are still compared.
    constexpr int32_t kToday = INT32_MIN;  // checked with the date values
    struct Case
    {
        const char* name;
        const char* base;
        uint32_t flags;
        int32_t kind;
        int32_t value;
        int32_t max;
    };
    // A new string list is the row that starts below zero, with -1 for both value and maximum,
    // where the plain integer kinds start at 0 with a maximum of 1.
    const Case cases[] = {
        {"UValue", "CmObject", 0x201, 0, 0, 1},
        {"UIntValue", "UValue", 0x202, 1, 0, 1},
        {"UIntDefValue", "UIntValue", 0x202, 1, 0, 1},
        {"UFloatValue", "UValue", 0x202, 2, 0, 1},
        {"UFloatDefValue", "UFloatValue", 0x202, 2, 0, 1},
        {"UStringValue", "UValue", 0x201, 3, 0, 1},
        {"UStringListValue", "UIntDefValue", 0x203, 1, -1, -1},
        {"URationalValue", "UValue", 0x202, 0, 65537, 100},
        {"USecondsValue", "UIntValue", 0x202, 1, 0, 2147483647},
        {"UDateValue", "UIntValue", 0x8202, 1, kToday, 13689325},
        {"UColorValue", "UIntValue", 0x202, 1, 0, 2147483647},
        {"GCommandValue", "UValue", 0x201, 0, 0, 1},
    };
    const FClassRegistry* registry = FClassRegistry::getInstance();
    ASSERT_NE(registry, nullptr);
    for (const Case& c : cases)
    {
        const FClassRecord* record = registry->findClass(c.name);
        // Asserted rather than expected, because the record is dereferenced next; the streamed
        // name tells which row failed.
        ASSERT_NE(record, nullptr) << c.name;
        ASSERT_NE(record->getBase(), nullptr) << c.name;
        EXPECT_STREQ(record->getBase()->getName(), c.base);
        // createInstance returns an object with one reference for the caller. Adopting takes that
        // reference over without adding another, so each pass of the loop frees its own object.
        CmRef<CmObject> object = CmRef<CmObject>::adopt(registry->createInstance(c.name));
        UValue* value = cmCast<UValue>(object.get());
        ASSERT_NE(value, nullptr) << c.name;
        EXPECT_STREQ(value->getClassName(), c.name);
        EXPECT_TRUE(value->isKindOf("CmObject"));
        EXPECT_EQ(value->getFlags(), c.flags) << c.name;
        EXPECT_EQ(value->getKind(), c.kind) << c.name;
        if (c.value != kToday)
        {
            EXPECT_EQ(value->getValue(), c.value) << c.name;
        }
        EXPECT_EQ(value->getMax(), c.max) << c.name;
    }
    // Only made by the value it serves.
    EXPECT_EQ(registry->createInstance("UPlugTarget"), nullptr);
}

// A class without its own record answers getClassInfo with an ancestor's: UFloatTransformValue
// gives the record of UFloatDefValue. getClassName is separate from that. The transform and
// formatted values name themselves, while the yes/no and increment values answer with the name in
// the record, so their class name cannot tell them from the base.
TEST(ValueClasses, KindsWithoutClassRecordsAnswerAndCloneAsTheyShould)
{
    struct Case
    {
        CmRef<UValue> value;
        const char* name;
        const char* record;
        const char* cloneName;
        const char* kindOf;
    };
    Case cases[] = {
        {CmRef<UValue>::adopt(new UYesNoValue), "UValue", "UValue", "UValue", "UValue"},
        {CmRef<UValue>::adopt(new UFloatIncValue(0.0f, 1.0f)), "UFloatValue", "UFloatValue", "UFloatValue",
         "UFloatValue"},
        {CmRef<UValue>::adopt(new UFloatTransformValue), "UFloatTransformValue", "UFloatDefValue",
         "UFloatTransformValue", "UFloatDefValue"},
        {CmRef<UValue>::adopt(new UFormatedValue(4, 0, 100)), "UFormatedValue", "UIntValue", "UFormatedValue",
         "UIntValue"},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.value->getClassName(), c.name);
        EXPECT_STREQ(c.value->getClassInfo()->getName(), c.record);
        EXPECT_TRUE(c.value->isClass(c.name));
        EXPECT_TRUE(c.value->isKindOf(c.kindOf)) << c.name;
        EXPECT_TRUE(c.value->isKindOf("UValue"));
        EXPECT_FALSE(c.value->isKindOf("UStringValue"));
        CmRef<CmObject> clone = CmRef<CmObject>::adopt(c.value->clone());
        EXPECT_STREQ(clone->getClassName(), c.cloneName);
    }
    // The formatted value's copy keeps its unit.
    UFormatedValue bytes(4, 0, 1 << 30);
    // Set before cloning, so the text proves that value and format both reach the copy: 2048 /
    // 1024 prints as 2.00 KB. The maximum of 1 << 30 leaves 2048 unclipped.
    bytes.setValue(2048);
    CmRef<CmObject> copy = CmRef<CmObject>::adopt(bytes.clone());
    FString text;
    static_cast<UFormatedValue*>(copy.get())->toString(text);
    EXPECT_STREQ(text.text(), "2.00 KB");
}

// ----- faces --------------------------------------------------------------------------------

TEST(ValueClasses, EveryValueIdentifierGivesTheOneFaceThatReachesTheOverrides)
{
    // This value lives on the stack, so only the references added by queryInterface are released;
    // its own initial one is left alone.
    UIntValue number(0, 100);
    number.setValue(10);
    const FUID* identifiers[] = {&IParameter::iid, &IValue::iid, &IValue2::iid};
    for (const FUID* iid : identifiers)
    {
        IValue2* face = nullptr;
        ASSERT_EQ(number.queryInterface(*iid, reinterpret_cast<void**>(&face)), kResultOk);
        // The cast to void** stores the returned address unconverted. The pointer is therefore
        // usable as an IValue2 only if all three queries hand out that very subobject.
        EXPECT_EQ(face, number.asValueInterface());
        EXPECT_EQ(number.getRefCount(), 2);
        face->release();
    }
    IValue2* face = number.asValueInterface();
    // A trailing operator applies the operand to the current value: 10 * 3 gives 30, inside the
    // range of 0 to 100.
    face->fromString("3*");  // UIntValue's arithmetic, through the face
    EXPECT_EQ(face->getIntValue(), 30);
    char text[128];
    face->toCString(text);
    EXPECT_STREQ(text, "30");
    EXPECT_EQ(face->getKind(), 1);

    // The second interfaces of the kinds, each sharing the one count.
    struct Case
    {
        CmRef<UValue> value;
        const FUID* iid;
    };
    Case cases[] = {
        {CmRef<UValue>::adopt(new UFloatValue), &IFloatValue::iid},
        {CmRef<UValue>::adopt(new UStringListValue), &IStringList::iid},
        {CmRef<UValue>::adopt(new UFloatTransformValue), &IValueTransformTarget::iid},
        {CmRef<UValue>::adopt(new UFloatTransformValue), &IFloatValue::iid},
    };
    for (const Case& c : cases)
    {
        // The common base is enough here, since release is the one call made through the pointer.
        FUnknown* other = nullptr;
        ASSERT_EQ(c.value->queryInterface(*c.iid, reinterpret_cast<void**>(&other)), kResultOk);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(c.value->getRefCount(), 2);
        other->release();
        EXPECT_EQ(c.value->getRefCount(), 1);
    }
    void* none = nullptr;
    EXPECT_EQ(number.queryInterface(IFloatValue::iid, &none), kNoInterface);
    EXPECT_EQ(none, nullptr);
}

namespace
{

// A value class with an interface adaptor registered for it.
class AdaptedValue : public UIntValue
{
    CM_DECLARE_CLASS(AdaptedValue, UIntValue)
public:
    AdaptedValue() = default;
    AdaptedValue(const AdaptedValue& other) = default;
};

// Completes the declaration inside the class. The adaptor is registered under the same name as a
// string, so renaming the class means changing the addWrapper call too.
CM_DEFINE_CLASS(AdaptedValue, UIntValue)

// The adaptor: a value of its own, holding the caller's one reference.
FUnknown* adaptValue(CmObject*)
{
    // asValueInterface adds no reference, so the one from new passes to the caller. The adapted
    // object is ignored, which leaves its count untouched.
    return (new UStringValue("adapted"))->asValueInterface();
}

}  // namespace

TEST(ValueClasses, ValueInterfaceIsTheAdaptorsWhenOneIsRegisteredElseTheValuesOwn)
{
    UIntValue plain(0, 1);
    // getValueInterface returns a counted reference even when it is the value's own interface, so
    // the count goes to 2 and the caller has to release it.
    IValue* own = getValueInterface(&plain);
    EXPECT_EQ(own, static_cast<IValue*>(plain.asValueInterface()));
    EXPECT_EQ(plain.getRefCount(), 2);
    own->release();

    FHostClasses::addWrapper("AdaptedValue", &adaptValue);
    AdaptedValue adapted;
    IValue* viaAdaptor = getValueInterface(&adapted);
    ASSERT_NE(viaAdaptor, nullptr);
    EXPECT_NE(viaAdaptor, static_cast<IValue*>(adapted.asValueInterface()));
    // Kind 3 belongs to the adaptor's UStringValue; the adapted integer value would answer 1.
    EXPECT_EQ(viaAdaptor->getKind(), 3);
    EXPECT_EQ(adapted.getRefCount(), 1);
    viaAdaptor->release();

    // Neither an object that is no value nor a null pointer is an error: both give null, so a
    // caller need only test the result.
    CmObject notAValue;
    EXPECT_EQ(getValueInterface(&notAValue), nullptr);
    EXPECT_EQ(getValueInterface(nullptr), nullptr);
}

TEST(ValueClasses, HostFactoriesMakeValuesInTheirInitialStates)
{
    // Has to run before the lookups below, which expect exactly one factory for each class id.
    FHostClasses::runRegistrations();
    struct Case
    {
        const FUID* classId;
        int32_t kind;
        float minimum, maximum, value;
        int32_t subType;
        bool unitStepping;
        bool hasDefault;
        const char* text;
    };
    const Case cases[] = {
        {&kValueHostClassId, 0, 0.0f, 1.0f, 0.0f, 1, false, false, "Off"},
        {&kStringValueHostClassId, 3, 0.0f, 1.0f, 0.0f, 1, false, false, ""},
        {&kFloatDefValueHostClassId, 2, 0.0f, 1.0f, 0.0f, 2, false, true, "0.0000"},
        {&kFloatTransformValueHostClassId, 2, 0.0f, 1.0f, 0.0f, 2, false, true, "0.0000"},
        {&kStringListValueHostClassId, 1, -1.0f, -1.0f, -1.0f, 3, false, true, ""},
        {&kIntDefValueHostClassId, 1, 0.0f, 1.0f, 0.0f, 2, true, true, "0"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FHostClasses::countClasses(c.classId->getBytes()), 1);
        // Despite its name, findClass gives back an instance whose single reference belongs to the
        // caller.
        FUnknown* made = FHostClasses::findClass(c.classId->getBytes());
        ASSERT_NE(made, nullptr);
        IValue2* face = nullptr;
        ASSERT_EQ(made->queryInterface(IValue2::iid, reinterpret_cast<void**>(&face)), kResultOk);
        EXPECT_EQ(static_cast<FUnknown*>(face), made);
        EXPECT_EQ(face->release(), 1);  // the factory's one reference is left
        // Goes from the interface back to the class for getSubType and isUnitStepping. No
        // reference is added, or the last release could not reach 0.
        UValue* value = cmCast<UValue>(castToClass(face, "UValue"));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(face->getKind(), c.kind);
        EXPECT_EQ(face->getMinFloat(), c.minimum);
        EXPECT_EQ(face->getMaxFloat(), c.maximum);
        EXPECT_EQ(face->getFloatValue(), c.value);
        EXPECT_EQ(value->getSubType(), c.subType);
        EXPECT_TRUE(face->isEnabled());
        EXPECT_EQ(value->isUnitStepping(), c.unitStepping);
        // The 5 is a sentinel. Kinds without a default must return false and leave it alone; the
        // others overwrite it with 0, even the string list, whose value is -1.
        float defaultValue = 5.0f;
        EXPECT_EQ(face->getDefaultFloat(defaultValue), c.hasDefault);
        EXPECT_EQ(defaultValue, c.hasDefault ? 0.0f : 5.0f);
        char text[128];
        face->toCString(text);
        EXPECT_STREQ(text, c.text);
        // Gives back the factory's reference through face, which is the same pointer as made. The
        // object is gone afterwards, so made, face and value must not be used again.
        EXPECT_EQ(face->release(), 0);
    }
}

// ----- seams of the core library ------------------------------------------------------------------

TEST(ValueClasses, VariantsApplyThemselvesToValuesThroughTheRegisteredAccess)
{
    UFloatValue fraction(0.0f, 1.0f);
    // Makes the notice arrive during the change itself, so take() finds it without a call to
    // deliverDeferred.
    fraction.setSyncNotify(true);
    Dependent dependent(fraction);
    // 2.5 is clipped to the maximum of 1. The log line then reads the value back as the integer 1,
    // followed by message 1.
    CmVariant(2.5).applyTo(&fraction);
    EXPECT_EQ(fraction.getFloat(), 1.0f);
    EXPECT_EQ(dependent.take(), (Log{"update 1 1"}));
    CmVariant(0.25).applyTo(&fraction);
    EXPECT_EQ(fraction.getFloat(), 0.25f);

    UIntValue number(0, 100);
    // The fraction is cut off, not rounded: 37.9 becomes 37. The 120 that follows is clipped to
    // 100.
    CmVariant(37.9).applyTo(&number);
    EXPECT_EQ(number.getValue(), 37);
    CmVariant(int32_t(120)).applyTo(&number);
    EXPECT_EQ(number.getValue(), 100);
    // 100 + 5 is clipped back to 100. In the next text the operand is the divisor, so 100 / 50
    // leaves 2.
    CmVariant("5+").applyTo(&number);
    EXPECT_EQ(number.getValue(), 100);
    CmVariant("50/").applyTo(&number);
    EXPECT_EQ(number.getValue(), 2);

    UStringValue text;
    CmVariant("hello").applyTo(&text);
    EXPECT_STREQ(text.getString().text(), "hello");
}

TEST(ValueClasses, ProgressHooksReportIntoValues)
{
    UIntValue progress(0, 1);
    UStringValue message;
    UProgressHook hook;
    // The hook reports into objects it is merely pointed at; both are declared before it and so
    // outlive it.
    hook.setProgressValue(&progress);
    hook.setTextValue(&message);
    // The maximum is raised first: the value starts with a range of 0 to 1, and a minimum of 10
    // would otherwise lie above it.
    hook.setMaximum(200);
    hook.setMinimum(10);
    hook.setProgress(50);
    // Relative to the last progress: 50 + 25 gives the 75 seen in both the value and the hook.
    hook.advance(25);
    hook.setText("Copying");
    EXPECT_EQ(progress.getMin(), 10);
    EXPECT_EQ(progress.getMax(), 200);
    EXPECT_EQ(progress.getValue(), 75);
    EXPECT_EQ(hook.getProgress(), 75);
    EXPECT_STREQ(message.getString().text(), "Copying");
}
