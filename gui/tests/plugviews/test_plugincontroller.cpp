// The controller over a plug-in component: one value per parameter name,
// toolkit values passed through, conditions, commands and "Apply", the
// sub-controllers, custom views from the component's view factory (and the
// element it reads through IViewNode), presets of its saved state, and the
// file system through which its skin reads its resources.

#include <gtest/gtest.h>

#include "gui/commands/gaction.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/plugviews/fviewnodewrapper.h"
#include "gui/plugviews/uplugfilesys.h"
#include "gui/plugviews/uplugincontroller.h"
#include "gui/plugviews/upluginvalue.h"
#include "gui/plugviews/uplugview.h"
#include "gui/presets/upresetcontroller.h"
#include "gui/presets/upresetlistvalue.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/tests/controllers/controllertesthelpers.h"
#include "gui/tests/plugviews/plugcomponent.h"
#include "gui/tests/plugviews/plugintesthelpers.h"
#include "gui/values/numbers/uintvalue.h"
#include "io/settings/presets/fpresetlist.h"
#include "base/attributes/fattributes.h"
#include "io/paths/fpath.h"
#include "base/streams/fmemorystream.h"

namespace
{

using plugintest::FakeComponent;
using plugintest::FakeParameter;

// A delegate that also logs the views it is asked for.
class ViewDelegate : public controllertest::Recorder
{
public:
    ViewDelegate(controllertest::Log* log) : Recorder("delegate", log) {}
    // Making no view leaves the log entry as the sole sign that the delegate was asked, which lets
    // a test tell "asked and declined" from "not asked".
    UView* createView(FViewNode*, UIDescription*) override
    {
        log->push_back("delegate view");
        return nullptr;
    }
};

// Keeps the creation reference of the component for the length of a test. Declared first, it is
// destroyed last, so a controller made after it lets go of the component while the component still
// exists.
struct ComponentHolder
{
    ComponentHolder() : component(new FakeComponent) {}
    ~ComponentHolder() { component->release(); }
    FakeComponent* component;
};

TEST(UPluginController, MakesOneValuePerParameterAndPassesToolkitValuesThrough)
{
    ComponentHolder holder;
    holder.component->addParameter("volume", new FakeParameter(3, 0, 10));
    auto toolkitValue = CmRef<UIntDefValue>::adopt(new UIntDefValue(0, 5, 1));
    // addParameter takes over the reference it is given, as with the new FakeParameter above. The
    // CmRef keeps one as well, so the value needs a second.
    toolkitValue->addRef();
    holder.component->addParameter("mode", toolkitValue->asValueInterface());
    auto controller = CmRef<UPluginController>::adopt(
        new UPluginController(static_cast<IPlugController*>(holder.component), nullptr));

    // The first request asks the component for the parameter and wraps it in a UPluginValue, which
    // shows the parameter's 3.
    UValue* volume = controller->getValue("volume");
    ASSERT_NE(cmCast<UPluginValue>(volume), nullptr);
    EXPECT_EQ(volume->getValue(), 3);
    EXPECT_EQ(controller->getValue("volume"), volume);
    EXPECT_EQ(holder.component->parameterQuestions, 1) << "the second answer is the kept value";
    EXPECT_EQ(controller->getValue("mode"), toolkitValue.get()) << "a toolkit value is the value itself";
    EXPECT_EQ(controller->getValue("missing"), nullptr);
    // Only the wrapper made for "volume" is counted. The toolkit value is handed through without
    // being kept, and the missing name leaves no entry.
    EXPECT_EQ(controller->getValueCount(), 1);

    // A delegate's value wins.
    controllertest::Recorder delegate("delegate");
    UIntDefValue own(0, 1, 0);
    delegate.value = &own;
    controller->setDelegate(&delegate);
    // The delegate is asked before the kept values, so it can replace "volume" even though a
    // wrapper for that name already exists.
    EXPECT_EQ(controller->getValue("volume"), &own);
    // The delegate is a local declared after the controller and is destroyed before it, so it is
    // unset first. The counts below show one retain matched by one release.
    controller->setDelegate(nullptr);
    EXPECT_EQ(delegate.retains, 1);
    EXPECT_EQ(delegate.releases, 1);
}

TEST(UPluginController, AsksTheComponentForConditionsCommandsAndApply)
{
    ComponentHolder holder;
    auto controller = CmRef<UPluginController>::adopt(
        new UPluginController(static_cast<IPlugController*>(holder.component), nullptr));
    controllertest::Log log;
    controllertest::Recorder delegate("delegate", &log);
    // The component's answers come out as 1 or -1, so a 7 can only have come from the delegate.
    delegate.messageAnswer = 7;
    // The delegate would say yes to any condition, so each false below shows that its opinion was
    // not used.
    delegate.condition = true;
    controller->setDelegate(&delegate);

    holder.component->conditions = {"stereo"};
    EXPECT_FALSE(controller->checkCondition("stereo")) << "without IPlugConditions: false, delegate not asked";
    // The interface is switched on while the controller already exists, and the next call sees it.
    // The controller therefore asks the component anew and does not settle the matter at
    // construction.
    holder.component->offers.insert("conditions");
    EXPECT_TRUE(controller->checkCondition("stereo"));
    EXPECT_FALSE(controller->checkCondition("mono"));

    GAction action("Edit", "Undo");
    FMessage canInterpret("CanInterpret");
    // The command travels inside the message as the object named "Action". The messages refer to
    // the local action, which outlives their use here.
    canInterpret.setObject("Action", &action, 0);
    FMessage interpret("Interpret");
    interpret.setObject("Action", &action, 0);
    FMessage apply("Apply");
    const struct
    {
        const char* offers;
        // One number serves as the component's answer to both commands and Apply. Success becomes
        // 1, a wrong state becomes -1, and a plain false passes the question on to the delegate.
        int32_t componentAnswer;
        FMessage* message;
        int32_t expected;
    } cases[] = {
        {"commands", kWrongState, &canInterpret, -1},  // refused: the answer is no
        {"commands", kResultOk, &interpret, 1},
        {"commands", kResultFalse, &interpret, 7},  // not taken: the delegate decides
        {"", 0, &interpret, 7},                     // no command handler
        {"apply", kWrongState, &apply, -1},
        {"apply", kResultOk, &apply, 1},
        {"", 0, &apply, 7},
    };
    for (const auto& row : cases)
    {
        // Assigning replaces the whole set, so an interface offered by the row before does not
        // carry over into this one.
        holder.component->offers = {row.offers};
        holder.component->commandAnswer = row.componentAnswer;
        holder.component->applyAnswer = row.componentAnswer;
        // The recorder logs what it is asked, so the log must be empty before each message for the
        // check below to speak of this row alone.
        log.clear();
        EXPECT_EQ(controller->handleMessage(row.message), row.expected) << row.offers << " " << row.message->getName();
        EXPECT_EQ(log.empty(), row.expected != 7) << "the delegate is asked only when the component does not answer";
    }
    // The three rows that offer "commands" each reached the handler once, in order. The question
    // mark marks the call that only asks whether the command could be run, as CanInterpret does.
    EXPECT_EQ(holder.component->commands, (std::vector<std::string>{"Edit/Undo?", "Edit/Undo", "Edit/Undo"}));
    controller->setDelegate(nullptr);
}

TEST(UPluginController, ServesSubControllersByName)
{
    ComponentHolder holder;
    holder.component->offers = {"subcontrollers"};
    auto controller = CmRef<UPluginController>::adopt(
        new UPluginController(static_cast<IPlugController*>(holder.component), nullptr));
    // The returned pointer is borrowed: the controller keeps the sub-controller, and the test does
    // not release it.
    IController* mixer = controller->getSubController("mixer");
    ASSERT_NE(mixer, nullptr);
    // A component's sub-controller is wrapped in the same class as the main one, so its values and
    // commands work the same way.
    EXPECT_TRUE(mixer->getObject()->isKindOf("UPluginController"));
    EXPECT_EQ(controller->getSubController("mixer"), mixer) << "kept by name";
    EXPECT_EQ(controller->getSubController("other"), nullptr);
    EXPECT_EQ(controller->getSubController("preset"), nullptr) << "only \"Preset\" names the presets";
}

TEST(UPluginController, KeepsPresetsOfTheComponentsSavedState)
{
    ComponentHolder holder;
    auto controller = CmRef<UPluginController>::adopt(
        new UPluginController(static_cast<IPlugController*>(holder.component), nullptr));
    EXPECT_EQ(controller->createPresetData(nullptr), nullptr) << "without IPersistent";
    // The null answer is not remembered: the same request succeeds further down, once the
    // component offers its state.
    EXPECT_EQ(controller->getSubController("Preset"), nullptr);

    holder.component->offers = {"state"};
    holder.component->state = 42;
    // The preset is taken while the state is 42. The state is then set to 0, so reading 42 after
    // the apply proves that the preset brought it back.
    auto preset = CmRef<FAttributes>::adopt(controller->createPresetData(nullptr));
    ASSERT_NE(preset, nullptr);
    holder.component->state = 0;
    EXPECT_TRUE(controller->applyPresetData(nullptr, preset.get()));
    EXPECT_EQ(holder.component->state, 42);

    // "Preset" (exactly) is the preset controller over a list named by the
    // component's class identifier, storing through this controller.
    IController* presets = controller->getSubController("Preset");
    ASSERT_NE(presets, nullptr);
    // The preset controller is made once and kept, so a second request gives the same object.
    EXPECT_EQ(controller->getSubController("Preset"), presets);
    auto* presetController = cmCast<UPresetController>(presets->getObject());
    ASSERT_NE(presetController, nullptr);
    UPresetListValue* list = presetController->getPresetValue();
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->getRootList()->getListName().text(), "0123ABCD11112222333344445555AAAA");
    // The controller has several base classes, so the cast picks the address of its IPresetStorage
    // part for the comparison. An assertion is used because the lines below call through this
    // pointer.
    ASSERT_EQ(list->getStorage(), static_cast<IPresetStorage*>(controller.get()));
    holder.component->state = 9;
    // The same round trip as before, now through the list's storage pointer: 9 is stored, 1
    // overwrites it, and applying brings 9 back.
    auto stored = CmRef<FAttributes>::adopt(list->getStorage()->createPresetData(nullptr));
    holder.component->state = 1;
    EXPECT_TRUE(list->getStorage()->applyPresetData(nullptr, stored.get()));
    EXPECT_EQ(holder.component->state, 9);

