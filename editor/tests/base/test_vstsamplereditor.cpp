// The sampler editor base: its answers and host mode, the busy scope,
// sub-controller lookup, page registration and update codes, and the road of
// the voices' reports from the MIDI thread to the idle pass.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "editor/base/vseditorcontroller.h"
#include "editor/base/vstsamplereditor.h"
#include "engine/sampler/vstsampler.h"
#include "gui/controllers/fcontrollerlist.h"
#include "plugin/adaptor/cplugin.h"
#include "testsupport/allocationcounter.h"

namespace
{

// A plug-in that answers the slave-mode capability when told to.
class HostPlugIn : public CPlugIn
{
public:
    // The base gets no host callback, so the slave flag alone decides what canHostDo answers.
    explicit HostPlugIn(bool slave) : CPlugIn(nullptr, 1, 0), slave(slave) {}
    int32_t canHostDo(const char* capability) override
    {
        // The flag is tested first, so a plain host answers 0 whatever is asked, and a slave host
        // answers 1 for an exact match of this one string.
        return slave && std::strcmp(capability, "MorvaldenRewireSlaveMode") == 0 ? 1 : 0;
    }
    bool slave;
};

// The smallest complete editor: a busy flag, named sub-controllers, update
// codes passed on to the dependents, and the records the idle pass applies.
class TestEditor : public VstSamplerEditor
{
public:
    explicit TestEditor(CPlugIn* plugin) : VstSamplerEditor(plugin) { controllers.setPathLookup(true); }
    CmObject* clone() const override { return nullptr; }
    UValue* getValue(const char*) override { return nullptr; }
    IController* getSubController(const char* name) override { return controllers.getSubController(name); }
    // changed() sends the code to the dependents with the editor as the subject, which is how a
    // Page comes to record {&editor, code}.
    void update(int32_t code) override { changed(code); }
    // Returns the state before the call, the value a nested scope has to put back. Returning the
    // new state instead would make an inner scope end the outer one's busy period or leave the
    // flag set for good.
    bool setBusy(bool on) override
    {
        ++busyCalls;
        const bool previous = busy;
        busy = on;
        return previous;
    }
    bool isBusy() const override { return busy; }

