/*
 * Checks the values that stand in for other values: proxy, alias, selector and linker. Each test
 * joins such an object to small integer or float values, edits one end and reads the other,
 * together with the reference counts and the logs kept by a Listener as controller or a Dependent
 * as observer. A log entry reads "update", the value, then the message number, and take() hands
 * the log over and leaves it empty, so every check starts from the one before it. Notices are
 * queued unless a value is set to synchronous, so deliverDeferred() has to run before a queued
 * effect can be seen.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "base/object/cmref.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/values/interfaces/ifloatvalue.h"
#include "gui/values/numbers/ufloatvalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/proxies/ualiasvalue.h"
#include "gui/values/proxies/uvaluelinker.h"
#include "gui/values/proxies/uvalueproxy.h"
#include "gui/values/proxies/uvalueselector.h"

using valuetest::deliverDeferred;
using valuetest::Dependent;
using valuetest::Listener;
using valuetest::Log;

namespace
{

CmRef<UIntValue> makeInt(int32_t minimum, int32_t maximum)
{
    // adopt() takes over the reference that new created, so the count starts at 1 and the tests
    // can read each extra reference as one held by a proxy, clone or selector.
    return CmRef<UIntValue>::adopt(new UIntValue(minimum, maximum));
}

}  // namespace

TEST(ValueProxy, WithoutTargetSettersDoNothingAndGettersAnswerFixedValues)
{
    CmRef<UValueProxy> proxy = CmRef<UValueProxy>::adopt(new UValueProxy);
    proxy->setValue(1);
    proxy->setMax(50);
    proxy->setEnabled(true);
    proxy->setValueAndNotify(1);
    struct Case
    {
        const char* what;
        std::function<double()> get;
        double expected;
    };
    // All answers are widened to double so that integers, floats and flags fit one table. The
    // fixed answers are not uniform: getMax() gives 1 while getMaxFloat() gives 0, and clamp(5)
    // gives 0 rather than 5.
    const Case cases[] = {
        {"getValue", [&] { return proxy->getValue(); }, 0},
        {"getMin", [&] { return proxy->getMin(); }, 0},
        {"getMax", [&] { return proxy->getMax(); }, 1},
        {"clamp", [&] { return proxy->clamp(5); }, 0},
        {"getNormalized", [&] { return proxy->getNormalized(); }, 0},
        {"getMaxFloat", [&] { return proxy->getMaxFloat(); }, 0},
        {"getKind", [&] { return proxy->getKind(); }, 0},
        {"isEnabled", [&] { return proxy->isEnabled(); }, 0},
        {"isUnitStepping", [&] { return proxy->isUnitStepping(); }, 1},
        {"resetToDefault", [&] { return proxy->resetToDefault(); }, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.get(), c.expected) << c.what;
    void* face = nullptr;
    // The further interfaces belong to the target, so an empty proxy has no float face to offer.
    EXPECT_EQ(proxy->queryInterface(IFloatValue::iid, &face), kNoInterface);
    EXPECT_EQ(proxy->getFinalTarget(), nullptr);
}

TEST(ValueProxy, TakesTheTargetsControllerAndTagAndForwardsToIt)
{
    Listener controller;
    CmRef<UIntValue> target = makeInt(0, 10);
    target->setController(&controller, 7, false);
    CmRef<UValueProxy> proxy = CmRef<UValueProxy>::adopt(new UValueProxy);
    // Synchronous, so the notice caused by setTarget() is in the log when the call returns and no
    // delivery is needed.
    proxy->setSyncNotify(true);
    Dependent heard(*proxy);

    proxy->setTarget(target.get());
    // One reference is the test's own, the second is held by the proxy.
    EXPECT_EQ(target->getRefCount(), 2);
    EXPECT_EQ(proxy->getController(), &controller);
    EXPECT_EQ(proxy->getTag(), 7);
    EXPECT_EQ(proxy->getTarget(), target.get());
    EXPECT_EQ(proxy->getFinalTarget(), target.get());
    EXPECT_EQ(heard.take(), (Log{"update 0 1"}));

    // Setting the same target again: a notice only after the identity moved.
    proxy->setTarget(target.get());
    EXPECT_EQ(heard.take(), Log{});
    // A tag set on the target directly does not reach the proxy by itself; the proxy takes it up
    // when the same target is set once more, and this counts as a change worth a notice.
    target->setTag(8);
    proxy->setTarget(target.get());
    EXPECT_EQ(proxy->getTag(), 8);
    EXPECT_EQ(heard.take(), (Log{"update 0 1"}));

    proxy->setValue(4);
    proxy->setMax(6);
    EXPECT_EQ(target->getValue(), 4);
    EXPECT_EQ(target->getMax(), 6);
    // The range is now 0 to 6 with the value at 4, so the normalised value is 4/6: it is worked
    // out with the maximum just set through the proxy.
    EXPECT_FLOAT_EQ(proxy->getNormalized(), 4.0f / 6.0f);
    // With a target in place the tag is written through to it. An alias behaves differently and
    // keeps the tag to itself.
    proxy->setTag(9);
    EXPECT_EQ(target->getTag(), 9);

    // The target's notices reach the proxy's dependents as soon as they are
    // delivered, even with the proxy muted.
    heard.take();
    proxy->setNotifying(false);
    // Set on explicitly, so that the proxy alone is muted when the value changes.
    target->setNotifying(true);
    target->setValue(5);
    deliverDeferred();
    EXPECT_EQ(heard.take(), (Log{"update 5 1"}));
    proxy->setNotifying(true);

    // A controller moved on the target is taken over with the next notice.
    Listener other;
    target->setController(&other, 3, false);
    // 6 differs from 5 and is still inside the maximum of 6, so this is a real change and queues
    // the notice that makes the proxy look at the target's controller and tag again.
    target->setValue(6);
    deliverDeferred();
    EXPECT_EQ(proxy->getController(), &other);
    EXPECT_EQ(proxy->getTag(), 3);

    proxy->setTarget(nullptr);
    EXPECT_EQ(proxy->getController(), nullptr);
    EXPECT_EQ(proxy->getTag(), 0);
    EXPECT_EQ(target->getRefCount(), 1);
    // The first change and delivery flush whatever clearing the target may have left queued. After
    // the log is emptied, only a link that still exists could make the second change show up.
    target->setValue(1);
    deliverDeferred();
    heard.take();
    target->setValue(2);
    deliverDeferred();
    EXPECT_EQ(heard.take(), Log{});
}

TEST(ValueProxy, NotifyingEditReachesTheProxysControllerOnlyWhenTheTargetHasNone)
{
    Listener own;
    Listener targets;
    CmRef<UIntValue> target = makeInt(0, 10);
    // Held as a plain pointer because the test gives the reference back by hand below and watches
    // the target's count fall.
    UValueProxy* proxy = new UValueProxy(target.get());
    proxy->setController(&own, 2, false);
    proxy->setValueAndNotify(3);
    EXPECT_EQ(own.take(), (Log{"update 3 1"}));

    // Puts the same controller and tag on proxy and target. The next line then changes the proxy's
    // side alone, so the two differ and the log shows which one is told: with a controller on the
    // target, the proxy's own hears nothing.
    proxy->setControllerForBoth(&targets, 5);
    EXPECT_EQ(target->getController(), &targets);
    EXPECT_EQ(proxy->getController(), &targets);
    proxy->setController(&own, 5, false);
    proxy->setValueAndNotify(4);
    EXPECT_EQ(own.take(), Log{});
    EXPECT_EQ(targets.take(), (Log{"update 4 1"}));

    // A copy points at the same target; each gives its reference back.
    CmObject* copy = proxy->clone();
    EXPECT_EQ(static_cast<UValueProxy*>(copy)->getTarget(), target.get());
    // Three holders: the test, the proxy and its clone. Releasing the last two brings the count
    // back to 1.
    EXPECT_EQ(target->getRefCount(), 3);
    copy->release();
    proxy->release();
    EXPECT_EQ(target->getRefCount(), 1);
}

TEST(ValueProxy, ExposesTheTargetsFurtherInterfacesAndFollowsChains)
{
    CmRef<UFloatValue> target = CmRef<UFloatValue>::adopt(new UFloatValue(0.0f, 2.0f));
    target->setFloat(1.5f);
    CmRef<UValueProxy> inner = CmRef<UValueProxy>::adopt(new UValueProxy(target.get()));
    CmRef<UValueProxy> outer = CmRef<UValueProxy>::adopt(new UValueProxy(inner.get()));
    // The search goes on through the inner proxy until it meets a value that is no proxy;
    // getTarget() on the outer one would stop at the first step.
    EXPECT_EQ(outer->getFinalTarget(), target.get());
    EXPECT_FLOAT_EQ(outer->getFloatValue(), 1.5f);
    EXPECT_EQ(outer->getKind(), 2);

    IFloatValue* floatFace = nullptr;
    ASSERT_EQ(outer->queryInterface(IFloatValue::iid, reinterpret_cast<void**>(&floatFace)), kResultOk);
    // The face is the target's own, not a wrapper, so calls on it bypass both proxies. The
    // successful query hands out a reference, hence the release() that follows.
    EXPECT_EQ(floatFace, static_cast<IFloatValue*>(target.get()));
    floatFace->release();
    IValue* valueFace = nullptr;
    ASSERT_EQ(outer->queryInterface(IValue::iid, reinterpret_cast<void**>(&valueFace)), kResultOk);
    // IValue is answered by the proxy itself, so whoever asks for the basic interface keeps
    // working through the proxy.
    EXPECT_EQ(valueFace, static_cast<IValue*>(outer.get()));
    valueFace->release();
}

TEST(ValueProxy, DestroyedTargetsAreForgotten)
{
    Listener controller;
    CmRef<UValueProxy> proxy = CmRef<UValueProxy>::adopt(new UValueProxy);
    CmRef<UAliasValue> alias = CmRef<UAliasValue>::adopt(new UAliasValue);
    alias->setController(&controller, 11, false);
    {
        // A value on the stack is destroyed at the closing brace whatever its reference count
        // says, so the references held by proxy and alias cannot keep it alive and both have to
        // drop their pointers.
        UIntValue target(0, 5);
        target.setTag(4);
        proxy->setTarget(&target);
        alias->setTarget(&target);
        EXPECT_EQ(proxy->getTag(), 4);
    }
    EXPECT_EQ(proxy->getTarget(), nullptr);
    // The proxy's tag was borrowed from the target and goes with it, from 4 back to 0, while the
    // alias still has the 11 and the controller it was given itself.
    EXPECT_EQ(proxy->getTag(), 0);
    EXPECT_EQ(alias->getTarget(), nullptr);
    EXPECT_EQ(alias->getTag(), 11);
    EXPECT_EQ(alias->getController(), &controller);
}

TEST(ValueProxy, AliasKeepsItsOwnControllerAndTag)
{
    Listener own;
    Listener targets;
    CmRef<UIntValue> target = makeInt(0, 10);
    target->setController(&targets, 7, false);
    CmRef<UAliasValue> alias = CmRef<UAliasValue>::adopt(new UAliasValue);
    alias->setController(&own, 2, false);
    Dependent heard(*alias);

    // A change of target is a value change: deferred like any other.
    alias->setTarget(target.get());
    EXPECT_EQ(heard.take(), Log{});
    deliverDeferred();
    EXPECT_EQ(heard.take(), (Log{"update 0 1"}));
    EXPECT_EQ(alias->getController(), &own);
    EXPECT_EQ(alias->getTag(), 2);

    alias->setTag(3);
    EXPECT_EQ(target->getTag(), 7);
    // Called on an alias, this changes the target only: the target loses its controller and gets
    // tag 9, and the alias stays at its own controller and tag 3.
    alias->setControllerForBoth(nullptr, 9);
    EXPECT_EQ(target->getController(), nullptr);
    EXPECT_EQ(target->getTag(), 9);
    EXPECT_EQ(alias->getController(), &own);
    EXPECT_EQ(alias->getTag(), 3);
    heard.take();

    // The target's notices are passed on without touching controller or tag.
    target->setValue(6);
    deliverDeferred();
    EXPECT_EQ(heard.take(), (Log{"update 6 1"}));
    EXPECT_EQ(alias->getController(), &own);
    // The target has had no controller since the call above, so the notifying edit is reported to
    // the alias's own one.
    alias->setValueAndNotify(2);
    EXPECT_EQ(own.take(), (Log{"update 2 1"}));

    CmRef<CmObject> copy = CmRef<CmObject>::adopt(alias->clone());
    UAliasValue* copied = static_cast<UAliasValue*>(copy.get());
    EXPECT_EQ(copied->getTarget(), target.get());
    EXPECT_EQ(copied->getTag(), 3);
    EXPECT_EQ(copied->getController(), &own);
}

TEST(ValueProxy, SelectorTargetsTheCandidateItsValuePicks)
{
    CmRef<UIntValue> first = makeInt(0, 5);
    CmRef<UIntValue> second = makeInt(0, 5);
    CmRef<UValueSelector> selector = CmRef<UValueSelector>::adopt(new UValueSelector);
    // Borrowed from the selector without a reference of its own, so it must not be used once the
    // selector is gone.
    UIntValue* index = selector->getSelectorValue();

    // Without candidates no index finds a target.
    index->setValue(1);
    deliverDeferred();
    EXPECT_EQ(selector->getTarget(), nullptr);

    selector->addCandidate(first.get());
    selector->addCandidate(second.get());
    // Null is not listed: the count stays 2 and the index range runs from 0 to 1, the last
    // position.
    selector->addCandidate(nullptr);
    EXPECT_EQ(selector->getCandidateCount(), 2);
    EXPECT_EQ(index->getMin(), 0);
    EXPECT_EQ(index->getMax(), 1);
    EXPECT_EQ(first->getRefCount(), 2);
    index->setValue(1);
    deliverDeferred();
    EXPECT_EQ(selector->getTarget(), second.get());
    selector->setValue(4);
    EXPECT_EQ(second->getValue(), 4);

    // A clone shares the selector value and follows it too.
    CmRef<CmObject> copy = CmRef<CmObject>::adopt(selector->clone());
    UValueSelector* clone = static_cast<UValueSelector*>(copy.get());
    // Both hold the very same index object, so one change to it moves the selector and its clone
    // together.
    EXPECT_EQ(clone->getSelectorValue(), index);
    EXPECT_EQ(clone->getTarget(), second.get());
    index->setValue(0);
    deliverDeferred();
    EXPECT_EQ(selector->getTarget(), first.get());
    EXPECT_EQ(clone->getTarget(), first.get());
    copy = nullptr;
    index->setValue(1);
    deliverDeferred();
    EXPECT_EQ(selector->getTarget(), second.get());
    // Dropping the selector gives back the listed candidates as well as its current target, which
    // is why both counts return to 1.
    selector = nullptr;
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_EQ(second->getRefCount(), 1);
}

TEST(ValueLinker, TargetsFollowTheSourcesNormalisedValue)
{
    Listener controller;
    CmRef<UIntValue> source = makeInt(0, 10);
    CmRef<UIntValue> a = makeInt(0, 100);
    CmRef<UFloatValue> b = CmRef<UFloatValue>::adopt(new UFloatValue(0.0f, 2.0f));
    a->setController(&controller, 1, false);
    source->setValue(5);
    deliverDeferred();

    CmRef<UValueLinker> linker = CmRef<UValueLinker>::adopt(new UValueLinker);
    linker->addTarget(a.get());
    linker->addTarget(b.get());
    // Without a source there is nothing to copy, so adding targets leaves them as they were.
    EXPECT_EQ(a->getValue(), 0);
    linker->setSource(source.get());
    // 5 in the range 0 to 10 is 0.5 normalised, which is 50 in 0 to 100 and 1.0 in 0 to 2. Setting
    // the source copies at once, without a delivery, and the controller of a target hears of it.
    EXPECT_EQ(a->getValue(), 50);
    EXPECT_FLOAT_EQ(b->getFloat(), 1.0f);
    EXPECT_EQ(controller.take(), (Log{"update 50 1"}));

    source->setValue(2);
    deliverDeferred();
    EXPECT_EQ(a->getValue(), 20);

    // Adding a linked target again lists nothing new but copies once more.
    a->setValue(90);
    b->setFloat(0.0f);
    // The repeated call refreshes every target, not just the one named: 0.2 gives 20 for a and 0.4
    // for b, which had been set to 0.
    linker->addTarget(a.get());
    EXPECT_EQ(linker->getTargetCount(), 2);
    EXPECT_EQ(a->getValue(), 20);
    EXPECT_FLOAT_EQ(b->getFloat(), 0.4f);

    linker->removeTarget(b.get());
    source->setValue(8);
    deliverDeferred();
    EXPECT_EQ(a->getValue(), 80);
    // A linked b would now be at 1.6; having been removed, it keeps the last value it was given.
    EXPECT_FLOAT_EQ(b->getFloat(), 0.4f);
}

TEST(ValueLinker, ADestroyedSourceIsForgottenAndTheTargetsKeepTheirValues)
{
    CmRef<UIntValue> a = makeInt(0, 100);
    CmRef<UValueLinker> linker = CmRef<UValueLinker>::adopt(new UValueLinker);
    // Declared outside the block so that the clone, which links to the same source, outlives it
    // too.
    CmRef<CmObject> copy;
    linker->addTarget(a.get());
    {
        UIntValue source(0, 4);
        source.setValue(3);
        linker->setSource(&source);
        copy = CmRef<CmObject>::adopt(linker->clone());
        EXPECT_EQ(a->getValue(), 75);
    }
    EXPECT_EQ(linker->getSource(), nullptr);
    EXPECT_EQ(static_cast<UValueLinker*>(copy.get())->getSource(), nullptr);
    EXPECT_EQ(a->getValue(), 75);
    // The source's change to 3 was never delivered before it died. Running the queue now must
    // neither reach the dead source nor move the target from 75, that is 3/4 of 100.
    deliverDeferred();
    EXPECT_EQ(a->getValue(), 75);
}
