// The scheme's standard control factory: each kind the control classes
// register makes its class with the arguments the kind passes on, the
// options of a kind that takes none change nothing, and kinds outside the
// table make nothing.

#include <gtest/gtest.h>

#include <array>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/controls/radiogroups/uradiobutton.h"
#include "gui/controls/sliders/uslider.h"
#include "gui/controls/ucustomcheckbox.h"
#include "gui/schemes/uscheme.h"
#include "gui/scroll/uscrollbar.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/numbers/uscrollvalue.h"

namespace
{

// Registers every creator of the table through its class's own start-up
// hook and puts the previous creators back afterwards.
class FactoryTable
{
public:
    FactoryTable()
    {
        for (int32_t kind = 0; kind < UScheme::kControlKindCount; ++kind)
            saved[size_t(kind)] = UScheme::setControlCreator(kind, nullptr);
        startuptables::runInitializers({"UTextButton", "UCheckBox", "URadioButton", "UScrollBar", "USlider"});
    }
    ~FactoryTable()
    {
        for (int32_t kind = 0; kind < UScheme::kControlKindCount; ++kind)
            UScheme::setControlCreator(kind, saved[size_t(kind)]);
    }

private:
    std::array<UScheme::ControlCreator, UScheme::kControlKindCount> saved{};
};

TEST(ControlFactory, EachKindMakesItsClassBoundToTheValue)
{
    FactoryTable table;
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    // The bars take the thickness of the current scheme.
    UScheme* previous = UScheme::setCurrentScheme(scheme.get());
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    CmRef<UScrollValue> scroll = CmRef<UScrollValue>::adopt(new UScrollValue);
    struct Case
    {
        int32_t kind;
        int32_t options;
        UValue* value;
        const char* className;
    };
    const Case cases[] = {
        {0, 0, value.get(), "UTextButton"}, {2, 0, value.get(), "UCheckBox"}, {3, 0, value.get(), "URadioButton"},
        {4, 1, scroll.get(), "UScrollBar"}, {5, 0, value.get(), "USlider"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        CmRef<UView> made =
            CmRef<UView>::adopt(scheme->createControl(c.kind, URect(0, 0, 120, 40), c.options, c.value, "Title"));
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->getClassName(), c.className);
        EXPECT_EQ(made->getRefCount(), 1) << "the caller holds the only reference";
        UControl* control = cmCast<UControl>(made.get());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->getValue(), c.value);
    }

    // The scroll bar takes its orientation from the options.
    CmRef<UScrollBar> vertical = CmRef<UScrollBar>::adopt(
        static_cast<UScrollBar*>(scheme->createControl(4, URect(0, 0, 120, 40), 1, nullptr, nullptr)));
    EXPECT_EQ(vertical->getOrientation(), UScrollBar::kVertical);
    EXPECT_TRUE(vertical->getValue()->isKindOf("UScrollValue"));
    EXPECT_EQ(vertical->getWidth(), scheme->getMetric(UScheme::kMetricScrollBarWidth));

    for (int32_t kind : {6, 7, -1, UScheme::kControlKindCount, 1000})
        EXPECT_EQ(scheme->createControl(kind, URect(0, 0, 10, 10), 0, value.get(), ""), nullptr) << "kind " << kind;
    UScheme::setCurrentScheme(previous);
}

TEST(ControlFactory, CheckBoxIgnoresTheOptions)
{
    FactoryTable table;
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    CmRef<UView> plain = CmRef<UView>::adopt(scheme->createControl(2, URect(0, 0, 200, 20), 0, nullptr, "Box"));
    CmRef<UView> withOptions =
        CmRef<UView>::adopt(scheme->createControl(2, URect(0, 0, 200, 20), 0x7FFF, nullptr, "Box"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(withOptions, nullptr);
    EXPECT_STREQ(withOptions->getClassName(), "UCheckBox");
    EXPECT_EQ(withOptions->getWidth(), plain->getWidth());
    EXPECT_EQ(withOptions->getHeight(), plain->getHeight());
    UCheckBox* a = cmCast<UCheckBox>(plain.get());
    UCheckBox* b = cmCast<UCheckBox>(withOptions.get());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getCheckFlags(), b->getCheckFlags());
}

}  // namespace