    // Being a member of the derived class, the list goes before the VstSamplerEditor base does.
    // Pages it releases then can still call removeDependent on the editor from their destructor.
    FControllerList controllers;
    bool busy = false;
    int32_t busyCalls = 0;
    // A plain vector without a lock: it grows on the thread that calls idle or drainNotifications,
    // so a test must read it on that same thread.
    std::vector<EditorNotification> applied;

protected:
    void applyNotification(const EditorNotification& notification) override { applied.push_back(notification); }
};

// A page that follows the editor's update codes and reports its end.
class Page : public VsEditorController
{
public:
    // Registers with the editor as a raw pointer, so the destructor has to undo it and the editor
    // must outlive the page.
    Page(VstSamplerEditor* editor, bool* destroyed) : VsEditorController(editor), destroyed(destroyed)
    {
        editor->addDependent(this);
    }
    // Unregisters before setting the flag, so a later update code is not sent to a page that is
    // gone. The flag lives in the test, since the page itself can't be asked after its end.
    ~Page() override
    {
        getEditor()->removeDependent(this);
        *destroyed = true;
    }
    void update(CmObject* subject, int32_t message) override { heard.push_back({subject, message}); }
    // The defaulted comparison lets a test check the whole record of notices, subject and code
    // together, in one EXPECT_EQ.
    struct Notice
    {
        CmObject* subject;
        int32_t message;
        bool operator==(const Notice&) const = default;
    };
    std::vector<Notice> heard;
    bool* destroyed;
};

// A controller with no object behind it.
class Bare : public IController
{
public:
    UValue* getValue(const char*) override { return nullptr; }
};

// The engine with an editor of the test's choice.
class EditedSampler : public VstSampler
{
public:
    EditedSampler() : VstSampler(nullptr, 1, 0) {}
    // The engine reaches its editor through this call, so setting the editor field is enough to
    // make usesStoredOutputConfig follow that editor's mode.
    IVsEditor* getEditorInterface() override { return editor; }
    IVsEditor* editor = nullptr;
};

// Builds an expected record in one expression. Key and velocity are cast to uint8_t, so arguments
// must lie in 0 to 255; a pedal report, for example, carries its number as key and its on state as
// velocity 1.
EditorNotification note(EditorNotification::Kind kind, int32_t key, int32_t velocity, float value = 0.0f)
{
    EditorNotification made;
    made.kind = kind;
    made.key = uint8_t(key);
    made.velocity = uint8_t(velocity);
    made.value = value;
    return made;
}

TEST(SamplerEditorBase, BaseAnswersAndHostMode)
{
    HostPlugIn plain(false);
    TestEditor editor(&plain);
    IVsEditor& base = editor;
    EXPECT_EQ(base.getPasteKey(), -1);
    EXPECT_EQ(base.reportOutputConfiguration(4, 4, 1), 2);
    EXPECT_TRUE(base.checkMissingSamples("/nowhere.fxb", true));
    EXPECT_EQ(base.getViewState(), 0);
    // The qualified name switches off virtual dispatch, so these two lines test the interface's
    // own bodies. Without it TestEditor's overrides would run, and isBusy would answer true after
    // setBusy(true).
    EXPECT_FALSE(base.IVsEditor::setBusy(true));
    EXPECT_FALSE(base.IVsEditor::isBusy());
    EXPECT_EQ(editor.getParameterValue(128), nullptr);
    EXPECT_EQ(editor.getKeyboardView(), nullptr);

    const struct
    {
        const char* label;
        bool slave;
        int32_t mode;
        bool storedOutputs;
    } cases[] = {{"plain host", false, 2, true}, {"slave host", true, 3, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        HostPlugIn plugIn(c.slave);
        TestEditor hosted(&plugIn);
        EXPECT_EQ(hosted.getEditorState(), c.mode);
        // Declared after the editor it points to, so it is destroyed first and its editor pointer
        // stays valid for its whole life.
        EditedSampler sampler;
        sampler.editor = &hosted;
        // Mode 2 keeps the stored output configuration and mode 3 does not, so both columns of the
        // table follow from the one host answer.
        EXPECT_EQ(sampler.usesStoredOutputConfig(), c.storedOutputs);
    }
    // Without a plug-in there is no host to ask, and the editor falls back to the plain host's
    // mode.
    EXPECT_EQ(TestEditor(nullptr).getEditorState(), 2);
}

TEST(SamplerEditorBase, NestedBusyScopesRestoreTheOuterState)
{
    TestEditor editor(nullptr);
    {
        const EditorBusyScope outer(&editor);
        {
            const EditorBusyScope inner(&editor);
            EXPECT_TRUE(editor.isBusy());
        }
        EXPECT_TRUE(editor.isBusy());
    }
    EXPECT_FALSE(editor.isBusy());
    // Two calls per scope. The flag goes false, true (outer), true (inner), true (inner ends,
    // restoring what it found), false (outer ends).
    EXPECT_EQ(editor.busyCalls, 4);
    // Without an editor the scope calls nothing.
    const EditorBusyScope none(nullptr);
}

TEST(SamplerEditorBase, FindSubControllerByNameAndKind)
{
    Bare bare;
    TestEditor editor(nullptr);
    bool destroyed = false;
    VsEditorController* page =
        VsEditorController::registerPage(editor.controllers, "keyzones", new Page(&editor, &destroyed));
    editor.controllers.addController("bare", &bare);
    // A null or empty class name accepts whatever object has the name. Otherwise the object's own
    // class or an ancestor must match: CmObject finds the page, VstSamplerEditor does not. The
    // bare controller is in the list but has no object to return, so it gives null just like an
    // unknown name.
    const struct
    {
        const char* name;
        const char* className;
        CmObject* expected;
    } cases[] = {
        {"keyzones", nullptr, page},
        {"keyzones", "", page},
        {"keyzones", "VsEditorController", page},
        {"keyzones", "CmObject", page},
        {"keyzones", "VstSamplerEditor", nullptr},
        {"unknown", nullptr, nullptr},
        {"bare", nullptr, nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        // A std::string can't be built from a null pointer, so null names are replaced before the
        // trace text is put together.
        SCOPED_TRACE(std::string(c.name ? c.name : "(null)") + " / " + (c.className ? c.className : "(null)"));
        EXPECT_EQ(editor.findSubController(c.name, c.className), c.expected);
    }
}

TEST(SamplerEditorBase, ARegisteredPageLivesAsLongAsItsListAndHearsUpdateCodes)
{
    TestEditor editor(nullptr);
    bool destroyed = false;
    // On the heap so that the test can end the list while the editor is still there; the page's
    // destructor needs the editor to unregister itself.
    auto* list = new FControllerList();
    auto* page = static_cast<Page*>(VsEditorController::registerPage(*list, "options", new Page(&editor, &destroyed)));
    // The one reference belongs to the list. The test's own pointer holds none, so the page must
    // not be touched after the list is deleted.
    EXPECT_EQ(page->getRefCount(), 1);
    EXPECT_EQ(page->getEditor(), &editor);
    EXPECT_FALSE(page->interpretCommand("Navigate", "Zoom In"));

    editor.update(IVsEditor::kKeyMarksChanged);
    // The code is written as a number here, so a renumbering of the constant shows up as a
    // failure.
    EXPECT_EQ(page->heard, (std::vector<Page::Notice>{{&editor, 1003}}));

    // A view taking and dropping its hold leaves the page alive.
    IController* controller = list->getSubController("options");
    // The count goes from 1 to 2 and back to 1. Had the list not kept a reference of its own, the
    // release would destroy the page.
    controller->retain();
    controller->release();
    EXPECT_FALSE(destroyed);
    delete list;
    EXPECT_TRUE(destroyed);
}

TEST(SamplerEditorBase, PageControllerKindsAndCopies)
{
    TestEditor editor(nullptr);
    VsEditorController page(&editor);
    page.addIntValue(0, 10, &page, 7, "steps");
    const struct
    {
        const char* name;
        bool kind;
    } cases[] = {{"VsEditorController", true}, {"CmObject", true}, {"UValueContainer", false}, {"IController", false}};
    // The kind test goes by class name: the class itself and its CmObject ancestor answer true,
    // the container and interface names false.
    for (const auto& c : cases)
        EXPECT_EQ(page.isKindOf(c.name), c.kind) << c.name;
    EXPECT_STREQ(page.getClassName(), "VsEditorController");
    EXPECT_EQ(page.getObject(), &page);

    // The clone comes with a reference that belongs to the caller, given back by the release at
    // the end of the test.
    CmObject* copy = page.clone();
    auto* cloned = static_cast<VsEditorController*>(copy);
    EXPECT_EQ(cloned->getEditor(), &editor);
    ASSERT_EQ(cloned->getCount(), 1);
    EXPECT_NE(cloned->getValue("steps"), nullptr);
    // The copy shares the editor but has its own value objects, so a change to one page's value
    // can't reach the other through a shared pointer.
    EXPECT_NE(cloned->getValue("steps"), page.getValue("steps"));
    copy->release();
}

TEST(SamplerEditorBase, VoicesReportsReachTheIdlePassInOrder)
{
    TestEditor editor(nullptr);
    IVsEditor& engineSide = editor;
    engineSide.keyPressed(0, 60, 100, true);
    engineSide.pitchBendChanged(0, 0.5);
    engineSide.modWheelChanged(0, 1.0);
    engineSide.pedalChanged(0, 1, true);
    engineSide.keyReleased(0, 60, 0, false);
    engineSide.allNotesOff();
    engineSide.midiLearnController(0, 74, 0.5f);
    // The calls above only store their reports. Nothing is applied and the last-note fields stay
    // at -1 until the idle pass, which keeps the view work off the MIDI thread.
    EXPECT_TRUE(editor.applied.empty());
    EXPECT_EQ(editor.getLastKey(), -1);

    editor.idle();
    // Seven reports went in but six records are expected: the MIDI learn report ends up in
    // getLastMidiLearnController and does not reach applyNotification.
    const std::vector<EditorNotification> expected = {
        note(EditorNotification::kKeyPressed, 60, 100),  note(EditorNotification::kPitchBend, 0, 0, 0.5f),
        note(EditorNotification::kModWheel, 0, 0, 1.0f), note(EditorNotification::kPedal, 1, 1),
        note(EditorNotification::kKeyReleased, 60, 0),   note(EditorNotification::kAllNotesOff, 0, 0)};
    EXPECT_EQ(editor.applied, expected);
    EXPECT_EQ(editor.getLastChannel(), 0);
    EXPECT_EQ(editor.getLastKey(), 60);
    // Still the velocity of the key press: neither the release with velocity 0 nor the
    // all-notes-off report overwrites the last note.
    EXPECT_EQ(editor.getLastVelocity(), 100);
    EXPECT_EQ(editor.getLastMidiLearnController(), 74);

    // Nothing new: the fields keep their values until cleared.
    EXPECT_EQ(editor.drainNotifications(), 0);
    EXPECT_EQ(editor.getLastKey(), 60);
    editor.clearLastNote();
    EXPECT_EQ(editor.getLastKey(), -1);
}

TEST(SamplerEditorBase, AFullQueueDropsTheOldestReports)
{
    TestEditor editor(nullptr);
    constexpr int32_t kExtra = 10;
    // Ten reports too many, each carrying its own index as the bend value, so the values left over
    // tell which reports were lost.
    constexpr int32_t kPushed = int32_t(EditorNotificationQueue::kCapacity) + kExtra;
    for (int32_t k = 0; k < kPushed; ++k)
        editor.pitchBendChanged(0, double(k));
    EXPECT_EQ(editor.drainNotifications(), int32_t(EditorNotificationQueue::kCapacity));
    ASSERT_EQ(editor.applied.size(), EditorNotificationQueue::kCapacity);
    // Reports 0 to 9 made room for the newest ten, so the first one left has the value 10 and the
    // last one kPushed - 1.
    EXPECT_EQ(editor.applied.front().value, float(kExtra));
    EXPECT_EQ(editor.applied.back().value, float(kPushed - 1));
    EXPECT_EQ(editor.getDroppedNotificationCount(), uint64_t(kExtra));
}

TEST(SamplerEditorBase, ReportsFromARenderThreadAllocateNothingAndArriveInOrder)
{
    // Needs the counting operator new linked into the program. Without it the counter would have
    // nothing to count, and the zero expected below would prove nothing.
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    TestEditor editor(nullptr);
    constexpr int32_t kReports = 10000;
    // Starts at 1 so that the check for zero fails if the render thread doesn't store its own
    // count.
    size_t allocations = 1;
    std::atomic<bool> done{false};
    std::thread render(
        [&]
        {
            // Created on the render thread, around the reports alone. The idle side allocates at
            // the same time as the applied vector grows, and those allocations must not be
            // counted.
            orvtest::AllocationCounter counter;
            for (int32_t k = 0; k < kReports; ++k)
            {
                switch (k % 4)
                {
                    case 0:
                        // The velocity runs from 1 to 127 and is never 0: k = 504 gives 126 % 127
                        // + 1 = 127, and k = 508 starts again at 1.
                        editor.keyPressed(0, k % 128, (k / 4) % 127 + 1, true);
                        break;
                    case 1:
                        editor.midiLearnController(0, k % 120, 1.0f);
                        break;
                    case 2:
                        editor.pitchBendChanged(0, double(k));
                        break;
                    default:
                        editor.keyReleased(0, k % 128, 0, false);
                        break;
                }
            }
            allocations = counter.stop();
            done = true;
        });
    // The idle pass runs meanwhile; what it applies keeps the pushed order.
    float lastBend = -1.0f;
    bool ordered = true;
    size_t seen = 0;
    // Goes on from where the last call stopped, by index, since an iterator would not survive the
    // vector's growth between calls.
    const auto check = [&]
    {
        for (; seen < editor.applied.size(); ++seen)
            if (editor.applied[seen].kind == EditorNotification::kPitchBend)
            {
                // Bends are pushed as 2, 6, 10 and so on, all exact as float. Dropped reports
                // leave gaps but the values must still rise; a repeated or swapped one fails the
                // strict comparison.
                ordered = ordered && editor.applied[seen].value > lastBend;
                lastBend = editor.applied[seen].value;
            }
    };
    while (!done)
    {
        editor.drainNotifications();
        check();
    }
    render.join();
    // Reports pushed after the last pass of the loop above are still waiting, so the queue is
    // emptied once more when no new ones can come.
    while (editor.drainNotifications() > 0)
        check();

    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(ordered);
    // MIDI learn reports, a quarter of all, are neither applied nor counted as dropped: 10000 -
    // 2500 = 7500 must be accounted for.
    EXPECT_EQ(editor.applied.size() + editor.getDroppedNotificationCount(), size_t(kReports - kReports / 4));
    // The last k divisible by four is 9996: key 9996 % 128 = 12 and velocity 2499 % 127 + 1 = 87.
    // The last learn report is 9997 (controller 37) and the last bend 9998. As a full queue gives
    // up its oldest reports, these newest ones must arrive whatever the timing.
    constexpr int32_t kLastPress = kReports - 4;
    EXPECT_EQ(editor.getLastKey(), kLastPress % 128);
    EXPECT_EQ(editor.getLastVelocity(), (kLastPress / 4) % 127 + 1);
    EXPECT_EQ(editor.getLastMidiLearnController(), (kReports - 3) % 120);
    EXPECT_EQ(lastBend, float(kReports - 2));
}

}  // namespace
