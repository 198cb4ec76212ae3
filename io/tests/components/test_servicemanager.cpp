/*
 * Tests how a service manager finds services through the component registry, starts and stops
 * them, and lists and saves their availability. Fake services take their answers from a global map
 * keyed by component name and keep their counters there, so a test can steer instances it never
 * holds and read the counts after they are gone. registerServices clears that map, so answers must
 * be changed after it has run. The manager asks a component for IServicePlug and calls initialize
 * and terminate on it, while failures show up as availability in the registry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/geometry/ftypesrect.h"
#include "base/hostclasses/fhostcontext.h"
#include "io/components/registry/fcomponentregistry.h"
#include "io/components/services/fservicecategory.h"
#include "io/components/services/fservicemanager.h"
#include "io/components/services/iserviceplug.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/tests/components/test_component_helpers.h"

namespace
{

using componenttest::RecordingApplicationHook;
using componenttest::ScopedRegistry;

// How a fake service answers, and what happened to it, by component name.
struct Behaviour
{
    int32_t initializeAnswer = kResultOk;
    int32_t terminateAnswer = kResultOk;
    bool offersPlug = true;
    // created only grows, while live falls again on destruction: 1 and 0 mean made and let go, 0
    // and 0 mean never made.
    int32_t created = 0;
    int32_t live = 0;
    int32_t initialized = 0;
    int32_t terminated = 0;
    // The pointer last passed to initialize, kept for comparison without taking a reference.
    FUnknown* context = nullptr;
};
// Reading a name that has no entry creates one with the defaults, so an unprepared service accepts
// both calls and offers its plug, and a service that was never made reads as 0.
std::map<std::string, Behaviour> behaviours;

// A service component instance; offers IServicePlug through a face that
// shares its reference count.
class FakeService : public CmObject
{
public:
    explicit FakeService(const std::string& name) : name(name)
    {
        behaviours[name].created++;
        behaviours[name].live++;
    }
    ~FakeService() override { behaviours[name].live--; }

    // The reference is added before the face is handed out, because the caller must release it.
    // With offersPlug off, a request for IServicePlug falls through to CmObject like any other id.
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (iid == IServicePlug::iid && behaviours[name].offersPlug)
        {
            addRef();
            *object = static_cast<IServicePlug*>(&face);
            return kResultOk;
        }
        return CmObject::queryInterface(iid, object);
    }

private:
    // Has no count of its own: the three FUnknown calls go to the owner. Releasing the last
    // reference through the face therefore destroys the service together with this member.
    class Face : public IServicePlug
    {
    public:
        explicit Face(FakeService& owner) : owner(owner) {}
        int32_t queryInterface(const FUID& iid, void** object) override { return owner.queryInterface(iid, object); }
        int32_t addRef() override { return owner.addRef(); }
        int32_t release() override { return owner.release(); }
        // Counts the call even when the answer is a refusal, so initialized tells how often it was
        // tried.
        int32_t initialize(FUnknown* context) override
        {
            Behaviour& b = behaviours[owner.name];
            b.initialized++;
            b.context = context;
            return b.initializeAnswer;
        }
        // Refused calls are counted too; the stop test relies on this when it expects 2 after one
        // refusal and one success.
        int32_t terminate() override
        {
            Behaviour& b = behaviours[owner.name];
            b.terminated++;
            return b.terminateAnswer;
        }

    private:
        FakeService& owner;
    };

    std::string name;
    // Only a reference to the service is stored here, so passing *this while it is still being
    // constructed calls nothing on it.
    Face face{*this};
};

// One factory serves all five components: the name in the description decides which Behaviour
// entry the new instance uses.
CmObject* makeService(FUnknown*, FComponentDescription* description)
{
    return new FakeService(description->getName());
}

// The host context object of the tests, installed for one scope.
struct ScopedHostContext
{
    ScopedHostContext() { previous = FHostContext::set(&context); }
    // Puts the earlier context back, so no pointer to the member below stays installed after the
    // scope.
    ~ScopedHostContext() { FHostContext::set(previous); }
    CmObject context;
    FUnknown* previous = nullptr;
};

const FUID kGoodId(0x5E000001, 0, 0, 1);
const FUID kRefusingId(0x5E000001, 0, 0, 2);
const FUID kNoPlugId(0x5E000001, 0, 0, 3);
const FUID kSwitchedOffId(0x5E000001, 0, 0, 4);
const FUID kOtherId(0x5E000001, 0, 0, 5);

// Registers the test's services: four in "Service" and one in "Other".
void registerServices(FComponentRegistry& registry)
{
    // No fake service may be alive at this point. Its destructor would find no entry, create one
    // at 0 and leave live at -1.
    behaviours.clear();
    behaviours["Refusing"].initializeAnswer = kResultFalse;
    behaviours["NoPlug"].offersPlug = false;
    registry.registerComponent("Service", "Good", 1, &makeService, &kGoodId);
    registry.registerComponent("Service", "Refusing", 1, &makeService, &kRefusingId);
    registry.registerComponent("Service", "NoPlug", 1, &makeService, &kNoPlugId);
    registry.registerComponent("Service", "SwitchedOff", 1, &makeService, &kSwitchedOffId);
    registry.registerComponent("Other", "Elsewhere", 1, &makeService, &kOtherId);
    // The description exists only after the registration above, and the result of the lookup is
    // used without a null check, so this has to come last.
    registry.findComponentById(kSwitchedOffId)->setAvailable(false);
}

TEST(FServiceManager, StartsTheAvailableServicesAndMarksFailuresUnavailable)
{
    ScopedRegistry registry;
    registerServices(*registry);
    ScopedHostContext host;
    RecordingApplicationHook application;

    {
        // The manager lives in an inner block so that its destructor runs while the registry and
        // host context are still installed and its effect can be counted below.
        FServiceManager manager;
        // Four components are in the category: SwitchedOff is skipped, Refusing and NoPlug fail,
        // and Good alone remains, which gives 1.
        EXPECT_EQ(manager.startServices(), 1);
        EXPECT_EQ(manager.countRunning(), 1);
        EXPECT_NE(manager.getServicePlug(kGoodId), nullptr);
        EXPECT_EQ(behaviours["Good"].context, &host.context) << "started with the host context";
        EXPECT_EQ(behaviours["Good"].live, 1);

        // Refused initialize: terminated and released at once, unavailable.
        EXPECT_EQ(behaviours["Refusing"].terminated, 1);
        EXPECT_EQ(behaviours["Refusing"].live, 0);
        EXPECT_FALSE(registry->isAvailableById(kRefusingId));
        // No service interface: released, unavailable.
        EXPECT_EQ(behaviours["NoPlug"].created, 1);
        EXPECT_EQ(behaviours["NoPlug"].live, 0);
        EXPECT_FALSE(registry->isAvailableById(kNoPlugId));
        // Switched off or outside the service categories: never made.
        EXPECT_EQ(behaviours["SwitchedOff"].created, 0);
        EXPECT_EQ(behaviours["Elsewhere"].created, 0);
        EXPECT_TRUE(registry->isAvailableById(kGoodId));

        // The status text names each component as it starts.
        const std::vector<std::string>& texts = application.statusTexts;
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Good"), texts.end());
        // Refusing has a plug but turns initialize down, so the text does not depend on a
        // successful start.
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Refusing"), texts.end());
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "NoPlug"), texts.end()) << "not shown without a plug";
    }
    EXPECT_EQ(behaviours["Good"].terminated, 1) << "the manager stops its services when it goes";
    EXPECT_EQ(behaviours["Good"].live, 0);
}

TEST(FServiceManager, StartsAndStopsSingleServices)
{
    ScopedRegistry registry;
    registerServices(*registry);
    FServiceManager manager;

    EXPECT_TRUE(manager.startService(kGoodId));
    EXPECT_FALSE(manager.startService(kGoodId)) << "already running";
    EXPECT_EQ(behaviours["Good"].created, 1) << "a second start makes nothing";
    EXPECT_FALSE(manager.startService(FUID(1, 2, 3, 4)));
    EXPECT_FALSE(manager.startService(kOtherId)) << "not in a service category";
    EXPECT_FALSE(manager.startService(kRefusingId));
    EXPECT_EQ(behaviours["Refusing"].live, 0);

    // A refused terminate keeps the service running.
    behaviours["Good"].terminateAnswer = kResultFalse;
    EXPECT_FALSE(manager.stopService(kGoodId));
    EXPECT_NE(manager.getServicePlug(kGoodId), nullptr);
    EXPECT_EQ(behaviours["Good"].live, 1);

    behaviours["Good"].terminateAnswer = kResultOk;
    EXPECT_TRUE(manager.stopService(kGoodId));
    EXPECT_EQ(manager.getServicePlug(kGoodId), nullptr);
    // The refused stop counted 1 and the successful one 2; a further call while the service is
    // released would make it 3.
    EXPECT_EQ(behaviours["Good"].terminated, 2) << "terminated once by the stop, not again on release";
    EXPECT_EQ(behaviours["Good"].live, 0);
    EXPECT_FALSE(manager.stopService(kGoodId));

    // Another category's service starts once its category is a service one.
    const CmObject otherContext;
    manager.addCategory("Other", const_cast<CmObject*>(&otherContext));
    EXPECT_TRUE(manager.startService(kOtherId));
    EXPECT_EQ(behaviours["Elsewhere"].context, &otherContext);

    // A stopped service can be started again. Its earlier instance is gone, so this makes a new
    // one, and with Elsewhere two are running.
    EXPECT_TRUE(manager.startService(kGoodId));
    EXPECT_EQ(manager.countRunning(), 2);
    behaviours["Good"].terminateAnswer = kResultFalse;
    // Good refuses to terminate here, as it did for stopService above, but this time it is
    // released all the same.
    EXPECT_TRUE(manager.stopAll()) << "stopAll does not ask";
    EXPECT_EQ(manager.countRunning(), 0);
    EXPECT_EQ(behaviours["Good"].live, 0);
    EXPECT_EQ(behaviours["Elsewhere"].live, 0);
}

TEST(FServiceManager, CategoriesTakeTheHostContextUnlessGivenOne)
{
    ScopedHostContext host;
    FServiceManager manager;
    CmObject mine;
    manager.addCategory("Extra", nullptr);
    // The earlier tests start components of this category without adding it, so the manager knows
    // it by itself; the call gives it a context.
    manager.addCategory("Service", &mine);
    manager.addCategory("Extra", nullptr);  // an existing category keeps its context

    const CmLinkedList& categories = manager.getCategories();
    ASSERT_EQ(categories.getCount(), 2);
    // Extra was added before Service, yet Service is expected first, so positions do not follow
    // the order of the addCategory calls.
    auto* service = static_cast<FServiceCategory*>(categories.at(0));
    auto* extra = static_cast<FServiceCategory*>(categories.at(1));
    EXPECT_STREQ(service->getName(), "Service");
    EXPECT_EQ(service->getContext(), &mine);
    EXPECT_STREQ(extra->getName(), "Extra");
    // The null given for Extra was replaced by the installed host context, which is why the scope
    // object has to exist before the category is added.
    EXPECT_EQ(extra->getContext(), &host.context);

    // A copy has the categories, not the running services.
    auto* copy = static_cast<FServiceManager*>(manager.clone());
    ASSERT_EQ(copy->getCategories().getCount(), 2);
    // The copy holds its own category objects, but they refer to the same context, as the next
    // check shows.
    EXPECT_NE(copy->getCategories().at(0), service);
    EXPECT_EQ(static_cast<FServiceCategory*>(copy->getCategories().at(0))->getContext(), &mine);
    copy->release();
}

TEST(FServiceManager, CollectsAndSavesTheAvailabilityOfEveryCategory)
{
    ScopedRegistry registry;
    registerServices(*registry);
    FServiceManager manager;
    manager.addCategory("Other");

    CmLinkedList services;
    manager.collectServices(services);
    std::vector<std::string> names;
    for (int32_t i = 0; i < services.getCount(); i++)
        names.push_back(static_cast<FComponentDescription*>(services.at(i))->getName());
    // Names are sorted within a category, and categories follow one another: NoPlug comes before
    // Refusing although it was registered later, while Elsewhere stays behind SwitchedOff.
    // Unavailable components are listed too.
    EXPECT_EQ(names, (std::vector<std::string>{"Good", "NoPlug", "Refusing", "SwitchedOff", "Elsewhere"}));

    FDefaultPool* pool = FDefaultPool::get();
    ASSERT_NE(pool, nullptr);
    manager.saveAvailability();
    struct Case
    {
        const char* group;
        const char* name;
        int32_t value;
    } cases[] = {
        {"Components\\Category Service\\Available", "Good", 1},
        {"Components\\Category Service\\Available", "SwitchedOff", 0},
        {"Components\\Category Other\\Available", "Elsewhere", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // -1 is neither of the saved values 0 and 1, so a read that leaves the variable untouched
        // is noticed.
        int32_t value = -1;
        EXPECT_TRUE(pool->getInt(c.group, c.name, &value));
        EXPECT_EQ(value, c.value);
    }
    // The pool is reached through a static accessor and outlives this test, so the saved groups
    // are removed to keep them from later tests.
    pool->removeGroup("Components\\Category Service\\Available", 0);
    pool->removeGroup("Components\\Category Other\\Available", 0);
}

// The view factory is a plain function pointer and cannot capture anything, so it reports its
// result and rectangle through these two globals. madeView owns nothing; the test releases the
// view it received.
CmObject* madeView = nullptr;
FTypes::Rect viewRectangle;

CmObject* makeServicesView(const FTypes::Rect& rectangle)
{
    viewRectangle = rectangle;
    madeView = new CmObject;
    return madeView;
}

TEST(FServiceManager, TheServicesViewNeedsServicesAndTheGuiFactory)
{
    ScopedRegistry registry;
    FServiceManager manager;
    const FTypes::Rect rectangle(10, 20, 300, 200);
    FServiceManager::ViewFactory previous = FServiceManager::setViewFactory(&makeServicesView);
    // A factory is installed at this point, so the null comes from the empty registry; madeView
    // staying null shows that the factory was not even called.
    EXPECT_EQ(manager.createServicesView(rectangle), nullptr) << "no service components";
    EXPECT_EQ(madeView, nullptr);

    registerServices(*registry);
    CmObject* view = manager.createServicesView(rectangle);
    EXPECT_EQ(view, madeView);
    EXPECT_TRUE(viewRectangle.equals(rectangle));
    // The checks above do not end the test on failure, so a null view must be guarded against
    // here.
    if (view)
        view->release();

    FServiceManager::setViewFactory(nullptr);
    // The services are still registered, so the null is now due to the missing factory alone.
    EXPECT_EQ(manager.createServicesView(rectangle), nullptr) << "no GUI layer";
    FServiceManager::setViewFactory(previous);
}

// Compares the pointer before and after a second initInstance. The instance is not taken down here
// and stays for whatever runs next.
TEST(FServiceManager, TheGlobalManagerIsMadeOnce)
{
    FServiceManager::initInstance();
    FServiceManager* global = FServiceManager::getInstance();
    ASSERT_NE(global, nullptr);
    FServiceManager::initInstance();
    EXPECT_EQ(FServiceManager::getInstance(), global);
}

}  // namespace
