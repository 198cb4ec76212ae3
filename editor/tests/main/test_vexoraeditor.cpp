// The main editor on the fixture skin in a headless host window: opening
// and closing (also during a modal dialog or under a progress window), the
// rectangle and window style by page and host, the skin's conditions and
// "param:" values, the status refresh with the disk and dropout levels, the
// output menu's tags, the messages it takes, the on-screen keyboard
// following the notes of the current channel, and the picture of the open
// editor (snapshots/editor-main.png).

#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/commands/gaction.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "editor/controls/ctrackball.h"
#include "editor/keyboard/keyboardview.h"
#include "editor/main/trackballanimation.h"
#include "editor/main/vexorachildwindow.h"
#include "editor/main/vexoraeditor.h"
#include "editor/main/vstooltipdisplay.h"
#include "editor/main/vstopeditor.h"
#include "editor/params/vstsamplerparameter.h"
#include "gui/controllers/fcontroller.h"
#include "editor/tests/main/hostlesseditorsampler.h"
#include "editor/tests/startup/vexoraskinfixture.h"
#include "engine/categories/patchcategorynames.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/keyvelocityrange.h"
#include "engine/zones/vstsample.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowplane.h"
#include "platform/audiounit/hostapplication.h"
#include "platform/graphics/platformpixels.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "plugin/adapters/cview.h"
#include "testsupport/drawing/snapshotcheck.h"

namespace
{

// The engine made without a host: its parameter names come from the
// default zone.
class MainEditorSampler : public HostlessEditorSampler
{
public:
    // Writes the inherited counts directly, so a test can change the outputs between two calls. In
    // the tests below a stereo output takes two channels, a mono output one and a surround output
    // six: 1, 2, 1 gives 2 + 2 + 6 = 10 channels.
    void setOutputs(int32_t stereo, int32_t mono, int32_t surround)
    {
        stereoOutputs = stereo;
        monoOutputs = mono;
        surroundOutputs = surround;
    }
};

// The main editor with the status values a full editor creates, scripted
// engine and streamer reports, and its menus and commands recorded.
class ProbeEditor : public VexoraEditor
{
public:
    using VexoraEditor::EngineLoad;
    using VexoraEditor::StreamerReport;
    using VexoraEditor::VexoraEditor;

    // Stands in for the base's version and does not call it. The values made here are the ones the
    // status test reads back by name, so a name changed here has to change there too.
    bool createCoreValues() override
    {
        getEditorValues().addIntValue(0, 1024, this, 240, "VoicesAllocated");
        getEditorValues().addFloatValue(0.0f, 100.0f, this, 243, "PerformancePeak");
        getEditorValues().addIntValue(0, 4, this, 223, "diskStatus");
        getEditorValues().addBoolValue(this, 205, "FxUsed");
        getEditorValues().addBoolValue(this, 207, "midiActivity1");
        return true;
    }
    // Counts first and then runs the real refresh, so a test can tell how many idle passes led to
    // a refresh and still see the values it wrote.
    void updateStatus() override
    {
        ++refreshes;
        VexoraEditor::updateStatus();
    }
    // Only counts the request and reports it as done. No menu is opened that would wait for a
    // choice.
    bool showGlobalMenu() override
    {
        ++globalMenus;
        return true;
    }
    // Notes the command together with isOutsideCommand() as it stands during the call, because the
    // mark is gone again once the command has run. The name "Unknown" is refused, which lets a
    // test see how a refusal travels back through handleMessage.
    bool interpretCommand(const char* category, const char* name) override
    {
        commands.push_back(std::string(category) + "/" + name + (isOutsideCommand() ? " outside" : " menu"));
        return std::string(name) != "Unknown";
    }