    auto empty = CmRef<FAttributes>::adopt(new FAttributes);
    EXPECT_FALSE(controller->applyPresetData(nullptr, empty.get())) << "the component refuses it";
    // The data arrives as a plain object, so its type has to be checked before it is used as
    // attributes. An object of another kind is refused.
    CmObject notAttributes;
    EXPECT_FALSE(controller->applyPresetData(nullptr, &notAttributes));
}

// A "control" element of a small skin, as the skin builder hands it over.
class CustomViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The attributes cover the number forms the wrapper has to read: hexadecimal after a "#",
        // decimal, an empty text, and a "#" with no digits. The property is a child element and
        // not an attribute.
        wizard.loadDescriptionText("<skin><templates><template name=\"t\" size=\"0,0,200,100\">"
                                   "<control name=\"meter\" class=\"Meter\" title=\"Level\" size=\"5,6,40,20\""
                                   " color=\"#ff\" count=\"12\" empty=\"\" wild=\"#\">"
                                   "<property name=\"unit\" value=\"dB\"/></control>"
                                   "</template></templates></skin>");
        UIDescription* description = wizard.peekDescription();
        ASSERT_NE(description, nullptr);
        FTagNode* templ = description->findTemplate("t");
        ASSERT_NE(templ, nullptr);
        // The control is the template's first child. The pointer is borrowed from the
        // description's tree and is not released by the fixture.
        node = dynamic_cast<FViewNode*>(templ->getChild(0));
        ASSERT_NE(node, nullptr);
    }

    // Holds the description that node points into, so it has to live as long as node is used.
    UIWizard wizard;
    FViewNode* node = nullptr;
};

