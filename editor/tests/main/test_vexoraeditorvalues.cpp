// The main editor's own values and its reactions to the engine: the page
// values, the MIDI lamps, the output menu value, the running light of long
// operations, the update codes and the notes of the on-screen keyboard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "engine/categories/patchcategorynames.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/zones/vstsample.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "editor/main/vexoraeditor.h"
#include "editor/base/vseditorcontroller.h"
#include "editor/pages/vsoptionseditorcontroller.h"
#include "engine/samplepool/vstsamplespool.h"
#include "editor/tests/main/hostlesseditorsampler.h"
#include "editor/tests/startup/vexoratexttesthelpers.h"
#include "engine/programs/vstsamplerchannel.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/kinds/valueboxmousemode.h"
#include "gui/values/uvalue.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/structure/fdefinitionnode.h"
#include "gui/skin/tree/fskinnode.h"
#include "platform/dialogs/platformalerts.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/windows/platformview.h"
#include "platform/windows/platformwindow.h"
#include "plugin/util/numericroutines.h"

namespace
{

// The engine without a host; it records the zone parameters the editor
// writes.
class EditorValuesSampler : public HostlessEditorSampler
{
public:
    using VstSampler::getQueuedEditorEventCount;
    using VstSampler::getVoices;
    using VstSampler::setLoadingBank;
    // Keeps the call's id and value, then hands it on unchanged, so the engine still reacts as it
    // would without the recorder.
    void setEditSampleParameter(int32_t id, float value, bool fromEditorOnly) override
    {
        written.push_back({id, value});
        VstSampler::setEditSampleParameter(id, value, fromEditorOnly);
    }
    // One call to setEditSampleParameter, kept without its fromEditorOnly flag.
    struct Written
    {
        int32_t id;
        float value;
    };
    // Grows with each write over the whole case. A test that counts writes has to clear it first,
    // since earlier writes would be counted too.
    std::vector<Written> written;
};

// Counts the change messages an object announces.
class EditorValuesChangeCounter : public CmObject
{
public:
    // Drops the subject and keeps the messages in order of arrival. A counter should therefore
    // watch one object at a time, or its messages can't be told apart.
    void update(CmObject*, int32_t message) override { messages.push_back(message); }
    std::vector<int32_t> messages;
};

// Gives each case a fresh hostless sampler and a main editor that point at each other. Tests act
// on one side, through a named value, an engine field or an update code, and read the result on
// the other. What the engine reports through the editor's queue shows only after
// drainNotifications.
class EditorValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The running light is the program's: each case starts it afresh,
        // as in a new process, whatever an earlier editor's ticks left.
        VexoraEditor::setActivityLight(0);
        sampler = new EditorValuesSampler;
        // The order counts: the engine exists before the editor is built on it, and the sampler
        // knows its editor before setUpEditor reads the engine's state into the values.
        sampler->createEngine();
        editor = new VexoraEditor(sampler);
        sampler->editor = editor;
        editor->setUpEditor();
    }
    // Undoes SetUp from the outside in. The sampler forgets the editor before the editor is
    // released, and the sampler goes last because the editor was built on its pointer.
    void TearDown() override
    {
        // A case can end with messages still posted to the editor, such as a page switch. They
        // have to go before the release, or a later dispatch would reach an object that is gone.
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->cancelPostedMessages(static_cast<CmObject*>(editor), nullptr);
        sampler->editor = nullptr;
        editor->release();
        delete sampler;
        // The clock is shared by the whole process. The cases that stop it don't start it again
        // themselves, so it is done here for each of them.
        PlatformClock::setManual(false);
    }
    // Tests use the result without a check, so the name must be one of those the editor has
    // created.
    UValue* value(const char* name) { return editor->getEditorValues().getValue(name); }

    EditorValuesSampler* sampler = nullptr;
    VexoraEditor* editor = nullptr;
};

}  // namespace