    int32_t refreshes = 0;
    int32_t globalMenus = 0;
    int32_t warnings = 0;
    std::vector<std::string> commands;
    // What the next refresh will be told. A test fills in the fields, and they keep their values
    // from refresh to refresh, apart from report.dropout and load.outOfMemory, which the take
    // methods below clear.
    StreamerReport report;
    EngineLoad load;

protected:
    // Hands out a copy and clears the dropout in the stored report, so one dropout set by a test
    // is reported to one refresh. readFromDisk and pendingRequests stay set until the test changes
    // them, which is how activity on every refresh is played.
    StreamerReport takeStreamerReport() override
    {
        const StreamerReport taken = report;
        report.dropout = false;
        return taken;
    }
    // Same pattern as the streamer report: outOfMemory is given out once, the voices, the peak and
    // the lamps stay. A test that wants a second memory alarm has to set the flag again.
    EngineLoad takeEngineLoad() override
    {
        const EngineLoad taken = load;
        load.outOfMemory = false;
        return taken;
    }
    // Counts instead of showing a window, so the once-per-process rule can be checked as a number.
    void showMemoryWarning() override { ++warnings; }
};

// A classic control that records its mouse downs.
class PressedView : public CView
{
public:
    using CView::CView;
    // Keeps the point and does nothing else, so the number of entries is the number of mouse downs
    // that reached the control.
    void handleMouseDown(CDrawContext*, UPoint& where) override { presses.push_back(where); }
    std::vector<UPoint> presses;
};

// Turns a rectangle into an array in the order left, top, right, bottom, so that one EXPECT_EQ
// compares all four sides and prints them when they differ.
std::array<int32_t, 4> sidesOf(const FTypes::Rect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The "panels" controller's switch of the import browser window, which
// records what it was set to.
class BrowserSwitch : public UValue
{
public:
    // Records the value before the base sets it and notifies, so the list keeps the order of the
    // calls even if a listener sets the switch again.
    void setValueAndNotify(int32_t value) override
    {
        settings.push_back(value);
        UValue::setValueAndNotify(value);
    }
    std::vector<int32_t> settings;
};

// Stands in for the skin's panels and offers a single value, the import browser switch.
class PanelsDouble : public FController
{
public:
    CmObject* clone() const override { return nullptr; }
    UValue* getValue(const char* name) override
    {
        // The null test comes first because a std::string must not be made from a null pointer.
        // Other names give nullptr, as if the panels did not have the value.
        return name && std::string(name) == "importBrowserWindow" ? browser.get() : nullptr;
    }
    // adopt takes over the reference that new created, so the switch lives as long as this
    // controller and needs no release of its own.
    CmRef<BrowserSwitch> browser = CmRef<BrowserSwitch>::adopt(new BrowserSwitch);
};

// Hears a view's end.
class EndWatcher : public CmObject
{
public:
    // The |= latches the result: once the destroyed message has come, later messages of another
    // kind leave ended true.
    void update(CmObject*, int32_t message) override { ended |= message == UView::kDestroyed; }
    bool ended = false;
};

// Builds the controller, the skin, a sampler with its engine, a probe editor and a visible host
// pane for each test. The editor is left closed and not set up, so a test decides itself when to
// call setUpEditor() and openEditor().
class MainEditorTest : public vexoraskin::VexoraSkinTest
{
protected:
    void SetUp() override
    {
        VexoraSkinTest::SetUp();
        PlatformScreens::set({{{0, 0, 1280, 1024}, {}}}, 22);
        controller = new UController;
        startuptables::acquireMeasuringDevice();
        // A failed assertion leaves SetUp at this point with sampler, editor and host still null.
        // TearDown runs all the same, so it has to cope with a half-built fixture.
        ASSERT_TRUE(loadSkin()) << UIWizard::getInstance()->getErrorText();
        sampler = new MainEditorSampler;
        sampler->createEngine();
        editor = new ProbeEditor(sampler);
        // The sampler and the editor now know each other. TearDown has to undo this link before it
        // gives up the editor.
        sampler->editor = editor;
        host = PlatformWindow::create(PlatformWindow::kDocumentClass, PlatformWindow::kCompositingAttribute,
                                      {100, 100, 900, 680});
        host->setVisible(true);
    }
    void TearDown() override
    {
        // The editor goes before the sampler it was made with. The sampler's pointer is cleared
        // first, so that it does not keep the address of an editor that has been released.
        if (editor)
        {
            sampler->editor = nullptr;
            editor->release();
        }
        delete sampler;
        PlatformWindow::dispose(host);
        // The host's identity and the list of non-resizing hosts are shared by the whole process.
        // Putting the saved ones back keeps a host chosen here from changing the editor's height
        // or style in another test.
        SetHostApplicationInfo(savedHost);
        VexoraEditor::setNonResizingHosts(savedHosts);
        startuptables::releaseMeasuringDevice();
        delete controller;
        VexoraSkinTest::TearDown();
    }
    bool openEditor() { return editor->open(static_cast<void*>(host)); }
    // Sends a message without arguments and returns the editor's answer. In these tests 1 means
    // taken and 0 means nobody took it.
    int32_t send(const char* name)
    {
        FMessage message(name);
        return editor->handleMessage(&message);
    }
    // Plays a host by its identifier and version. A null identifier becomes an empty string, which
    // stands for a host without an id.
    static void setHost(const char* identifier, uint32_t version)
    {
        HostApplicationInfo info;
        info.bundleIdentifier = identifier ? identifier : "";
        info.packedVersion = version;
        SetHostApplicationInfo(info);
    }

    FixtureFonts fonts;
    PlatformScreens::Scope screens;
    HostApplicationInfo savedHost = GetHostApplicationInfo();
    // The initialiser does two things: it empties the list of non-resizing hosts for the test and
    // keeps the former list for TearDown. It runs when the fixture is constructed, before SetUp.
    std::vector<std::string> savedHosts = VexoraEditor::setNonResizingHosts({});
    // Null until SetUp gets to them, which TearDown's check of the editor relies on after a failed
    // skin load.
    UController* controller = nullptr;
    MainEditorSampler* sampler = nullptr;
    ProbeEditor* editor = nullptr;
    PlatformWindow* host = nullptr;
};

// A fresh editor, before set-up and opening. The value -1 stands for "none yet" in the last
// channel, key, velocity and learned controller; zero could not, being a valid channel and key.
TEST_F(MainEditorTest, ConstructionGivesTheMacroPageAndNoNotes)
{
    EXPECT_TRUE(editor->isClass("VexoraEditor"));
    EXPECT_TRUE(editor->isKindOf("VstSamplerEditor"));
    EXPECT_TRUE(editor->isKindOf("VSTPluginEditor"));
    EXPECT_EQ(editor->getCurrentPage(), VexoraEditor::kMacroPage);
    EXPECT_EQ(editor->getKeySwitchKey(), 36);
    EXPECT_EQ(editor->getLastChannel(), -1);
    EXPECT_EQ(editor->getLastKey(), -1);
    EXPECT_EQ(editor->getLastVelocity(), -1);
    EXPECT_EQ(editor->getLastMidiLearnController(), -1);
    EXPECT_TRUE(editor->getShowSampleRange());
    ASSERT_NE(editor->getTrackBallAnimation(), nullptr);
    EXPECT_FALSE(editor->getTrackBallAnimation()->running);
    EXPECT_FALSE(editor->getTrackBallAnimation()->done);
}

// The life of the "param:" proxies: made on request, shared by later requests, dropped by close()
// and made anew after reopening.
TEST_F(MainEditorTest, OpensOnceClosesOnceAndMakesTheProxiesAgainAfterReopening)
{
    editor->setUpEditor();
    ASSERT_TRUE(openEditor());
    auto* window = cmCast<VexoraChildWindow>(editor->getWindowView());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getWidth(), 800);
    EXPECT_EQ(window->getHeight(), 400) << "the Macro page in a host that resizes";
    EXPECT_EQ(window->getStyle(), VexoraEditor::kWindowStyle);
    EXPECT_EQ(window->getController(), static_cast<IController*>(editor));
    EXPECT_TRUE(FMessenger::getGlobal()->hasPostedMessages(static_cast<CmObject*>(editor))) << "ForceUpdate";
    EXPECT_EQ(editor->getIdleCounter(), 0);
    // A second open while the window is up is refused and must leave the existing window in place.
    EXPECT_FALSE(openEditor());
    EXPECT_EQ(editor->getWindowView(), window);

    // The part after "param:" is looked up as a parameter name, and the answer is a proxy carrying
    // the parameter's tag. Asking again by name or by tag 135 has to give the same object, or two
    // controls of one parameter would listen to different values.
    UValue* cutoff = editor->getValue("param:Cutoff");
    ASSERT_NE(cutoff, nullptr);
    EXPECT_TRUE(cutoff->isKindOf("VstSamplerParameter"));
    EXPECT_EQ(cutoff->getTag(), 135) << "the first channel's Cutoff";
    EXPECT_EQ(editor->getValue("param:Cutoff"), cutoff);
    EXPECT_EQ(editor->getParameterValue(135), cutoff);
    // An unknown parameter, an empty name and a null name all give nullptr. A name without the
    // prefix falls through to the editor's own values.
    EXPECT_EQ(editor->getValue("param:No Such Parameter"), nullptr);
    EXPECT_EQ(editor->getValue(""), nullptr);
    EXPECT_EQ(editor->getValue(nullptr), nullptr);
    EXPECT_EQ(editor->getValue("SelectEditMode"), editor->getEditorValues().getValue("SelectEditMode"));
    // The modulation amounts get their own proxy class.
    EXPECT_NE(dynamic_cast<VstAmountParameter*>(editor->getParameterValue(160)), nullptr);
    // The extra reference keeps the old proxy alive past close(). Without it the new proxy could
    // be allocated at the same address, and the comparison after reopening would fail by chance.
    CmRef<UValue> before = CmRef<UValue>::retain(cutoff);

    // Delivers the ForceUpdate posted on opening while the window is still there, so that it is
    // not left in the queue for the closed editor.
    FMessenger::getGlobal()->dispatchPosted();
    editor->close();
    EXPECT_EQ(editor->getWindowView(), nullptr);
    EXPECT_EQ(editor->getParameterValues().getCount(), 0);
    editor->close();  // nothing the second time

    ASSERT_TRUE(openEditor());
    UValue* again = editor->getValue("param:Cutoff");
    ASSERT_NE(again, nullptr);
    // A new object with the old tag: the reopened editor must not hand out a proxy from before the
    // close.
    EXPECT_NE(again, before.get());
    EXPECT_EQ(again->getTag(), 135);
    EXPECT_EQ(editor->getValue("param:Cutoff"), again);
    editor->close();
}

// Runs a table of pages and hosts through one closed editor. The Sound page is 580 high here in
// any case; the Macro page shrinks to 400 unless the host cannot resize its window.
TEST_F(MainEditorTest, RectAndWindowStyleFollowThePageAndTheHost)
{
    // The list position matters: its first entry is judged by version as well. With
    // "com.example.first" in front, 0x05440000 and 0x06430000 give 580 and 0x06440000 gives 400.
    // "com.example.fixed" in second place is fixed at 580. The last three rows vary the style,
    // which depends on the identifier and on a plain decimal version, with the change between 6999
    // and 7000.
    const struct
    {
        const char* label;
        int32_t page;
        const char* host;
        uint32_t version;
        std::vector<std::string> nonResizing;
        int32_t height;
        uint32_t style;
    } cases[] = {
        {"macro page, no host id", VexoraEditor::kMacroPage, nullptr, 0, {}, 400, 0x2000300},
        {"sound page", VexoraEditor::kSoundPage, nullptr, 0, {}, 580, 0x2000300},
        {"host in the list",
         VexoraEditor::kMacroPage,
         "com.example.fixed",
         0,
         {"com.example.first", "com.example.fixed"},
         580,
         0x2000300},
        {"first host, old",
         VexoraEditor::kMacroPage,
         "com.example.first",
         0x05440000,
         {"com.example.first"},
         580,
         0x2000300},
        {"first host, minor too low",
         VexoraEditor::kMacroPage,
         "com.example.first",
         0x06430000,
         {"com.example.first"},
         580,
         0x2000300},
        {"first host, new",
         VexoraEditor::kMacroPage,
         "com.example.first",
         0x06440000,
         {"com.example.first"},
         400,
         0x2000300},
        {"host not in the list",
         VexoraEditor::kMacroPage,
         "com.example.other",
         0,
         {"com.example.first"},
         400,
         0x2000300},
        {"Stravo 6999", VexoraEditor::kMacroPage, "Stravo.host", 6999, {}, 400, 0x3000300},
        {"Stravo 7000", VexoraEditor::kMacroPage, "Stravo.host", 7000, {}, 400, 0x2000300},
        {"not quite Stravo", VexoraEditor::kMacroPage, "Strav.host", 100, {}, 400, 0x2000300},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        setHost(c.host, c.version);
        // Replaced for every row, also by an empty list, so that no row inherits the hosts of the
        // one before.
        VexoraEditor::setNonResizingHosts(c.nonResizing);
        editor->setPage(c.page);
        FTypes::Rect rect;
        editor->getRect(rect);
        EXPECT_EQ(sidesOf(rect), (std::array<int32_t, 4>{0, 0, 800, c.height}));
        EXPECT_EQ(editor->getWindowStyle(), c.style);
        // 580 is the Sound page's ordinary height, so the condition is expected only where the
        // Macro page had to take it. "host in the list" gives true, "sound page" gives false
        // although both are 580 high.
        EXPECT_EQ(editor->checkCondition("isNoResize"), c.height == 580 && c.page == VexoraEditor::kMacroPage);
        ERect* hostRect = nullptr;
        // The cast picks the overload meant for the plug-in host, which answers 1 and hands back a
        // pointer to a rectangle. It has to agree with the editor's own getRect.
        EXPECT_EQ(static_cast<PluginGUIEditor*>(editor)->getRect(&hostRect), 1);
        ASSERT_NE(hostRect, nullptr);
        EXPECT_EQ(hostRect->bottom, c.height);
        EXPECT_EQ(hostRect->right, 800);
    }
    // The style reaches the window.
    setHost("Stravo.host", 6999);
    ASSERT_TRUE(openEditor());
    EXPECT_EQ(editor->getWindowView()->getStyle(), 0x3000300u);
    editor->close();
}

// Conditions the skin can ask for by name. An unknown or empty name is answered with false, not
// treated as an error.
TEST_F(MainEditorTest, ConditionsOfTheSkin)
{
    const struct
    {
        const char* name;
        int32_t page;
        bool expected;
    } cases[] = {
        {"isMacroEditor", VexoraEditor::kMacroPage, true},   {"isMacroEditor", VexoraEditor::kSoundPage, false},
        {"isSoundEditor", VexoraEditor::kSoundPage, true},   {"isGlobalEditor", VexoraEditor::kGlobalPage, true},
        {"isGlobalEditor", VexoraEditor::kMacroPage, false}, {"isVexoraForOrvelune", VexoraEditor::kMacroPage, true},
        {"RAMSaveOption", VexoraEditor::kGlobalPage, true},  {"isNoResize", VexoraEditor::kMacroPage, false},
        {"isUnknown", VexoraEditor::kMacroPage, false},      {"", VexoraEditor::kMacroPage, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " on page " + std::to_string(c.page));
        editor->setPage(c.page);
        EXPECT_EQ(editor->checkCondition(c.name), c.expected);
    }
    // Tested outside the table because the trace label there builds a std::string from the name,
    // which null does not allow.
    EXPECT_FALSE(editor->checkCondition(nullptr));
}

// Drives the refresh in two ways: through "Idle" messages to check the counting, then by calling
// updateStatus() directly to step through the levels one refresh at a time.
TEST_F(MainEditorTest, StatusRefreshRunsOnThe32ndIdleAndShowsDiskAndDropoutLevels)
{
    // Creates VoicesAllocatedMax, which the refresh writes further down; the probe's
    // createCoreValues does not make it.
    editor->setUpEditor();
    // This pass comes before the window and must not count, or the first refresh below would fall
    // on the 31st pass after opening.
    EXPECT_EQ(send("Idle"), 1);
    EXPECT_EQ(editor->refreshes, 0) << "no window: only the engine's housekeeping";
    ASSERT_TRUE(openEditor());
    for (int32_t pass = 1; pass <= 31; ++pass)
        send("Idle");
    EXPECT_EQ(editor->refreshes, 0) << "not on the 31st pass";
    send("Idle");
    EXPECT_EQ(editor->refreshes, 1) << "on the 32nd";
    for (int32_t pass = 0; pass < 32; ++pass)
        send("Idle");
    EXPECT_EQ(editor->refreshes, 2) << "and every 32 passes after";

    UValueContainer& values = editor->getEditorValues();
    // Runs the given number of refreshes and collects the disk level after each. Every call uses
    // up a pending dropout and moves the editor's countdown on, so the results depend on the calls
    // made before.
    auto levels = [&](int32_t count)
    {
        std::vector<int32_t> seen;
        for (int32_t i = 0; i < count; ++i)
        {
            editor->updateStatus();
            seen.push_back(values.getValueByName("diskStatus"));
        }
        return seen;
    };
    // A dropout without disk activity.
    editor->report.dropout = true;
    // The flag is reported in the first refresh alone; the rest comes from the editor's countdown.
    // The level is 2 for two refreshes and then 1, which keeps a short dropout visible for a
    // while.
    EXPECT_EQ(levels(6), (std::vector<int32_t>{2, 2, 1, 1, 1, 1}));
    // Ends the countdown at once. Without it the level 1 of the last dropout would leak into the
    // next expectations.
    editor->resetDropoutCountdown();
    EXPECT_EQ(levels(1), std::vector<int32_t>{0});
    // With disk activity on every refresh the level adds 2, at most 4.
    editor->report.readFromDisk = true;
    editor->report.dropout = true;
    // The same tail with 2 added for the activity: 2 + 2 = 4 twice, then 1 + 2 = 3. readFromDisk
    // stays set in the probe's report, so each of the five refreshes sees it.
    EXPECT_EQ(levels(5), (std::vector<int32_t>{4, 4, 3, 3, 3}));
    editor->resetDropoutCountdown();
    editor->report.readFromDisk = false;
    // Activity shows for the refresh after the last report too.
    EXPECT_EQ(levels(2), (std::vector<int32_t>{2, 0}));
    // Outstanding requests count as activity and show in the voice display.
    editor->report.pendingRequests = 7;
    editor->load.allocatedVoices = 3;
    EXPECT_EQ(levels(1), std::vector<int32_t>{2});
    // Seven requests against three voices show as 7, neither the 3 voices nor the sum 10.
    EXPECT_EQ(values.getValueByName("VoicesAllocated"), 7);
    // Back to zero, or the requests would still influence the voice display in the next part.
    editor->report.pendingRequests = 0;

    // The voices, their peak, the effect lamp, the first channel's lamp.
    editor->load.allocatedVoices = 12;
    editor->load.effectsUsed = true;
    editor->load.channelOneSounding = true;
    // The engine reports a fraction, the display is a percentage: 0.25 becomes 25.
    editor->load.performancePeak = 0.25;
    editor->updateStatus();
    EXPECT_EQ(values.getValueByName("VoicesAllocated"), 12);
    EXPECT_EQ(values.getValueByName("VoicesAllocatedMax"), 12);
    EXPECT_EQ(values.getValueByName("FxUsed"), 1);
    EXPECT_EQ(values.getValueByName("midiActivity1"), 1);
    EXPECT_NEAR(values.getFloatByName("PerformancePeak"), 25.0f, 0.01f);
    // Fewer voices than before: the display follows down from 12 to 4 while the maximum keeps 12.
    editor->load.allocatedVoices = 4;
    editor->updateStatus();
    EXPECT_EQ(values.getValueByName("VoicesAllocated"), 4);
    EXPECT_EQ(values.getValueByName("VoicesAllocatedMax"), 12) << "the peak stays";

    // The memory warning once per process.
    const bool shownBefore = VexoraEditor::wasMemoryWarningShown();
    VexoraEditor::setMemoryWarningShown(false);
    editor->load.outOfMemory = true;
    editor->updateStatus();
    // Set again because the first refresh took the flag. The second refresh therefore does see a
    // new alarm, and it is the process-wide flag that keeps the count at 1.
    editor->load.outOfMemory = true;
    editor->updateStatus();
    EXPECT_EQ(editor->warnings, 1);
    EXPECT_TRUE(VexoraEditor::wasMemoryWarningShown());
    VexoraEditor::setMemoryWarningShown(shownBefore);
    editor->close();
}

// (title, tag) of every item, sub-menus as "title>" followed by their items
// and "<".
std::vector<std::pair<std::string, int32_t>> menuItems(UMenu* menu)
{
    // Flattens the menu tree into one list so that a whole menu can be compared in a single
    // expectation.
    std::vector<std::pair<std::string, int32_t>> items;
    for (int32_t i = 0; i < menu->countItems(); ++i)
    {
        UMenuItem* item = menu->getItem(i);
        // An item with a sub-menu is written with tag 0 whatever its own tag is, so such tags are
        // not checked here.
        if (UMenu* sub = item->getSubMenu())
        {
            items.emplace_back(std::string(item->getTitle()) + ">", 0);
            // Recursion keeps the order and lets deeper levels nest their own ">" and "<" marks.
            for (const auto& inner : menuItems(sub))
                items.push_back(inner);
            items.emplace_back("<", 0);
        }
        else
            items.emplace_back(item->getTitle(), item->getTag());
    }
    return items;
}

// The tag of an output is the base tag plus its first channel, with stereo outputs first, then
// mono, then surround. The second argument of buildOutputMenu selects the kind of menu, the third
// is the base tag and the fourth the target of the items.
TEST_F(MainEditorTest, OutputMenuTagsFollowTheOutputConfiguration)
{
    using Items = std::vector<std::pair<std::string, int32_t>>;
    sampler->setOutputs(1, 2, 1);
    CmRef<UMenu> zones = CmRef<UMenu>::adopt(new UMenu);
    ASSERT_TRUE(editor->buildOutputMenu(zones.get(), 0, 0, editor));
    // Base 0 with ten channels: Stereo 1 takes 0 and 1, the mono outputs 2 and 3, the surround
    // output 4 to 9. Inside it the parts lie at offsets 0, 2, 3 and 4, hence 4, 6, 7 and 8. The
    // effect entries have negative tags and so cannot collide with a channel.
    EXPECT_EQ(menuItems(zones.get()), (Items{{"Ins.1 FX", -1},
                                             {"Ins.2 FX", -3},
                                             {"Ins.3 FX", -5},
                                             {"Ins.4 FX", -7},
                                             {"~-~", 0},
                                             {"Prog. FX", -9},
                                             {"~-~", 0},
                                             {"Stereo 1", 0},
                                             {"~-~", 0},
                                             {"Mono 1", 2},
                                             {"Mono 2", 3},
                                             {"~-~", 0},
                                             {"5.1>", 0},
                                             {"5.1", 4},
                                             {"5.1 C", 6},
                                             {"5.1 LFE", 7},
                                             {"5.1 LsRs", 8},
                                             {"<", 0}}));
    auto* first = cmCast<UCommandMenuItem>(zones->getItem(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTarget(), editor);

    sampler->setOutputs(1, 0, 2);
    CmRef<UMenu> channel = CmRef<UMenu>::adopt(new UMenu);
    ASSERT_TRUE(editor->buildOutputMenu(channel.get(), 1, 100, nullptr));
    // With base 100 "Program" is 99, one below the first channel. The first surround output starts
    // at 100 + 2 = 102 and the second six channels later at 108. Two surround outputs are
    // numbered, a single one is not, and without mono outputs their group and its separator are
    // left out.
    EXPECT_EQ(menuItems(channel.get()), (Items{{"Program", 99},
                                               {"~-~", 0},
                                               {"Stereo 1", 100},
                                               {"~-~", 0},
                                               {"5.1 1>", 0},
                                               {"5.1 1", 102},
                                               {"5.1 C1", 104},
                                               {"5.1 LFE1", 105},
                                               {"5.1 LsRs1", 106},
                                               {"<", 0},
                                               {"5.1 2>", 0},
                                               {"5.1 2", 108},
                                               {"5.1 C2", 110},
                                               {"5.1 LFE2", 111},
                                               {"5.1 LsRs2", 112},
                                               {"<", 0}}));

    sampler->setOutputs(2, 0, 0);
    CmRef<UMenu> rack = CmRef<UMenu>::adopt(new UMenu);
    ASSERT_TRUE(editor->buildOutputMenu(rack.get(), 2, 0, nullptr));
    // This kind has no entries before the outputs, and a single group needs no separator.
    EXPECT_EQ(menuItems(rack.get()), (Items{{"Stereo 1", 0}, {"Stereo 2", 2}}));
    // Without a menu to fill, the method answers false.
    EXPECT_FALSE(editor->buildOutputMenu(nullptr, 0, 0, nullptr));
}

// Sends the editor its messages one after the other in a single open window. The parts build on
// each other: the page chosen first is what the import step must leave alone.
TEST_F(MainEditorTest, MessagesSwitchPagesRouteCommandsAndRightClicks)
{
    editor->setUpEditor();
    ASSERT_TRUE(openEditor());

    FMessage page("setEditor");
    page.setInt("select", VexoraEditor::kSoundPage);
    EXPECT_EQ(editor->handleMessage(&page), 1);
    EXPECT_EQ(editor->getCurrentPage(), VexoraEditor::kSoundPage);
    // The page switches follow the page: the new one is on and the one left is off.
    EXPECT_EQ(editor->getEditorValues().getValueByName("soundEditor"), 1);
    EXPECT_EQ(editor->getEditorValues().getValueByName("macroEditor"), 0);

    // The import page with the command key held opens the import browser
    // as a window instead, when the panels offer it.
    auto* panels = new PanelsDouble;
    // The container keeps its own reference, so the test gives up its first one right away and may
    // still use the pointer while the controller is registered.
    editor->getSubControllers().addController("panels", panels);
    panels->release();
    controller->setKeyModifiers(4);
    FMessage import("setEditor");
    import.setInt("select", VexoraEditor::kImportPage);
    EXPECT_EQ(editor->handleMessage(&import), 1);
    // The switch is set to 1 and back to 0, like a button pressed and let go, so the next request
    // finds it ready to be pressed again. The page stays on Sound.
    EXPECT_EQ(panels->browser->settings, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(editor->getCurrentPage(), VexoraEditor::kSoundPage);
    // The same message without the key takes the ordinary way to the import page, and the browser
    // switch gets no further call.
    controller->setKeyModifiers(0);
    EXPECT_EQ(editor->handleMessage(&import), 1);
    EXPECT_EQ(editor->getCurrentPage(), VexoraEditor::kImportPage);
    EXPECT_EQ(panels->browser->settings.size(), 2u);

    FMessage noItem("MenuSelect");
    // -1 tells a "MenuSelect" that carries no item apart from a message nobody takes, which gives
    // 0.
    EXPECT_EQ(editor->handleMessage(&noItem), -1);
    CmRef<UCommandMenuItem> item = CmRef<UCommandMenuItem>::adopt(new UCommandMenuItem("Stereo 1", 10000));
    FMessage choice("MenuSelect");
    choice.setObject("MenuItem", item.get(), 0);
    EXPECT_EQ(editor->handleMessage(&choice), 1) << "no target program: answered, nothing written";
    // With a target program the choice (tag 10000 + channel) goes into the
    // output of its selected zones: o = channel + 10 of 0 .. channels + 9.
    sampler->setOutputs(1, 0, 0);
    VstSamplerPatch* program = sampler->getProgramPatch(0);
    ASSERT_NE(program, nullptr);
    // Two zones in the same program and only one of them selected, to show that the choice is
    // written by selection and not to the whole program.
    VstSample* chosen = sampler->getSamplesPool()->createSample(program);
    VstSample* other = sampler->getSamplesPool()->createSample(program);
    program->addSample(chosen);
    program->addSample(other);
    sampler->setSampleSelected(chosen, true, false);
    sampler->setSampleSelected(other, false, false);
    // Kept from before the choice, because the zone that is not selected must hold exactly its old
    // value.
    const float otherBefore = other->getParameter(5);
    editor->setCommandTargetPatch(program);
    CmRef<UCommandMenuItem> second = CmRef<UCommandMenuItem>::adopt(new UCommandMenuItem("Stereo 1 R", 10001));
    choice.setObject("MenuItem", second.get(), 0);
    EXPECT_EQ(editor->handleMessage(&choice), 1);
    // One stereo output has 2 channels, so the range ends at 2 + 9 = 11. Tag 10001 is channel 1,
    // and (1 + 10) / 11 = 1.0, the top of the range. Tag 10000 below gives 10 / 11, about 0.909.
    EXPECT_NEAR(chosen->getParameter(5), 11.0f / 11.0f, 1e-5f);
    EXPECT_FLOAT_EQ(other->getParameter(5), otherBefore);
    choice.setObject("MenuItem", item.get(), 0);
    EXPECT_EQ(editor->handleMessage(&choice), 1);
    EXPECT_NEAR(chosen->getParameter(5), 10.0f / 11.0f, 1e-5f);
    // Takes the target away again, so that the messages that follow do not act on this program.
    editor->setCommandTargetPatch(nullptr);

    // Key commands arrive as "Interpret" with the action; a command from
    // outside the context menus is marked so while it runs.
    CmRef<GAction> action = CmRef<GAction>::adopt(new GAction("Edit", "Focus RootKey"));
    FMessage interpret("Interpret");
    interpret.setObject("Action", action.get(), 0);
    EXPECT_EQ(editor->handleMessage(&interpret), 1);
    // With a context menu open the very same message counts as coming from the menu, so the probe
    // notes "menu" and not "outside".
    editor->setContextMenuOpen(true);
    EXPECT_EQ(editor->handleMessage(&interpret), 1);
    editor->setContextMenuOpen(false);
    CmRef<GAction> unknown = CmRef<GAction>::adopt(new GAction("Edit", "Unknown"));
    FMessage unhandled("Interpret");
    unhandled.setObject("Action", unknown.get(), 0);
    // The refusal of interpretCommand comes back as 0, so the sender can see that the command was
    // not carried out.
    EXPECT_EQ(editor->handleMessage(&unhandled), 0);
    EXPECT_EQ(editor->commands, (std::vector<std::string>{"Edit/Focus RootKey outside", "Edit/Focus RootKey menu",
                                                          "Edit/Unknown outside"}));
    // The mark must be gone after the last command, even though that one was refused; otherwise a
    // later menu command would pass as one from outside.
    EXPECT_FALSE(editor->isOutsideCommand());

    // A right click on the background opens the global menu; on a classic
    // control it is the control's mouse down.
    CmRef<UView> background = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 10, 10), nullptr));
    FMessage onBackground("RightMouseClick");
    onBackground.setObject("MouseView", background.get(), 0);
    EXPECT_EQ(editor->handleMessage(&onBackground), 1);
    EXPECT_EQ(editor->globalMenus, 1);
    auto* knob = new PressedView(CRect(20, 20, 60, 60));
    editor->getWindowView()->addChild(knob);
    FMessage onKnob("RightMouseClick");
    onKnob.setObject("MouseView", knob, 0);
    EXPECT_EQ(editor->handleMessage(&onKnob), 1);
    EXPECT_EQ(knob->presses.size(), 1u);
    // Still 1 from the background click: the control's mouse down replaces the global menu and
    // does not come on top of it.
    EXPECT_EQ(editor->globalMenus, 1);

