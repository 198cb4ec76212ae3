// The value over a plug-in parameter: clamping and the unchanged value,
// where it registers for the parameter's notices and unregisters, what it
// answers to queries and getParameter, the parameter's own value interface,
// and notices from another thread that wait for the GUI thread.

#include <gtest/gtest.h>

#include <thread>

#include "base/messaging/fmessenger.h"
#include "base/notification/fplugdependencies.h"
#include "base/object/cmref.h"
#include "gui/plugviews/upluginvalue.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/plugviews/plugintesthelpers.h"
#include "gui/values/numbers/uintvalue.h"

namespace
{

using controltest::ValueRecorder;
using plugintest::FakeParameter;

// Keeps the creation reference of a parameter. Declared before the value in each test, it is
// destroyed after it, so the value can still unregister from a living parameter.
struct ParameterHolder
{
    explicit ParameterHolder(FakeParameter* parameter) : parameter(parameter) {}
    ~ParameterHolder() { parameter->release(); }
    FakeParameter* parameter;
};

TEST(UPluginValue, SetsClampedValuesAndSkipsTheCurrentOne)
{
    const struct
    {
        int32_t set;
        // The values that reach the parameter, in order. An empty list means the set was dropped
        // because the parameter already holds that value.
        std::vector<int32_t> sent;
    } cases[] = {
        {64, {}},      // the parameter's value already
        {200, {127}},  // above the range
        {-5, {0}},     // below the range
        {10, {10}},
    };
    for (const auto& row : cases)
    {
        // A new parameter for each row, so each starts at 64 with nothing sent.
        ParameterHolder holder(new FakeParameter(64, 0, 127));
        auto value = CmRef<UPluginValue>::adopt(new UPluginValue(holder.parameter, "volume"));
        value->setValue(row.set);
        EXPECT_EQ(holder.parameter->sent, row.sent) << "set " << row.set;
    }

    // Notifying sets are sent as they are.
    ParameterHolder holder(new FakeParameter(64, 0, 127));
    auto value = CmRef<UPluginValue>::adopt(new UPluginValue(holder.parameter, "volume"));
    // Both rules of setValue are left out here: 64 is sent although it is current, and 300
    // although the range ends at 127.
    value->setValueAndNotify(64);
    value->setValueAndNotify(300);
    EXPECT_EQ(holder.parameter->sent, (std::vector<int32_t>{64, 300}));
    FString text;
    value->toString(text);
    EXPECT_STREQ(text.text(), "300 dB");
    value->setNotifying(false);
    EXPECT_EQ(holder.parameter->flags, (std::vector<std::pair<int32_t, bool>>{{1, false}}));
    // The share of the range is not cut to 1 either: 300 / 127 is about 2.36.
    EXPECT_NEAR(value->getNormalized(), 300.0f / 127.0f, 1e-6);
}

TEST(UPluginValue, HearsTheParameterWhereItRegisteredUntilItGoes)
{
    // One handler shared by the whole process, so the value must leave no entry in it when it
    // goes.
    FPlugDependencies* handler = FPlugDependencies::instance();
    for (bool offersListeners : {true, false})
    {
        ParameterHolder holder(new FakeParameter(1, 0, 10, offersListeners));
        // The handler files dependents under this key and not under the interface pointer itself.
        // It is taken once, to ask before and after the value's life.
        FUnknown* key = FPlugDependencies::keyOf(static_cast<IParameter*>(holder.parameter));
        ValueRecorder recorder;
        {
            auto value = CmRef<UPluginValue>::adopt(new UPluginValue(holder.parameter, "pan"));
            value->addDependent(&recorder);
            // The value registers in exactly one place: with the parameter if that offers
            // listeners, otherwise with the shared handler. Registering in both would announce a
            // change twice.
            EXPECT_EQ(holder.parameter->listeners.size(), offersListeners ? 1u : 0u);
            EXPECT_EQ(handler->hasDependents(key), !offersListeners) << "listeners " << offersListeners;

            // A change of the parameter reaches the value's dependents at once.
            if (offersListeners)
                holder.parameter->setValueAndNotify(7);
            else
            {
                // This parameter cannot notify by itself, so the test changes the field and
                // signals the handler in its place.
                holder.parameter->value = 7;
                handler->signalChange(static_cast<IParameter*>(holder.parameter), UValue::kChanged);
            }
            EXPECT_EQ(recorder.announced, (std::vector<int32_t>{7}));
            // The recorder is taken off the value while both exist.
            value->removeDependent(&recorder);
        }
        // The value went at the closing brace above, and both possible places of registration are
        // checked for leftovers.
        EXPECT_TRUE(holder.parameter->listeners.empty());
        EXPECT_FALSE(handler->hasDependents(key));
        EXPECT_EQ(holder.parameter->getCount(), 1) << "the value's reference went with it";
    }
}

TEST(UPluginValue, AnswersOnlyItsOwnFacesAndItsOwnName)
{
    ParameterHolder holder(new FakeParameter(1, 0, 10));
    auto value = CmRef<UPluginValue>::adopt(new UPluginValue(holder.parameter, "pan"));
    // Starts as a non-null pointer, so the null below can only have been written by the refused
    // query.
    void* face = reinterpret_cast<void*>(1);
    EXPECT_EQ(value->queryInterface(IValue2::iid, &face), kNoInterface);
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(value->queryInterface(FUID(), &face), kNoInterface) << "no object cast for components";
    ASSERT_EQ(value->queryInterface(IPlugController::iid, &face), kResultOk);
    auto* controller = static_cast<IPlugController*>(face);

    IParameter* parameter = reinterpret_cast<IParameter*>(1);
    // The value acts as a controller with a single parameter, its own. Any other name is refused
    // and the output set to null.
    EXPECT_EQ(controller->getParameter("volume", &parameter), kResultFalse);
    EXPECT_EQ(parameter, nullptr);
    EXPECT_EQ(controller->getParameter("pan", &parameter), kResultOk);
    EXPECT_EQ(parameter, static_cast<IParameter*>(holder.parameter));
    // Gives back the reference from the successful query.
    controller->release();
}

TEST(UPluginValue, UsesTheParametersValueInterface)
{
    // A toolkit value as the parameter: it offers IValue2.
    auto parameter = CmRef<UIntDefValue>::adopt(new UIntDefValue(0, 100, 20));
    ValueRecorder heard;
    parameter->addDependent(&heard);
    parameter->setSyncNotify(true);
    {
        auto value = CmRef<UPluginValue>::adopt(new UPluginValue(parameter->asValueInterface(), "level"));
        EXPECT_EQ(value->getValueInterface(), parameter->asValueInterface());
        // The value works on the parameter's own range, so the new maximum of 50 also limits the
        // set below: 80 arrives as 50.
        value->setMax(50);
        EXPECT_EQ(value->getMax(), 50);
        value->setValue(80);
        EXPECT_EQ(parameter->getValue(), 50);
        // The editing state belongs to the parameter too, so both report the edit, and ending it
        // through the value ends it for the parameter.
        value->beginEdit();
        EXPECT_TRUE(parameter->isEditing());
        EXPECT_TRUE(value->isEditing());
        value->endEdit();
        EXPECT_FALSE(parameter->isEditing());
        // Half of the range 0 to 50 is 25, which again uses the changed maximum.
        value->setNormalized(0.5f);
        EXPECT_EQ(parameter->getValue(), 25);
    }
    parameter->removeDependent(&heard);
    // Only the test's own reference is left once the value has gone.
    EXPECT_EQ(parameter->getRefCount(), 1);
}

TEST(UPluginValue, ANoticeFromAnotherThreadWaitsForTheGuiThread)
{
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    // The messenger is shared, so notices left over from earlier tests are delivered first and
    // cannot mix with this one's.
    messenger->dispatchPosted();
    ParameterHolder holder(new FakeParameter(3, 0, 10, true));
    auto value = CmRef<UPluginValue>::adopt(new UPluginValue(holder.parameter, "pan"));
    ValueRecorder recorder;
    value->addDependent(&recorder);

    std::thread worker(
        [&]
        {
            holder.parameter->setValueAndNotify(4);
            holder.parameter->setValueAndNotify(5);
        });
    // Both changes have been made when join returns, so the empty list below is a settled result
    // and not a matter of timing.
    worker.join();
    EXPECT_TRUE(recorder.announced.empty()) << "nothing passes on off the GUI thread";
    messenger->dispatchPosted();
    // The changes to 4 and 5 are merged into one notice, and the recorder sees the value as it
    // stands at delivery, so 4 is never announced.
    EXPECT_EQ(recorder.announced, (std::vector<int32_t>{5})) << "one notice per value, passed on when pumped";
    value->removeDependent(&recorder);
}

}  // namespace