TEST_F(CustomViewTest, TheViewNodeReadsTheElementsAttributesAndProperties)
{
    // Held as a plain pointer so that the last release can be checked at the end: 0 means no call
    // in between left a reference behind.
    auto* wrapper = new FViewNodeWrapper(node);
    EXPECT_STREQ(wrapper->getName(), "meter");
    EXPECT_STREQ(wrapper->getTitle(), "Level");
    const struct
    {
        const char* attribute;
        // "#ff" reads as 255 and "12" as 12. The others fall back to the default passed in, and -3
        // is a value no attribute here holds, so a fallback cannot be mistaken for a read.
        int32_t expected;
    } cases[] = {{"color", 255}, {"count", 12}, {"missing", -3}, {"empty", -3}, {"wild", -3}};
    for (const auto& row : cases)
        EXPECT_EQ(wrapper->getAttributeInt(row.attribute, -3), row.expected) << row.attribute;
    // As text, an attribute that is present but empty differs from a missing one: the first gives
    // an empty string, the second null. The number read above treats both as missing.
    EXPECT_STREQ(wrapper->getAttribute("empty"), "");
    EXPECT_EQ(wrapper->getAttribute("missing"), nullptr);
    EXPECT_EQ(wrapper->getPropertyCount(), 1);
    EXPECT_STREQ(wrapper->getPropertyName(0), "unit");
    EXPECT_STREQ(wrapper->getProperty("unit"), "dB");
    // One property means index 0 is the last, and an index past the end gives null.
    EXPECT_EQ(wrapper->getPropertyName(1), nullptr);
    void* face = nullptr;
    EXPECT_EQ(wrapper->queryInterface(IPlugView::iid, &face), kNoInterface);
    EXPECT_EQ(wrapper->release(), 0);
}