TEST_F(EditorValuesTest, CreatesTheSixtyThreeNamedValues)
{
    UValueContainer& values = editor->getEditorValues();
    int32_t count = 0;
    // Both ends count, so 156 tags are looked up and the gaps between values add nothing. Adding
    // or dropping a value in this range changes the total below.
    for (int32_t tag = 100; tag <= 255; ++tag)
        count += values.findValueByTag(tag) ? 1 : 0;
    EXPECT_EQ(count, 63);
    // Pins the numbering as well as the count. Tag 222 is the last of the sixteen activity lamps,
    // which start at 207, so a value inserted before it would shift this name.
    EXPECT_STREQ(values.getNameOfTag(222), "midiActivity16");
    EXPECT_STREQ(values.getNameOfTag(239), "midiSelected16");
    EXPECT_STREQ(values.getNameOfTag(249), "sampleOutput");
}

TEST_F(EditorValuesTest, SwitchingAPageValueOnPostsTheEditorPageAndOffPostsNothing)
{
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    // hasPosted asks about any message to the editor, so the check after this also needs
    // setUpEditor to have left none waiting.
    value("keyzonesEditor")->setValueAndNotify(0);
    EXPECT_FALSE(messenger->hasPosted(static_cast<CmObject*>(editor)));
    value("keyzonesEditor")->setValueAndNotify(1);
    EXPECT_TRUE(messenger->hasPosted(static_cast<CmObject*>(editor)));
    // The switch travels as a posted message, so the page is read only after the messenger has
    // delivered it.
    messenger->dispatchPosted();
    EXPECT_EQ(editor->getCurrentPage(), VexoraEditor::kKeyzonesPage);
}

TEST_F(EditorValuesTest, MidiLampsNeverKeepAStateTheEngineLacks)
{
    // The sampler's first channel listens on MIDI channel 1 (index 0).
    sampler->getVoices()->getChannel()->midiChannel = 0;
    // The lamp for channel 3 stands for index 2, while the engine listens on index 0. The editor
    // answers the notification by putting the lamp back to 0.
    value("midiSelected3")->setValueAndNotify(1);
    EXPECT_EQ(value("midiSelected3")->getValue(), 0);
    // setValue lights the lamp without telling the editor. The notified 0 that follows is then a
    // real attempt to put out the lamp of the channel in use, and it has to be undone.
    value("midiSelected1")->setValue(1);
    value("midiSelected1")->setValueAndNotify(0);
    EXPECT_EQ(value("midiSelected1")->getValue(), 1);
    editor->update(IVsEditor::kSelectedChannelChanged);
    EXPECT_EQ(value("midiSelected1")->getValue(), 1);
    // Writing the field alone tells the editor nothing. The lamp follows when the update code
    // makes it read the channel again: index 4 is channel 5, so lamp 1 goes out.
    sampler->getVoices()->getChannel()->midiChannel = 4;
    editor->update(IVsEditor::kSelectedChannelChanged);
    EXPECT_EQ(value("midiSelected1")->getValue(), 0);
}

// The zone parameter numbers outputs ten above the menu tag: -9 gives 1, -1 gives 9 and 0 gives
// 10. With total outputs, the top of the range, total + 9, belongs to tag total - 1.
TEST_F(EditorValuesTest, OutputChoicesWriteTheZoneOutputParameter)
{
    const int32_t total = sampler->getOutputCount(VstSampler::kAllChannels);
    struct Case
    {
        int32_t tag;
        int32_t output;
    };
    for (const Case& c : {Case{-9, 1}, Case{0, 10}, Case{-1, 9}})
    {
        // Forgets the previous case's write, so that a size of 1 proves this choice wrote exactly
        // once.
        sampler->written.clear();
        value("sampleOutput")->setValueAndNotify(c.tag);
        ASSERT_EQ(sampler->written.size(), 1u) << c.tag;
        EXPECT_EQ(sampler->written[0].id, 5);
        // The engine takes parameters as normalized floats, so the expected output is converted
        // over the same range, 0 to total + 9, before comparing.
        EXPECT_FLOAT_EQ(sampler->written[0].value, rangeToNormalized(c.output, 0, total + 9)) << c.tag;
    }
}