    // Messages nobody takes go to the sub-controllers: "Focus" reaches the
    // top controller.
    FMessage focus("Focus");
    focus.setString("name", "Focus RootKey");
    EXPECT_EQ(editor->handleMessage(&focus), 1);
    EXPECT_EQ(send("NoSuchMessage"), 0);
    EXPECT_EQ(send("ForceUpdate"), 1);
    editor->close();
}

// Sets up a zone, opens the Sound page, checks what the skin built, runs the trackball animation
// and compares the drawn window with the stored picture. Whatever changes the drawing has to
// happen before drawRect.
TEST_F(MainEditorTest, TheOpenEditorOnTheTestSkin)
{
    editor->setUpEditor();
    // The sub-controllers exist after the set-up, before there is a window. They also survive the
    // close, which the last check on the top controller uses.
    ASSERT_NE(editor->getSubController("tipDisplay"), nullptr);
    ASSERT_NE(editor->getSubController("topEditor"), nullptr);
    EXPECT_EQ(editor->getSubController("nothing"), nullptr);
    // A zone selected for editing, so that the zone parameters show values.
    VstSamplerPatch* program = sampler->getProgramPatch(0);
    ASSERT_NE(program, nullptr);
    VstSample* zone = sampler->getSamplesPool()->createSample(program);
    // Keys 36 to 72 over the full velocity range 0 to 127. The zone is added to the program and
    // selected before the window opens, so the controls find its values when they are built.
    zone->setRange(KeyVelocityRange(36, 72, 0, 127));
    program->addSample(zone);
    sampler->setCurrentProgramPatch(program);
    sampler->setSelectedSample(zone);
    editor->setPage(VexoraEditor::kSoundPage);
    ASSERT_TRUE(openEditor());
    UWindow* window = editor->getWindowView();
    EXPECT_EQ(window->getWidth(), 800);
    EXPECT_EQ(window->getHeight(), 580);
    ASSERT_NE(editor->getPageFrame(), nullptr);
    EXPECT_EQ(sidesOf(editor->getPageFrame()->getRect()), (std::array<int32_t, 4>{16, 60, 560, 330}));
    ASSERT_NE(editor->getTrackBall(), nullptr);
    EXPECT_TRUE(editor->getTrackBall()->positionMode);
    EXPECT_TRUE(editor->getTrackBall()->centreReturn);
    EXPECT_FLOAT_EQ(editor->getTrackBall()->getWheelIncrement(), 0.05f);

    // The top controller saw the five range fields being built.
    auto* top = cmCast<VsTopEditor>(editor->findSubController("topEditor", "VsTopEditor"));
    ASSERT_NE(top, nullptr);
    // The controller learns of its fields as the skin's views are created, so a field missing here
    // means the skin did not build it or it was not recognised. The parameter name in the message
    // tells which.
    for (int32_t i = 0; i < VsTopEditor::kFieldCount; ++i)
        EXPECT_NE(top->getView(VsTopEditor::Field(i)), nullptr) << VsTopEditor::parameterNameOf(VsTopEditor::Field(i));
    auto* tips = cmCast<VsToolTipDisplay>(editor->findSubController("tipDisplay", "VsToolTipDisplay"));
    ASSERT_NE(tips, nullptr);
    tips->getTipValue()->setString("Cutoff [1200 Hz]");

    // The spiral on the idle pass, once.
    editor->getTrackBall()->x = 0.7;
    ASSERT_TRUE(editor->startTrackBallAnimation());
    // 50 passes are more than the animation needs. It has to end by itself, put x back to 0.7 and
    // refuse to start again once done.
    for (int32_t pass = 0; pass < 50; ++pass)
        send("Idle");
    EXPECT_TRUE(editor->getTrackBallAnimation()->done);
    EXPECT_DOUBLE_EQ(editor->getTrackBall()->x, 0.7);
    EXPECT_FALSE(editor->startTrackBallAnimation());

    // Pending updates are delivered before drawing, so that the picture shows the state after
    // them.
    FMessenger::getGlobal()->dispatchPosted();
    editor->drawRect(nullptr);
    // The trackball's knob (x 0.7, y 0.5 of the pad at 596, 36, 176 x 176)
    // shows green in the host's pane.
    cairo_surface_t* surface = host->getSurface();
    // Cairo may hold back drawing; the surface has to be flushed before its pixels are read
    // directly from memory.
    cairo_surface_flush(surface);
    // Row 124 is the middle of the pad: 36 + 0.5 * 176. The stride is used for the step from row
    // to row because it may be larger than the visible width.
    const uint8_t* row = cairo_image_surface_get_data(surface) + 124 * cairo_image_surface_get_stride(surface);
    // 0.7 * 176 = 123.2, cut to 123, so the pixel read is at x = 596 + 123 = 719.
    const uint32_t knob = PlatformPixels::read(row, 596 + int32_t(0.7 * 176));
    EXPECT_GT(PlatformPixels::greenOf(knob), 200);
    EXPECT_LT(PlatformPixels::redOf(knob), 50);
    EXPECT_TRUE(testsupport::matchesSnapshot("editor-main", [&](const char* path) { return host->writePng(path); }));

    editor->close();
    // With the window gone the editor must have dropped its pointers to the views in it. The same
    // holds for the top controller, which outlives them.
    EXPECT_EQ(editor->getPageFrame(), nullptr);
    EXPECT_EQ(editor->getTrackBall(), nullptr);
    EXPECT_EQ(top->getView(VsTopEditor::kRootKey), nullptr);
}