TEST_F(CustomViewTest, TheComponentsFactoryMakesTheViewOrTheDelegateDoes)
{
    ComponentHolder holder;
    holder.component->offers = {"views"};
    auto controller = CmRef<UPluginController>::adopt(
        new UPluginController(static_cast<IPlugController*>(holder.component), nullptr));
    controllertest::Log log;
    ViewDelegate delegate(&log);
    controller->setDelegate(&delegate);

    // The factory leaves the element in place: nothing made, the delegate
    // decides.
    int32_t wrapperReads = 0;
    // The pointer works both ways. On entry it holds the wrapped element, which the factory may
    // query as here, and on return it holds either that same element or the view made in its
    // place.
    holder.component->onCreateView = [&](FUnknown** object)
    {
        void* face = nullptr;
        if ((*object)->queryInterface(IViewNode::iid, &face) == kResultOk)
        {
            wrapperReads += static_cast<IViewNode*>(face)->getAttributeInt("count", 0);
            // The query gave out a reference, which is returned before the wrapper goes out of
            // use.
            static_cast<IViewNode*>(face)->release();
        }
    };
    EXPECT_EQ(controller->createView(node, wizard.peekDescription()), nullptr);
    // The element's count is 12, and the reads are added up, so 12 also shows that the factory was
    // called once. A second call would give 24.
    EXPECT_EQ(wrapperReads, 12);
    EXPECT_EQ(log, (controllertest::Log{"delegate view"}));

    // A plug-in view is embedded at the element's place, named by its title.
    holder.component->onCreateView = [](FUnknown** object) { *object = new plugviewtest::PlugComponent; };
    // The controller gives the caller a reference, so the result is adopted and goes at the end of
    // the test.
    auto view = CmRef<UView>::adopt(controller->createView(node, wizard.peekDescription()));
    auto* plugView = cmCast<UPlugView>(view.get());
    ASSERT_NE(plugView, nullptr);
    EXPECT_STREQ(plugView->getName().text(), "Level");
    const URect& frame = plugView->getRect();
    // The element's size is given as left, top, width and height: 5,6,40,20 becomes right 5 + 40 =
    // 45 and bottom 6 + 20 = 26.
    EXPECT_EQ((std::vector<int32_t>{frame.left, frame.top, frame.right, frame.bottom}),
              (std::vector<int32_t>{5, 6, 45, 26}));
    // One entry for each of the two calls so far. The factory is asked by the element's name,
    // while the embedded view takes the title.
    EXPECT_EQ(holder.component->viewNames, (std::vector<std::string>{"meter", "meter"}));

    // A toolkit view comes back as it is.
    UView* made = new UView(URect(0, 0, 10, 10));
    holder.component->onCreateView = [made](FUnknown** object) { *object = made; };
    auto same = CmRef<UView>::adopt(controller->createView(node, wizard.peekDescription()));
    EXPECT_EQ(same.get(), made);
    controller->setDelegate(nullptr);
}

TEST(UPlugFileSys, ReadsResourcesFromTheComponentOnly)
{
    ComponentHolder holder;
    holder.component->resources["pics/face.bmp"] = "BMdata";
    auto fileSystem = CmRef<UPlugFileSys>::adopt(new UPlugFileSys(holder.component));
    // Name and folder are given apart and joined to "pics/face.bmp", the key the resource was
    // stored under.
    FPath path("face.bmp", "pics/", FPath::kFile);
    FPath missing("none.bmp", "", FPath::kFile);

    // Neither creating a file nor opening one for writing is possible, even for a path whose
    // resource exists.
    EXPECT_EQ(fileSystem->createFile(path, FFileSystem::kCreateForWriting, nullptr), nullptr);
    EXPECT_EQ(fileSystem->openFile(path, FFileSystem::kCreateForWriting, nullptr), nullptr);
    EXPECT_TRUE(fileSystem->fileExists(missing)) << "every path exists";
    // Since fileExists says yes to the missing path too, a caller learns that a resource is absent
    // from the null stream or the size 0.
    EXPECT_EQ(fileSystem->openFile(missing, FFileSystem::kOpenForReading, nullptr), nullptr);
    EXPECT_EQ(fileSystem->getFileSize(missing), 0);
    EXPECT_EQ(fileSystem->getFileSize(path), 6);

    FStream* stream = fileSystem->openFile(path, FFileSystem::kOpenForReading, nullptr);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(fileSystem->getStreamSize(stream), 6);
    // The buffer starts zeroed and is two bytes longer than the six read, so the text ends
    // properly for the string comparison.
    char bytes[8] = {};
    EXPECT_EQ(stream->read(bytes, int64_t(6)), 6);
    EXPECT_STREQ(bytes, "BMdata");
    // The stream is given back to the file system that opened it and is not touched afterwards.
    EXPECT_TRUE(fileSystem->closeStream(stream));

    // A reader that claims to have copied more than the buffer holds gives
    // nothing.
    holder.component->overstatesCopy = true;
    EXPECT_EQ(fileSystem->openFile(path, FFileSystem::kOpenForReading, nullptr), nullptr);
}

}  // namespace