TEST_F(EditorValuesTest, SixteenTicksApartBringTheRunningLightBack)
{
    // With the clock set by hand the 250 ms limit is tested exactly and without waiting.
    PlatformClock::setManual(true);
    uint64_t now = 1000000000ull;
    PlatformClock::setManualNanos(now);
    editor->refreshValues();
    const int32_t start = VexoraEditor::getActivityLight();
    // The light is an index from 0 to 15, and tag 207 is the lamp of index 0.
    EXPECT_EQ(editor->getEditorValues().getValueByTag(207 + start), 1);
    // A tick within 250 ms leaves the light where it is.
    PlatformClock::setManualNanos(now + 100000000ull);
    editor->refreshValues();
    EXPECT_EQ(VexoraEditor::getActivityLight(), start);
    for (int32_t i = 0; i < 16; ++i)
    {
        // The earlier tick at 100 ms isn't added to now, so the first pass here comes 300 ms after
        // the light was read but only 200 ms after the last call. It must still move the light,
        // which means the wait runs from the last move and not from the last call. Otherwise
        // sixteen passes would make fifteen steps and end one lamp short.
        now += 300000000ull;
        PlatformClock::setManualNanos(now);
        editor->refreshValues();
    }
    EXPECT_EQ(VexoraEditor::getActivityLight(), start);
    int32_t lit = 0;
    // Adds up all sixteen lamps. A sum of 1 shows that each step put out the lamp it left.
    for (int32_t tag = 207; tag <= 222; ++tag)
        lit += editor->getEditorValues().getValueByTag(tag);
    EXPECT_EQ(lit, 1);
}

TEST_F(EditorValuesTest, ATickOfLongWorkRedrawsOnceAndLeavesClicksAndKeysQueued)
{
    // The event queue is shared by the process, and the exact counts below hold only if it starts
    // empty.
    PlatformEventLoop::reset();
    PlatformClock::setManual(true);
    // The time stays the same for the whole case, so the later ticks come 0 ms after the first.
    // Redraws are handled on each tick all the same, unlike the running light, which waits for its
    // interval.
    PlatformClock::setManualNanos(5000000000ull);
    // A key and a click the user gave while a load runs, then two redraws.
    const PlatformEvent key(platformFourCC("keyb"), 1);
    const PlatformEvent click(platformFourCC("mous"), 1);
    const PlatformEvent draw(PlatformView::kEventClassControl, PlatformView::kControlDraw);
    const PlatformEvent update(PlatformWindow::kEventClassWindow, 1);
    // The key and the click stand ahead of the redraws, so a tick has to pick a redraw from behind
    // them instead of taking the front of the queue. The count goes from 4 to 3 to 2.
    for (const PlatformEvent& event : {key, click, draw, update})
        PlatformEventLoop::postEvent(event);
    editor->refreshValues();
    EXPECT_EQ(PlatformEventLoop::countEvents(), 3) << "one redraw per tick";
    editor->refreshValues();
    ASSERT_EQ(PlatformEventLoop::countEvents(), 2);
    for (const PlatformEvent& expected : {key, click})
    {
        PlatformEvent left;
        // The two left over must come out in the order they were posted, key before click.
        ASSERT_EQ(PlatformEventLoop::receiveNextEvent({}, 0, left), kPlatformEventNoErr);
        EXPECT_EQ(left.getClass(), expected.getClass()) << "the key and the click wait for the load's end";
    }
    // With nothing queued a tick must neither fail nor add events of its own.
    editor->refreshValues();
    EXPECT_EQ(PlatformEventLoop::countEvents(), 0);
    PlatformEventLoop::reset();
}