// Notes go through a queue: keyPressed and keyReleased note them, and drainNotifications() or the
// idle pass brings them to the keyboard. The counts are therefore read after one of the two.
TEST_F(MainEditorTest, TheKeyboardFollowsTheNotesOfTheCurrentChannel)
{
    editor->setUpEditor();
    EXPECT_EQ(editor->getPasteKey(), -1) << "no keyboard before the window opens";
    editor->keyPressed(0, 40, 90, true);  // while closed: nothing to show it on
    send("Idle");
    editor->setPage(VexoraEditor::kSoundPage);  // the Macro page has no keyboard
    ASSERT_TRUE(openEditor());
    KeyboardView* keyboard = editor->getKeyboardView();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->getPlayer(), static_cast<IKeyboardPlayer*>(editor));
    EXPECT_EQ(keyboard->getSampler(), sampler);
    EXPECT_FALSE(keyboard->getMergeGroupRuns());

    // Channel 0 is current: its notes light keys, another channel's do not
    // and leave the last note alone.
    editor->keyPressed(0, 60, 100, true);
    editor->keyPressed(0, 60, 80, true);
    editor->keyPressed(0, 64, 70, true);
    editor->keyPressed(1, 67, 50, true);
    editor->drainNotifications();  // the idle pass would use the last note up
    EXPECT_EQ(keyboard->getPlayingCount(60), 2);
    EXPECT_EQ(keyboard->getPlayingCount(64), 1);
    EXPECT_EQ(keyboard->getPlayingCount(67), 0);
    EXPECT_EQ(keyboard->getPlayingCount(40), 0) << "a note of the closed window's time";
    EXPECT_EQ(editor->getLastKey(), 64);
    EXPECT_EQ(editor->getLastVelocity(), 70);
    // One release takes one press away: key 60 goes from 2 to 1 and stays lit. The release of key
    // 64 comes on channel 1 and is ignored, as its note was on channel 0.
    editor->keyReleased(0, 60, 0, false);
    editor->keyReleased(1, 64, 0, false);
    send("Idle");
    EXPECT_EQ(keyboard->getPlayingCount(60), 1);
    EXPECT_EQ(keyboard->getPlayingCount(64), 1);

    // All notes off and an engine reset forget every playing key.
    editor->allNotesOff();
    send("Idle");
    EXPECT_EQ(keyboard->getPlayingCount(60), 0);
    EXPECT_EQ(keyboard->getPlayingCount(64), 0);
    editor->keyPressed(0, 72, 100, true);
    send("Idle");
    EXPECT_EQ(keyboard->getPlayingCount(72), 1);
    // Unlike the notes, the reset takes effect during the call; no idle pass is needed before the
    // count is read.
    editor->update(IVsEditor::kEngineReset);
    EXPECT_EQ(keyboard->getPlayingCount(72), 0);

    // Pasted zones go to the key last clicked on the keyboard.
    keyboard->setSelectedKey(52);
    EXPECT_EQ(editor->getPasteKey(), 52);
    editor->close();
    EXPECT_EQ(editor->getKeyboardView(), nullptr);
    EXPECT_EQ(editor->getPasteKey(), -1);
}

