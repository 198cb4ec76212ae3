/*
 * Pins down how the controller kinds answer: the bare interface, an FController with its object
 * part, a delegating controller and a multi controller. Recorders stand behind the last two, so
 * the tests see which calls are passed on, in what order, and who holds references. View pointers
 * come from fakeView and are only compared, never dereferenced. The heap-made controllers are
 * destroyed by their last release, so each test must balance its retains before it ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controllers/fcontroller.h"
#include "gui/controllers/udelegatingcontroller.h"
#include "gui/controllers/umulticontroller.h"
#include "gui/tests/controllers/controllertesthelpers.h"
#include "gui/values/uvalue.h"

using controllertest::fakeView;
using controllertest::Log;
using controllertest::Recorder;

namespace
{

// Only the value is supplied: every other answer is the interface's.
class BareController : public IController
{
public:
    UValue* getValue(const char*) override { return nullptr; }
};

// A controller object that counts its live instances and answers messages in
// its object part.
class ProbeController : public FController
{
public:
    // Both constructors count, since clone goes through the copy constructor; counting in one
    // alone would let the destructor drive alive below its starting value.
    ProbeController() { ++alive; }
    ProbeController(const ProbeController& other) : FController(other) { ++alive; }
    ~ProbeController() override { --alive; }
    // The new object already carries one reference, so the caller adopts it instead of retaining
    // it again.
    CmObject* clone() const override { return new ProbeController(*this); }

    UValue* getValue(const char*) override { return nullptr; }
    int32_t handleMessage(FMessage* message) override
    {
        // Copied into a string, so the name can be checked without depending on the message's
        // lifetime.
        heard = message->getName();
        return 2;
    }

    std::string heard;
    // Shared by every instance, so the tests compare it with a value taken beforehand and not with
    // zero.
    static int32_t alive;
};

int32_t ProbeController::alive = 0;

}  // namespace

TEST(Controllers, TheInterfaceDefaultsAnswerNothingAndKeepTheBuiltView)
{
    BareController bare;
    IController& controller = bare;
    FMessage message("Anything");
    // On a stack object this pair must not delete anything; the interface's own retain and release
    // keep no count here that could end its life.
    controller.retain();
    controller.release();
    EXPECT_EQ(controller.getObject(), nullptr);
    EXPECT_EQ(controller.handleMessage(&message), 0);
    EXPECT_FALSE(controller.checkCondition("mac"));
    EXPECT_EQ(controller.getSubController("panel"), nullptr);
    EXPECT_EQ(controller.createView(nullptr, nullptr), nullptr);
    EXPECT_EQ(controller.viewCreated(fakeView(1), nullptr), fakeView(1));
    EXPECT_EQ(controller.getViewStorage(), nullptr);
}

TEST(Controllers, ControllerObjectSharesOneCountAndOneMessageHandler)
{
    const int32_t before = ProbeController::alive;
    ProbeController* probe = new ProbeController;
    IController* controller = probe;
    EXPECT_EQ(controller->getObject(), static_cast<CmObject*>(probe));
    // ProbeController declares no class name of its own, so it answers with that of FController,
    // and isKindOf does not know it. The IController base is not part of the class chain either.
    EXPECT_STREQ(probe->getClassName(), "FController");
    EXPECT_TRUE(probe->isClass("FController"));
    EXPECT_TRUE(probe->isKindOf("FController"));
    EXPECT_TRUE(probe->isKindOf("CmObject"));
    EXPECT_FALSE(probe->isKindOf("IController"));
    EXPECT_FALSE(probe->isKindOf("ProbeController"));
    // Going from the interface to the object part and casting back must land on the same
    // controller.
    EXPECT_EQ(cmCast<FController>(controller->getObject()), probe);

    FMessage message("Refresh");
    EXPECT_EQ(controller->handleMessage(&message), 2);
    EXPECT_EQ(probe->heard, "Refresh");

    // The controller's retain and the object's count are one.
    controller->retain();
    EXPECT_EQ(probe->getRefCount(), 2);
    probe->release();
    EXPECT_EQ(probe->getRefCount(), 1);

    // The copy starts its own count, so the release below destroys probe alone: alive goes from
    // before + 2 to before + 1, and clearing copy brings it back to before.
    CmRef<CmObject> copy = CmRef<CmObject>::adopt(probe->clone());
    EXPECT_EQ(ProbeController::alive, before + 2);
    controller->release();
    EXPECT_EQ(ProbeController::alive, before + 1);
    copy = nullptr;
    EXPECT_EQ(ProbeController::alive, before);
}

TEST(Controllers, DelegatingControllerForwardsToItsTargetOrAnswersTheDefaults)
{
    // With no target set, each call must fall back to the interface's answer: the built view comes
    // back unchanged, and the rest give false, 0 or null.
    UDelegatingController delegating;
    FMessage message("Anything");
    EXPECT_EQ(delegating.viewCreated(fakeView(1), nullptr), fakeView(1));
    EXPECT_FALSE(delegating.checkCondition("mac"));
    EXPECT_EQ(delegating.handleMessage(&message), 0);
    EXPECT_EQ(delegating.getValue("level"), nullptr);
    EXPECT_EQ(delegating.getObject(), nullptr);
    delegating.retain();
    delegating.release();

    Log log;
    Recorder target("t", &log);
    CmRef<UValue> value = CmRef<UValue>::adopt(new UValue);
    // A UValue serves as a plain CmObject here; only its address is compared.
    CmRef<UValue> object = CmRef<UValue>::adopt(new UValue);
    BareController sub;
    target.messageAnswer = 2;
    target.value = value.get();
    target.condition = true;
    target.object = object.get();
    target.viewAnswer = Recorder::kOtherView;
    target.subControllers["sub"] = &sub;
    delegating.setTarget(&target);
    EXPECT_EQ(delegating.handleMessage(&message), 2);
    EXPECT_EQ(delegating.getValue("level"), value.get());
    EXPECT_TRUE(delegating.checkCondition("mac"));
    EXPECT_EQ(delegating.getObject(), object.get());
    EXPECT_EQ(delegating.getSubController("sub"), &sub);
    EXPECT_EQ(delegating.viewCreated(fakeView(1), nullptr), fakeView(7));
    delegating.viewsCreated(fakeView(1), nullptr);
    delegating.retain();
    delegating.release();
    // The single retain is the forwarded one, so setTarget itself took no reference. The target
    // must therefore outlive its use through the delegating controller.
    EXPECT_EQ(target.retains, 1);
    EXPECT_EQ(target.releases, 1);
    // Recorder does not note getObject, getSubController, retain or release, which is why those
    // forwarded calls are missing from the log.
    EXPECT_EQ(log, (Log{"t message", "t value", "t condition", "t viewCreated", "t viewsCreated"}));
}

TEST(Controllers, MultiControllerStopsAtTheFirstAnswer)
{
    Log log;
    Recorder a("a", &log);
    Recorder b("b", &log);
    // Made on the heap because it counts its own references; the release at the end of the test
    // gives up the one it was created with.
    UMultiController* multi = new UMultiController(&a);
    multi->addController(&b);
    FMessage message("Anything");

    a.messageAnswer = 2;
    b.messageAnswer = 1;
    // The first non-zero answer wins here, so a's 2 hides b's 1. FControllerList differs: it would
    // remember the 2 and go on to the 1.
    EXPECT_EQ(multi->handleMessage(&message), 2);
    EXPECT_EQ(log, (Log{"a message"}));

    log.clear();
    a.messageAnswer = 0;
    EXPECT_EQ(multi->handleMessage(&message), 1);
    EXPECT_EQ(log, (Log{"a message", "b message"}));

    // viewCreated: the first answer that differs from the built view, null
    // included.
    struct ViewCase
    {
        Recorder::ViewAnswer a;
        Recorder::ViewAnswer b;
        UView* expected;
        Log asked;
    };
    // In the second row a returns null, which differs from fakeView(1) and so counts as an answer;
    // b is not asked and its other view is lost.
    const ViewCase viewCases[] = {
        {Recorder::kSameView, Recorder::kOtherView, fakeView(7), {"a viewCreated", "b viewCreated"}},
        {Recorder::kNoView, Recorder::kOtherView, nullptr, {"a viewCreated"}},
        {Recorder::kSameView, Recorder::kSameView, fakeView(1), {"a viewCreated", "b viewCreated"}},
    };
    for (const ViewCase& c : viewCases)
    {
        log.clear();
        a.viewAnswer = c.a;
        b.viewAnswer = c.b;
        EXPECT_EQ(multi->viewCreated(fakeView(1), nullptr), c.expected);
        EXPECT_EQ(log, c.asked);
    }

    CmRef<UValue> value = CmRef<UValue>::adopt(new UValue);
    b.value = value.get();
    b.condition = true;
    // The null and false from a mean no answer, so both questions move on to b.
    EXPECT_EQ(multi->getValue("level"), value.get());
    EXPECT_TRUE(multi->checkCondition("mac"));
    log.clear();
    multi->viewsCreated(fakeView(1), nullptr);
    // This call returns nothing that could end the walk, so both controllers hear it.
    EXPECT_EQ(log, (Log{"a viewsCreated", "b viewsCreated"}));
    EXPECT_EQ(multi->getViewStorage(), nullptr);
    multi->release();
}

TEST(Controllers, MultiControllerListAndCount)
{
    FMessage message("Anything");
    UMultiController* empty = new UMultiController;
    EXPECT_EQ(empty->getObject(), nullptr);
    EXPECT_EQ(empty->handleMessage(&message), 0);
    EXPECT_EQ(empty->getValue("level"), nullptr);
    // Null is dropped and leaves the count at 0, unlike FControllerList, which keeps an entry for
    // it.
    empty->addController(nullptr);
    EXPECT_EQ(empty->getCount(), 0);
    empty->release();

    // With the retain flag: added controllers are retained, removed and
    // remaining ones released once each.
    Recorder a("a");
    Recorder b("b");
    Recorder unlisted("u");
    CmRef<UValue> object = CmRef<UValue>::adopt(new UValue);
    a.object = object.get();
    UMultiController* retaining = new UMultiController(&a, true);
    retaining->addController(&b);
    // The same controller may be listed twice and is then retained twice. Removing it takes out
    // one entry, so the count goes from 3 to 2 with one release.
    retaining->addController(&b);
    EXPECT_EQ(retaining->getObject(), object.get());
    retaining->removeController(&unlisted);
    EXPECT_EQ(unlisted.releases, 0);
    retaining->removeController(&b);
    EXPECT_EQ(retaining->getCount(), 2);
    EXPECT_EQ(b.releases, 1);
    // Raises the multi controller's own count and lowers it again; the listed controllers are let
    // go only with its last reference.
    retaining->retain();
    retaining->release();
    EXPECT_EQ(a.releases, 0);
    retaining->release();
    EXPECT_EQ(a.retains, 1);
    EXPECT_EQ(a.releases, 1);
    EXPECT_EQ(b.retains, 2);
    EXPECT_EQ(b.releases, 2);

    // Without it, the counts are never touched.
    Recorder c("c");
    // The retain flag is left at its default, which is off, so c must be kept alive by its owner
    // for as long as it is listed.
    UMultiController* plain = new UMultiController(&c);
    plain->removeController(&c);
    plain->addController(&c);
    plain->release();
    EXPECT_EQ(c.retains, 0);
    EXPECT_EQ(c.releases, 0);
}