TEST_F(EditorValuesTest, SetUpShowsWhetherTheFirstChannelListensOnMidiChannelOne)
{
    // Index 0 is MIDI channel 1 and should light the lamp; 5 is channel 6 and should not. Both are
    // needed, as a lamp that ignored the engine would pass one of them.
    for (const int16_t midiChannel : {int16_t(0), int16_t(5)})
    {
        EditorValuesSampler fresh;
        fresh.createEngine();
        // Set before setUpEditor, because no update code is sent here: the lamp can only come from
        // what set-up reads.
        fresh.getVoices()->getChannel()->midiChannel = midiChannel;
        // Declared after the sampler, so at the end of each pass the editor is destroyed first,
        // while the sampler it points to still exists.
        CmRef<VexoraEditor> made = CmRef<VexoraEditor>::adopt(new VexoraEditor(&fresh));
        fresh.editor = made.get();
        made->setUpEditor();
        EXPECT_EQ(made->getEditorValues().getValueByName("midiSelected1"), midiChannel == 0 ? 1 : 0) << midiChannel;
        // TearDown cancels messages for the fixture's own editor only, so this one has to clear
        // its own before it goes.
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->cancelPostedMessages(static_cast<CmObject*>(made.get()), nullptr);
        fresh.editor = nullptr;
    }
}

TEST_F(EditorValuesTest, UpdateCodesRefreshNamesAndABankLoadSilencesTheZoneCode)
{
    CmRef<EditorValuesChangeCounter> counter = CmRef<EditorValuesChangeCounter>::adopt(new EditorValuesChangeCounter);
    editor->addDependent(counter.get());
    // While a bank loads, the code for a changed zone announces nothing to the editor's
    // dependents. The same code is sent again once the flag is off.
    sampler->setLoadingBank(true);
    editor->update(IVsEditor::kSelectedZoneChanged);
    EXPECT_TRUE(counter->messages.empty());
    sampler->setLoadingBank(false);
    editor->update(IVsEditor::kCurrentProgramChanged);
    editor->update(IVsEditor::kKeyMarksChanged);
    editor->update(IVsEditor::kSelectedZoneChanged);
    editor->removeDependent(counter.get());
    // The whole list is compared: three updates give these two messages in this order, so an extra
    // announcement, a missing one or a swap fails.
    EXPECT_EQ(counter->messages, (std::vector<int32_t>{1001, 1000}));
    auto* program = static_cast<UStringValue*>(value("currentProgramName"));
    // The placeholder text applies only when the engine has no current program, so it is checked
    // only in that state. The zone name below is treated the same way.
    if (!sampler->getCurrentPatch())
    {
        EXPECT_STREQ(program->getString().text(), "No Program");
    }
    if (!sampler->getSelectedSample())
    {
        EXPECT_STREQ(static_cast<UStringValue*>(value("currentSampleName"))->getString().text(), "No Sample");
    }
}

// The name fields rename the current program and the selected zone with
// what the user typed, an emptied field too: the name becomes empty.
TEST_F(EditorValuesTest, TheNameFieldsRenameTheProgramAndTheZoneAlsoToNothing)
{
    VstSamplerPatch* program = sampler->getProgramPatch(0);
    VstSample* zone = sampler->getSamplesPool()->createSample(program);
    program->addSample(zone);
    // The name fields act on whatever is current and selected, so both have to be set before
    // anything is typed.
    sampler->setCurrentProgramPatch(program);
    sampler->setSelectedSample(zone);
    // Reads the name from the program at each call, so it shows what the engine holds and not what
    // the field displays.
    const auto programName = [program]
    {
        char name[VstSamplerPatch::kNameSize] = {};
        program->getName(name);
        return std::string(name);
    };
    // The order matters: the second text replaces the name the first one set, so the second pass
    // shows a real change.
    for (const char* typed : {"Grand", ""})
    {
        SCOPED_TRACE(std::string("typed \"") + typed + "\"");
        static_cast<UStringValue*>(value("currentProgramName"))->fromString(typed);
        static_cast<UStringValue*>(value("currentSampleName"))->fromString(typed);
        EXPECT_EQ(programName(), typed);
        EXPECT_STREQ(zone->name(), typed);
    }
}