// The window must not be destroyed inside close() here, because the modal loop of the dialog is
// still handling an event. close() ends the loop, and the window is released afterwards.
TEST_F(MainEditorTest, ClosingDuringAModalDialogReleasesTheWindowAfterTheLoop)
{
    editor->setUpEditor();
    ASSERT_TRUE(openEditor());
    UWindow* window = editor->getWindowView();
    // Sits on the stack of the test and so lives longer than the window it watches, which is gone
    // by the last line.
    EndWatcher watcher;
    window->addDependent(&watcher);

    // The host closes the editor while a dialog of the editor runs modal.
    class HostCloser : public CmObject
    {
    public:
        int32_t handleMessage(FMessage* message) override
        {
            if (!message->isName("closeEditor"))
                return 0;
            // Read before close(), which ends the modal loop and so could change the answer.
            modalWhenClosing = UController::get()->isInModalLoop();
            editor->close();
            // The watcher has heard nothing yet if the release was really put off.
            windowAliveAfterClose = !watcher->ended;
            return 1;
        }
        VexoraEditor* editor = nullptr;
        EndWatcher* watcher = nullptr;
        bool modalWhenClosing = false;
        bool windowAliveAfterClose = false;
    } closer;
    closer.editor = editor;
    closer.watcher = &watcher;

    auto* dialog = new UDocWindow(FTypes::Rect(200, 200, 400, 300), 0, "dialog");
    // Posted before runModal(), which does not return until the dialog is closed. The message is
    // delivered from inside the loop, and that is the moment the test needs.
    FMessenger::getGlobal()->post(&closer, new FMessage("closeEditor"));
    controller->runModal(dialog);  // closing the editor closed the dialog too
    EXPECT_TRUE(closer.modalWhenClosing);
    EXPECT_TRUE(closer.windowAliveAfterClose) << "the window outlives the dialog's current event";
    EXPECT_EQ(editor->getWindowView(), nullptr);
    ASSERT_NE(UDesktop::get(), nullptr);
    EXPECT_EQ(UDesktop::get()->getModalPlane()->countWindows(), 0);
    // The release may already have happened while the loop wound down or may wait for an idle
    // pass. Both are accepted, as long as the window is gone in the end.
    if (!watcher.ended)
        controller->idle();  // the deferred release
    EXPECT_TRUE(watcher.ended);
}

