// The service manager's table as the toolkit's start-up provides it: the
// services in their columns, the addresses shown without their scheme and
// in the link font, and the check box that starts and stops a service and
// keeps what the service refuses.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/geometry/ftypesrect.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/tables/umatrixview.h"
#include "gui/tables/uservicesmatrixdef.h"
#include "gui/tests/shell/alertrecorder.h"
#include "gui/tests/startup/toolkitplatform.h"
#include "gui/views/uview.h"
#include "io/components/registry/fcomponentregistry.h"
#include "io/components/services/fservicemanager.h"
#include "io/components/services/iserviceplug.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

// A service component whose start and stop answer as told.
struct ServiceAnswers
{
    int32_t initialize = kResultOk;
    int32_t terminate = kResultOk;
};

class TestService : public CmObject, public IServicePlug
{
public:
    explicit TestService(const ServiceAnswers& answers) : answers(answers) {}
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (iid == IServicePlug::iid)
        {
            addRef();
            *object = static_cast<IServicePlug*>(this);
            return kResultOk;
        }
        return CmObject::queryInterface(iid, object);
    }
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }
    int32_t initialize(FUnknown*) override { return answers.initialize; }
    int32_t terminate() override { return answers.terminate; }

private:
    ServiceAnswers answers;
};

// A service description with its own addresses and answers.
class TestServiceDescription : public FComponentDescription
{
public:
    TestServiceDescription(const char* name, const FUID& id, const char* url, const char* email,
                           ServiceAnswers answers = {})
        : FComponentDescription(FServiceManager::kServiceCategory, name, 1, &make, &id), url(url), email(email),
          answers(answers)
    {
    }
    const char* getVendorUrl() const override { return url; }
    const char* getVendorEmail() const override { return email; }

private:
    static CmObject* make(FUnknown*, FComponentDescription* description)
    {
        return new TestService(static_cast<TestServiceDescription*>(description)->answers);
    }
    const char* url;
    const char* email;
    ServiceAnswers answers;
};

const FUID kLinkedId(0x5E000002, 0, 0, 1);
const FUID kSecureId(0x5E000002, 0, 0, 2);
const FUID kSteadyId(0x5E000002, 0, 0, 3);

class ServicesTableTest : public StartedToolkitTest
{
protected:
    void SetUp() override
    {
        StartedToolkitTest::SetUp();
        if (HasFatalFailure())
            return;
        // The test's registry stands in for the program's only once the
        // toolkit runs: what the start-up registers for the rest of the
        // process (the compression engine) stays in the program's registry.
        registry.emplace();
        // Rows in name order.
        (*registry)->addComponent(new TestServiceDescription("Linked", kLinkedId, "http://www.linked.com",
                                                             "mailto:desk@linked.com", {kResultFalse, kResultOk}));
        (*registry)->addComponent(
            new TestServiceDescription("Secure", kSecureId, "https://www.secure.com", "desk@secure.com"));
        (*registry)->addComponent(
            new TestServiceDescription("Steady", kSteadyId, "steady", "", {kResultOk, kResultFalse}));
        FServiceManager::initInstance();
        manager = FServiceManager::getInstance();
        ASSERT_NE(manager, nullptr);
        CmObject* made = manager->createServicesView(FTypes::Rect(0, 0, 400, 200));
        view = CmRef<UMatrixView>::adopt(cmCast<UMatrixView>(made));
        ASSERT_NE(view, nullptr);
        definition = cmCast<UServicesMatrixDef>(view->getDefinition());
        ASSERT_NE(definition, nullptr);
    }
    void TearDown() override
    {
        // The program's manager and settings outlive the case: they keep no
        // service and no flag of the test's services.
        if (manager)
            manager->stopAll();
        FDefaultPool::get()->removeGroup("Components\\Category Service\\Available", 0);
        view = nullptr;
        registry.reset();
        StartedToolkitTest::TearDown();
    }

    std::optional<ScopedComponentRegistry> registry;
    FServiceManager* manager = nullptr;
    CmRef<UMatrixView> view;
    UServicesMatrixDef* definition = nullptr;
};

TEST_F(ServicesTableTest, TheViewListsEveryServiceInItsColumns)
{
    EXPECT_EQ(view->getRowCount(), 3);
    EXPECT_EQ(view->getAttachment(), UView::kAttachMask);
    EXPECT_EQ(view->getColumnCount(), UServicesMatrixDef::kColumnCount);

    const struct
    {
        int32_t row;
        int32_t column;
        const char* shown;
        bool link;
    } cases[] = {
        {0, UServicesMatrixDef::kWebsiteColumn, "www.linked.com", true},
        {1, UServicesMatrixDef::kWebsiteColumn, "https://www.secure.com", true},
        {2, UServicesMatrixDef::kWebsiteColumn, "steady", false},
        {0, UServicesMatrixDef::kContactColumn, "desk@linked.com", true},
        {1, UServicesMatrixDef::kContactColumn, "desk@secure.com", true},
        {0, 1, "Linked", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.column));
        RecordingDrawDevice device;
        definition->drawCell(device, URect(0, 0, 200, 16), c.column, c.row);
        const auto texts = device.callsNamed("drawText");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.shown);
        EXPECT_EQ(device.getFont().getStyle(), c.link ? UServicesMatrixDef::kLinkStyle : 0);
    }
}

TEST_F(ServicesTableTest, TheCheckBoxStartsAndStopsAServiceAndKeepsWhatTheServiceRefuses)
{
    AlertRecorder alerts;
    // A running service that refuses to stop stays running and checked.
    ASSERT_TRUE(manager->startService(kSteadyId));
    definition->clickCell(UServicesMatrixDef::kActiveColumn, 2);
    EXPECT_TRUE(definition->getRow(2)->isAvailable());
    EXPECT_NE(manager->getServicePlug(kSteadyId), nullptr);

    // One that will not start: an alert, and the box stays clear.
    FComponentDescription* linked = definition->getRow(0);
    linked->setAvailable(false);
    definition->clickCell(UServicesMatrixDef::kActiveColumn, 0);
    EXPECT_FALSE(linked->isAvailable());
    EXPECT_EQ(alerts.messages, (std::vector<std::string>{"The Component failed to initialize!"}));

    // One that starts and stops as asked.
    FComponentDescription* secure = definition->getRow(1);
    secure->setAvailable(false);
    definition->clickCell(UServicesMatrixDef::kActiveColumn, 1);
    EXPECT_TRUE(secure->isAvailable());
    EXPECT_NE(manager->getServicePlug(kSecureId), nullptr);
    definition->clickCell(UServicesMatrixDef::kActiveColumn, 1);
    EXPECT_FALSE(secure->isAvailable());
    EXPECT_EQ(manager->getServicePlug(kSecureId), nullptr);
}

}  // namespace