TEST_F(EditorValuesTest, NotesOfOtherChannelsLeaveTheLastKeyAlone)
{
    // The channel numbers below only mean "other" and "selected" while channel 0 is selected.
    ASSERT_EQ(sampler->getSelectedChannel(), 0);
    editor->keyPressed(1, 60, 100, true);
    // Key reports wait in the editor's queue. Without the drain, the -1 below would prove only
    // that nothing had been handled yet.
    editor->drainNotifications();
    EXPECT_EQ(editor->getLastKey(), -1);
    editor->keyPressed(0, 61, 90, true);
    editor->drainNotifications();
    EXPECT_EQ(editor->getLastKey(), 61);
    EXPECT_EQ(editor->getLastVelocity(), 90);
}

TEST_F(EditorValuesTest, PedalReportsLightTheirLamps)
{
    struct Case
    {
        int32_t pedal;
        const char* lamp;
    };
    for (const Case& c : {Case{0, "sustainPedal"}, Case{1, "sustenutoPedal"}, Case{2, "softPedal"}})
    {
        // Channel 0 presses the pedal, then channel 3 lets it go, and both are drained together.
        // If the channel were ignored, the later release would win and the lamp would be dark.
        editor->pedalChanged(0, c.pedal, true);
        editor->pedalChanged(3, c.pedal, false);
        editor->drainNotifications();
        EXPECT_EQ(value(c.lamp)->getValue(), 1) << c.lamp;
    }
}

TEST_F(EditorValuesTest, AProgramChangeBringsTheSustainLampInLineWithTheVoices)
{
    // Sets the voices' flag for channel 0 directly, without a pedal report, so the lamp can learn
    // of it only from the program change.
    sampler->getVoices()->sustainDown[0] = 1;
    editor->update(IVsEditor::kCurrentProgramChanged);
    editor->drainNotifications();
    EXPECT_EQ(value("sustainPedal")->getValue(), 1);
    // The way back needs its own check: a lamp that could only be switched on here would pass the
    // first half.
    sampler->getVoices()->sustainDown[0] = 0;
    editor->update(IVsEditor::kCurrentProgramChanged);
    editor->drainNotifications();
    EXPECT_EQ(value("sustainPedal")->getValue(), 0);
}

TEST_F(EditorValuesTest, EditorNotesQueueAtMost128PerBlock)
{
    // The keys run from 0 to 127 and the 129th note uses key 0 again, which keeps each a valid
    // MIDI key. No block is processed in between, so nothing empties the queue and the last note
    // finds it full at 128.
    for (int32_t i = 0; i < 129; ++i)
        editor->playEditorNote(i % 128, 100, true);
    EXPECT_EQ(sampler->getQueuedEditorEventCount(), 128);
}

TEST_F(EditorValuesTest, EditingLfoSyncRedrawsTheLfoFrequency)
{
    // Tag 152 is 128 + 24, while the edit below goes to 128 + 26. The announcement therefore has
    // to cross from the edited value to another one.
    UValue* frequency = editor->getParameterValue(152);
    ASSERT_NE(frequency, nullptr);
    CmRef<EditorValuesChangeCounter> counter = CmRef<EditorValuesChangeCounter>::adopt(new EditorValuesChangeCounter);
    frequency->addDependent(counter.get());
    // Deferred announcements are never delivered in this case, so the value is told to announce at
    // once. The counter then hears of it before it is removed.
    frequency->setSyncNotify(true);
    editor->parameterEdited(128 + 26, 1.0f);
    frequency->removeDependent(counter.get());
    EXPECT_FALSE(counter->messages.empty());
}

TEST_F(EditorValuesTest, ProgramMenuNumbersSlotsWithALeadingZeroUpToNine)
{
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("p"));
    editor->buildProgramMenu(menu.get());
    // One item for each of the 128 slots, whether or not a program is loaded there.
    ASSERT_EQ(menu->countItems(), 128);
    struct Case
    {
        int32_t slot;
        const char* prefix;
    };
    // The tag is the slot from 0 and the title counts from 1, padded to two digits: slot 4 reads
    // "05. ", slot 11 "12. ", and slot 127 needs three digits, "128. ".
    for (const Case& c : {Case{4, "05. "}, Case{11, "12. "}, Case{127, "128. "}})
    {
        UMenuItem* item = menu->getItem(c.slot);
        EXPECT_EQ(item->getTag(), c.slot);
        // rfind with position 0 can match only at the start, so this tests the prefix and leaves
        // the program's name after it open.
        EXPECT_EQ(std::string(item->getTitle()).rfind(c.prefix, 0), 0u) << item->getTitle();
    }
}