// The counterpart without a nested loop: beginModalWindow() returns at once, so close() has
// nothing to wait for and the window ends during the call, without an idle pass.
TEST_F(MainEditorTest, ClosingWhileAProgressWindowIsUpStillClosesTheWindow)
{
    editor->setUpEditor();
    ASSERT_TRUE(openEditor());
    EndWatcher watcher;
    editor->getWindowView()->addDependent(&watcher);
    auto* progress = new UDocWindow(FTypes::Rect(200, 200, 400, 300), 0, "progress");
    controller->beginModalWindow(progress);
    editor->close();
    EXPECT_TRUE(watcher.ended);
    // The permission to close windows under a modal one must be off after the close, or other
    // windows could be closed behind the progress window.
    EXPECT_FALSE(UWindow::getAllowCloseInModal());
    controller->endModalWindow(progress);
    progress->close();
}

TEST_F(MainEditorTest, SetUpReadsTheKeyboardRangeSwitchAndTheFavouriteNames)
{
    // The pool is shared by the process and may be closed at this point, depending on what ran
    // before.
    if (FDefaultPool::get()->isClosed())
        FDefaultPool::startUp();
    FDefaultPool* pool = FDefaultPool::get();
    // The keys go again at the end, whatever the test finds.
    struct Cleanup
    {
        ~Cleanup()
        {
            if (FDefaults* general = FDefaultPool::get()->getGroup("General", 0, false))
                general->remove("Show Samples Range on Keyboard");
            if (FDefaults* favourites = FDefaultPool::get()->getGroup("Favorites", 0, false))
                favourites->remove("Fav2");
            setUserSubCategoryName(1, "");
        }
    } cleanup;
    ASSERT_TRUE(pool->setInt("General", "Show Samples Range on Keyboard", 0));
    ASSERT_TRUE(pool->setString("Favorites", "Fav2", "Ballads"));
    // Still true with the stored 0 in place: the setting is read by setUpEditor() and not when the
    // editor is constructed.
    EXPECT_TRUE(editor->getShowSampleRange());
    editor->setUpEditor();
    EXPECT_FALSE(editor->getShowSampleRange());
    // Index 1 is the second favourite: "Fav2" is sub-category 3 and "Fav1" sub-category 2 of
    // category 1. Without a stored name the built-in "Fav 1" remains.
    EXPECT_STREQ(getSubCategoryName(CategoryPair{1, 3}, false), "Ballads");
    EXPECT_STREQ(getSubCategoryName(CategoryPair{1, 2}, false), "Fav 1") << "no name stored for Fav1";
    // The values and sub-controllers of the set-up.
    for (const char* name : {"RelativeEditMode", "SelectEditMode", "SelectionStatus", "VoicesAllocatedMax",
                             "VoicesAllocatedMaxReset", "globalEditor", "macroEditor"})
        EXPECT_NE(editor->getValue(name), nullptr) << name;
    // The set-up also turns on the switch of the page that is current, here the Macro page of a
    // new editor.
    EXPECT_EQ(editor->getEditorValues().getValueByName("macroEditor"), 1);
    EXPECT_NE(editor->getSubController("macroEditorViewSettings"), nullptr) << "from the skin";
}

}  // namespace