TEST_F(EditorValuesTest, ZoneMenuTagsRunThroughSubFoldersFirst)
{
    VstSamplerPatch* program = sampler->getCurrentPatch();
    ASSERT_NE(program, nullptr);
    VstSamplerPatch* folder = program->addChildFolder();
    ASSERT_NE(folder, nullptr);
    // The folders take the zones.
    for (int32_t i = 0; i < 2; ++i)
        folder->addSample(new VstSample(nullptr, 44100, 1024));
    for (int32_t i = 0; i < 3; ++i)
        program->addSample(new VstSample(nullptr, 44100, 1024));
    ASSERT_EQ(folder->getSampleCount(), 2);
    // Each level counts only its own zones: the program reports 3 although its folder holds 2
    // more.
    ASSERT_EQ(program->getSampleCount(), 3);
    VstSample* selected = program->getSample(1);
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("z"));
    // Passed along through the folders as the next free tag. The folder's zones take 0 and 1, the
    // program's own take 2, 3 and 4, and it ends at 5, the number of zones in the tree.
    int32_t running = 0;
    const int32_t found = VexoraEditor::buildSampleMenu(program, menu.get(), selected, running);
    // The selected zone is the program's second, so its tag is 2 + 1 = 3. The menu builder returns
    // that tag.
    EXPECT_EQ(found, 3);
    EXPECT_EQ(running, 5);
    // Four items: the folder's submenu first, then the program's three zones.
    ASSERT_EQ(menu->countItems(), 4);
    UMenu* sub = menu->getItem(0)->getSubMenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->getItem(0)->getTag(), 0);
    EXPECT_EQ(sub->getItem(1)->getTag(), 1);
    for (int32_t k = 0; k < 3; ++k)
    {
        UMenuItem* item = menu->getItem(k + 1);
        EXPECT_EQ(item->getTag(), k + 2);
        // Titles start again from 1 on each level while tags run on, so the zone with tag 2 is
        // titled "1. ".
        EXPECT_EQ(std::string(item->getTitle()).rfind(std::to_string(k + 1) + ". ", 0), 0u) << item->getTitle();
    }
    // The lookup has to walk the tree in the same order as the menu, folders first, or a chosen
    // tag would select a different zone.
    int32_t index = 3;
    EXPECT_EQ(program->getSampleInTree(index), selected);
}

TEST_F(EditorValuesTest, FavouriteNamesGoToTheirSlotAndTheDefaultsCut)
{
    // Started only when closed, so a pool that is already open keeps its contents.
    if (FDefaultPool::get()->isClosed())
        FDefaultPool::startUp();
    FDefaultPool& pool = *FDefaultPool::get();
    editor->storeFavouriteName(3, "  Warm  ");
    EXPECT_STREQ(getSubCategoryName(CategoryPair{1, 3}, false), "Warm");
    // The stored key is numbered one below the slot: slot 3 is kept as "Fav2", and slot 2 further
    // down as "Fav1". The spaces around the name are dropped in both places.
    ASSERT_NE(pool.getString("Favorites", "Fav2"), nullptr);
    EXPECT_STREQ(pool.getString("Favorites", "Fav2"), "Warm");
    editor->storeFavouriteName(2, std::string(300, 'x').c_str());
    EXPECT_EQ(std::string(getSubCategoryName(CategoryPair{1, 2}, false)), std::string(127, 'x'));
    EXPECT_EQ(std::string(pool.getString("Favorites", "Fav1")), std::string(127, 'x'));
    // A two-byte character across the limit is left out whole.
    editor->storeFavouriteName(2, (std::string(126, 'y') + "\xC3\xA9").c_str());
    // 126 letters and a two-byte character make 128 bytes, one over the limit of 127. Cutting at
    // 127 would leave half a character, which is not valid UTF-8, so the name ends at 126.
    EXPECT_EQ(std::string(getSubCategoryName(CategoryPair{1, 2}, false)), std::string(126, 'y'));
    // The names and the defaults pool outlive the fixture, so what was stored is taken out again
    // for the cases that follow.
    setUserSubCategoryName(0, "");
    setUserSubCategoryName(1, "");
    if (FDefaults* favourites = pool.getGroup("Favorites", 0, false))
    {
        favourites->remove("Fav1");
        favourites->remove("Fav2");
    }
}

namespace
{

// Answers the alerts from a script and keeps their messages.
class RamSaveAlertScript final : public platform::DialogResponder
{
public:
    // Takes over as the process's responder for its own lifetime and keeps the one before it,
    // which the destructor puts back. Nested scripts must therefore end in reverse order.
    RamSaveAlertScript() : previous(platform::setDialogResponder(this)) {}
    // A copy would restore the previous responder when destroyed, while the original is still
    // meant to answer.
    RamSaveAlertScript(const RamSaveAlertScript&) = delete;
    RamSaveAlertScript& operator=(const RamSaveAlertScript&) = delete;
    ~RamSaveAlertScript() override { platform::setDialogResponder(previous); }
    int32_t answerStandardAlert(const platform::StandardAlert& alert) override
    {
        // Joins message, default button and cancel button with "|", so one comparison checks all
        // three. A missing text becomes an empty part and the separators stay.
        asked.push_back(std::string(alert.message ? alert.message : "") + "|" +
                        (alert.defaultText ? alert.defaultText : "") + "|" +
                        (alert.cancelText ? alert.cancelText : ""));
        return answer;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        // Questions about saving changes are declined and not recorded, so asked holds standard
        // alerts only.
        return platform::SaveChangesAction::kCancel;
    }
    std::vector<std::string> asked;
    // Given to each standard alert until a test sets another.
    int32_t answer = 2;

private:
    platform::DialogResponder* previous;
};

}  // namespace

// Both questions are asked in the user's language.
TEST_F(EditorValuesTest, LearnSwitchesLearningAndAsksBeforeApplyingOrReloading)
{
    UController controller;
    vexoratexttest::FreshRecords records;
    // Only these texts are translated: other records the editor reads keep
    // their English texts, which outlive the dictionary.
    vexoratexttest::CountingDictionary dictionary;
    for (const char* text :
         {VexoraEditor::kRamSaveApplyQuestion, "Do you want to reload all samples (unloaded by the RAMSave)?", "Apply",
          "Reload", "Cancel"})
        dictionary.translations[text] = std::string("de:") + text;
    RamSaveAlertScript alerts;
    EXPECT_EQ(value("Learning")->getValue(), 0);
    // Switching "Learn" on does nothing yet: the work starts when it goes back to 0, which is when
    // learning turns on and the first question appears.
    value("Learn")->setValueAndNotify(1);
    EXPECT_EQ(value("Learning")->getValue(), 0);
    EXPECT_TRUE(alerts.asked.empty());
    value("Learn")->setValueAndNotify(0);
    EXPECT_EQ(value("Learning")->getValue(), 1);
    ASSERT_EQ(alerts.asked.size(), 1u);
    EXPECT_EQ(alerts.asked[0], "de:" + std::string(VexoraEditor::kRamSaveApplyQuestion) + "|de:Apply|de:Cancel");
    // A command-click now offers the reload and leaves "Learn" off.
    controller.setKeyModifiers(4);
    value("Learn")->setValueAndNotify(1);
    controller.setKeyModifiers(0);
    // The editor resets "Learn" itself. The count of two questions below shows that this reset
    // isn't taken for another switch-off, which would ask again.
    EXPECT_EQ(value("Learn")->getValue(), 0);
    ASSERT_EQ(alerts.asked.size(), 2u);
    EXPECT_EQ(alerts.asked[1], "de:Do you want to reload all samples (unloaded by the RAMSave)?|de:Reload|de:Cancel");
}

TEST_F(EditorValuesTest, RestoredStreamCountMakesTheOptionsPageReadTheEngineAgain)
{
    // The page sets the process-wide value-box mode from the defaults.
    const int32_t valueBoxMode = getValueBoxMouseMode();
    // Registers the page under the editor, which is how the editor finds it when the stream count
    // is restored. The test keeps only a plain pointer and doesn't release it.
    auto* options = static_cast<VsOptionsEditorController*>(VsEditorController::registerPage(
        editor->getSubControllers(), "options", new VsOptionsEditorController(editor)));
    VstSamplesPool* pool = sampler->getSamplesPool();
    ASSERT_NE(pool, nullptr);
    // Changes the pool behind the page's back. The page still shows its old count, so the 300 read
    // later can only come from the editor's call.
    pool->setStreamCount(300, false);
    EXPECT_NE(options->getValue("voiceBuffer")->getValue(), 300);
    // The count handed over is not used: the page reads the pool.
    editor->setStreamCount(17);
    EXPECT_EQ(options->getValue("voiceBuffer")->getValue(), 300);
    // Puts back the mode saved at the start, since the page's change to it would otherwise reach
    // later cases.
    setValueBoxMouseMode(valueBoxMode);
}

TEST_F(EditorValuesTest, KeyzoneLockLocksTheProgramTreeAndFollowsTheCurrentProgram)
{
    VstSamplerPatch* program = sampler->getCurrentPatch();
    ASSERT_NE(program, nullptr);
    VstSamplerPatch* folder = program->addChildFolder();
    ASSERT_NE(folder, nullptr);
    // The folder is added before the lock is set, so the lock has to be passed down from the
    // program to reach it. Unlocking below takes the same way.
    value("KeyzoneLocked")->setValueAndNotify(1);
    EXPECT_TRUE(program->isKeyzoneLocked());
    EXPECT_TRUE(folder->isKeyzoneLocked());
    value("KeyzoneLocked")->setValueAndNotify(0);
    EXPECT_FALSE(folder->isKeyzoneLocked());
    // A program locked elsewhere shows its lock after the program update.
    program->setKeyzoneLocked(true, false);
    editor->update(IVsEditor::kCurrentProgramChanged);
    EXPECT_EQ(value("KeyzoneLocked")->getValue(), 1);
    // Unlocked directly on the program, so the value still shows 1 until the update code makes the
    // editor read the lock again.
    program->setKeyzoneLocked(false, false);
    editor->update(IVsEditor::kCurrentProgramChanged);
    EXPECT_EQ(value("KeyzoneLocked")->getValue(), 0);
}

TEST_F(EditorValuesTest, TheSkinDecidesWhetherTheKeyboardShowsZoneRanges)
{
    struct Case
    {
        bool define;
        int32_t skinValue;
        bool shown;
    };
    UIWizard* wizard = UIWizard::getInstance();
    // Holds on to the current description while the cases replace it, so that it still exists when
    // it is put back at the end.
    CmRef<UIDescription> previous = CmRef<UIDescription>::retain(wizard->peekDescription());
    // Without a definition the ranges are shown. With one, its value decides: 0 hides them and any
    // other number, here 2, shows them.
    for (const Case& c : {Case{false, 0, true}, Case{true, 0, false}, Case{true, 2, true}})
    {
        CmRef<UIDescription> description = CmRef<UIDescription>::adopt(new UIDescription);
        if (c.define)
        {
            auto* node = new FDefinitionNode;
            node->setName("ShowSampleRangeKeyboard");
            node->setValue(c.skinValue);
            ASSERT_TRUE(description->getRoot()->getDefinitions()->addChild(node));
        }
        wizard->setDescription(description.get());
        // The definition is read while the core values are created, so they are created again
        // after each change of description.
        editor->createCoreValues();
        EXPECT_EQ(editor->getShowSampleRange(), c.shown) << c.define << " " << c.skinValue;
    }
    wizard->setDescription(previous.get());
}
