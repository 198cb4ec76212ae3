// The alert service: which window-system dialog an alert becomes and how its
// answer maps to button numbers, the shell's cursor, idle and event changes
// around it, the attention request, the hand-off from other threads, the
// IAlert object, the I/O layer's alert hook and the progress factory.

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/alerts/stopnotification.h"
#include "gui/alerts/ualert.h"
#include "gui/alerts/ualerthook.h"
#include "gui/alerts/ualertimp.h"
#include "gui/alerts/ualertshell.h"
#include "gui/alerts/uprogressdialogfactory.h"
#include "gui/tests/startup/startuptables.h"
#include "io/progress/iprogressvalue.h"
#include "platform/dialogs/platformalerts.h"
#include "platform/dialogs/platformattention.h"

namespace
{

// What a person would answer, and what the alert looked like when shown.
struct Shown
{
    // Stays false for the save-changes dialog, in which case alert keeps its default contents.
    bool standard = false;
    platform::StandardAlert alert;
    // The value the caller's flag held when the dialog opened, taken before the scripted tick
    // overwrites it.
    bool checkBoxOnEntry = false;
    // A copy of the text, because the alert itself holds just a pointer that may not outlast the
    // call.
    std::string message;
    bool onGuiThread = false;
};

class TestShell;

class Scripted final : public platform::DialogResponder
{
public:
    explicit Scripted(TestShell& shell) : shell(shell) {}

    // The button number a standard alert answers, unless itemsByMessage has an entry for its
    // message.
    int32_t item = 1;
    platform::SaveChangesAction action = platform::SaveChangesAction::kSave;
    bool tick = false;
    // Items by message, for alerts that run at once on several threads.
    std::vector<std::pair<std::string, int32_t>> itemsByMessage;

    int32_t answerStandardAlert(const platform::StandardAlert& alert) override;
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog& dialog) override;

    std::vector<Shown> shown()
    {
        // The log is copied under the lock, since alerts on worker threads can append to it.
        std::lock_guard<std::mutex> guard(lock);
        return log;
    }

private:
    void record(Shown entry);

    TestShell& shell;
    std::mutex lock;
    std::vector<Shown> log;
};

class TestShell final : public UAlertShell
{
public:
    // The thread that constructs the shell, which is the one running the test, counts as the GUI
    // thread.
    pthread_t guiThread = pthread_self();
    bool loop = true;
    bool busy = false;
    bool idle = true;
    bool textEvents = true;
    int32_t idleTimerRetains = 0;
    // startTimer hands out this fixed id, so a test can send a matching timer message later.
    int32_t nextTimer = 40;
    std::vector<std::pair<int32_t, CmObject*>> started;
    std::vector<int32_t> killed;
    // The shell's state while the alert was up.
    bool busyDuringAlert = true;
    // The three flags start as true and the retain count as 0, while the tests expect false and 1.
    // A snapshot that was not taken therefore fails the checks instead of passing by accident.
    bool idleDuringAlert = true;
    bool textEventsDuringAlert = true;
    int32_t retainsDuringAlert = 0;
    int32_t attentionDuringAlert = 0;

    bool isGuiThread() override { return pthread_equal(guiThread, pthread_self()); }
    bool hasGuiLoop() override { return loop; }
    bool isBusyCursorShown() override { return busy; }
    void showBusyCursor(bool show) override { busy = show; }
    bool setIdleSuspended(bool suspended) override
    {
        // Answers the state before the call, so that a caller can restore it and not simply switch
        // idle on again.
        const bool wasSuspended = !idle;
        idle = !suspended;
        return wasSuspended;
    }
    void retainIdleTimer() override { ++idleTimerRetains; }
    void releaseIdleTimer() override { --idleTimerRetains; }
    void enableTextEvents(bool enable) override { textEvents = enable; }
    int32_t startTimer(int32_t milliseconds, CmObject* receiver) override
    {
        started.emplace_back(milliseconds, receiver);
        return nextTimer;
    }
    void killTimer(int32_t timerId) override { killed.push_back(timerId); }

    void snapshot()
    {
        busyDuringAlert = busy;
        idleDuringAlert = idle;
        textEventsDuringAlert = textEvents;
        retainsDuringAlert = idleTimerRetains;
        attentionDuringAlert = platform::countAttentionRequests();
    }
};

void Scripted::record(Shown entry)
{
    // The shell's fields have no lock, so they are copied only when the alert runs on the GUI
    // thread. The log is shared by all threads and is written under the lock.
    entry.onGuiThread = shell.isGuiThread();
    if (entry.onGuiThread)
        shell.snapshot();
    std::lock_guard<std::mutex> guard(lock);
    log.push_back(entry);
}

int32_t Scripted::answerStandardAlert(const platform::StandardAlert& alert)
{
    Shown entry;
    entry.standard = true;
    entry.alert = alert;
    entry.message = alert.message ? alert.message : "";
    if (alert.checkBoxResult)
    {
        // checkBoxResult points at the caller's flag: its value on entry has to be read before the
        // answer replaces it.
        entry.checkBoxOnEntry = *alert.checkBoxResult;
        *alert.checkBoxResult = tick;
    }
    record(entry);
    // The first entry with the same message wins; without one the common item is the answer.
    for (const auto& [message, answer] : itemsByMessage)
        if (message == entry.message)
            return answer;
    return item;
}

platform::SaveChangesAction Scripted::answerSaveChanges(const platform::SaveChangesDialog& dialog)
{
    // standard is left false, which is how the tests tell this dialog from a standard alert.
    Shown entry;
    entry.message = dialog.message ? dialog.message : "";
    record(entry);
    return action;
}

// Translates the two button texts the service compares against.
class German final : public ILanguageService
{
public:
    int32_t getLanguage() override { return 0; }
    int32_t detectSystemLanguage() override { return 0; }
    const char* lookupTranslation(const char* text) override
    {
        if (std::strcmp(text, "Don't Save") == 0)
            return "Nicht sichern";
        if (std::strcmp(text, "Cancel") == 0)
            return "Abbrechen";
        // Any other text comes back unchanged and not as null.
        return text;
    }
};

class Alerts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each setter returns what was installed before. TearDown puts these back in reverse
        // order, so that other tests in the process find their own shell, responder and language.
        previousShell = UAlertShell::set(&shell);
        previousResponder = platform::setDialogResponder(&scripted);
        previousLanguage = ULanguageInfo::setService(nullptr);
    }
    void TearDown() override
    {
        ULanguageInfo::setService(previousLanguage);
        platform::setDialogResponder(previousResponder);
        UAlertShell::set(previousShell);
    }

    // Runs work on a new thread while this (GUI) thread flushes the
    // messenger, as the GUI loop's idle pass does.
    void pumpWhile(std::vector<std::thread>& workers, std::atomic<int>& finished)
    {
        // Ends as soon as every worker has counted itself finished; the pass limit bounds the
        // pumping when one does not.
        for (int pass = 0; finished.load() < static_cast<int>(workers.size()) && pass < 2000000; ++pass)
        {
            // Alerts handed over by the workers are shown from this call, on the GUI thread.
            // Joining the workers without pumping would leave them waiting for their answers.
            FMessenger::getGlobal()->dispatchPosted();
            std::this_thread::yield();
        }
        for (std::thread& worker : workers)
            worker.join();
    }

    TestShell shell;
    // Takes a reference to shell, so shell has to be declared before it.
    Scripted scripted{shell};
    UAlertShell* previousShell = nullptr;
    platform::DialogResponder* previousResponder = nullptr;
    ILanguageService* previousLanguage = nullptr;
};

}  // namespace

TEST_F(Alerts, StandardAlertKindButtonsAndResult)
{
    // answer is the item the scripted dialog reports, result the number the caller should get. The
    // button fields are numbers from 1, with 0 for no such button.
    struct Case
    {
        int32_t kind;
        const char* first;
        const char* second;
        const char* third;
        int32_t answer;
        platform::AlertKind shownKind;
        int32_t defaultButton;
        int32_t cancelButton;
        int32_t result;
    };
    const auto note = platform::AlertKind::kNote;
    const auto caution = platform::AlertKind::kCaution;
    // The default button is 1 when a first text is given, else 0. The cancel button is 3 when the
    // third text is "Cancel", else 2 when there is a second text, else 0. So "Yes", "No", "Cancel"
    // gives 3, but "Yes", "No", "Later" gives 2.
    const Case cases[] = {
        {UAlert::kNote, nullptr, nullptr, nullptr, 1, note, 0, 0, 1},
        {UAlert::kNote, "Fine", nullptr, nullptr, 1, note, 1, 0, 1},
        {UAlert::kCaution, "Replace", "Keep", nullptr, 2, caution, 1, 2, 2},
        {UAlert::kCaution, "Yes", "No", "Cancel", 3, caution, 1, 3, 3},
        {UAlert::kCaution, "Yes", "No", "Later", 3, caution, 1, 2, 3},
        {UAlert::kCaution, nullptr, "No", "Cancel", 2, caution, 0, 3, 2},
        {UAlert::kCaution, "Retry", "Stop", nullptr, 0, caution, 1, 2, 0},  // creation fails
    };
    for (const Case& c : cases)
    {
        scripted.item = c.answer;
        const int32_t result = c.kind == UAlert::kNote
                                   ? UAlert::showNoteAlert("The file is locked.", c.first, c.second, c.third)
                                   : UAlert::showCautionAlert("The file is locked.", c.first, c.second, c.third);
        EXPECT_EQ(result, c.result) << c.first << "/" << c.second << "/" << c.third;
        const Shown shown = scripted.shown().back();
        ASSERT_TRUE(shown.standard);
        EXPECT_EQ(shown.alert.kind, c.shownKind);
        EXPECT_EQ(shown.message, "The file is locked.");
        // EXPECT_EQ on char pointers compares addresses, so these three lines require that the
        // caller's own pointers reach the dialog, null included. The message above is compared by
        // its characters.
        EXPECT_EQ(shown.alert.defaultText, c.first);
        EXPECT_EQ(shown.alert.cancelText, c.second);
        EXPECT_EQ(shown.alert.otherText, c.third);
        EXPECT_EQ(shown.alert.defaultButton, c.defaultButton);
        EXPECT_EQ(shown.alert.cancelButton, c.cancelButton) << c.third;
        EXPECT_EQ(shown.alert.checkBoxResult, nullptr);
    }
    // Each call must have shown exactly one dialog, including the one that answered 0.
    EXPECT_EQ(scripted.shown().size(), std::size(cases));
}

TEST_F(Alerts, DontSaveCautionBecomesTheSaveChangesDialog)
{
    // The dialog's actions map to the positions of the caller's buttons: save 1, don't save 2,
    // cancel 3. No answer gives 0, like a standard alert that could not be created.
    const std::pair<platform::SaveChangesAction, int32_t> cases[] = {{platform::SaveChangesAction::kSave, 1},
                                                                     {platform::SaveChangesAction::kDontSave, 2},
                                                                     {platform::SaveChangesAction::kCancel, 3},
                                                                     {platform::SaveChangesAction::kNone, 0}};
    for (const auto& [action, result] : cases)
    {
        scripted.action = action;
        EXPECT_EQ(UAlert::showCautionAlert("Save changes to the preset?", "Save", "Don't Save", "Cancel"), result);
        const Shown shown = scripted.shown().back();
        EXPECT_FALSE(shown.standard);
        EXPECT_EQ(shown.message, "Save changes to the preset?");
        // Text events must be off while the dialog is up and on again once the call returns.
        EXPECT_FALSE(shell.textEventsDuringAlert);
        EXPECT_TRUE(shell.textEvents);
    }
    // Only a caution alert asks to save.
    scripted.item = 2;
    // The same two button texts in a note alert still lead to a standard alert, so the answer
    // comes from item and not from action.
    EXPECT_EQ(UAlert::showNoteAlert("Saved.", "Save", "Don't Save"), 2);
    EXPECT_TRUE(scripted.shown().back().standard);
}

TEST_F(Alerts, ButtonTextsAreComparedInTheUserInterfaceLanguage)
{
    German german;
    ULanguageInfo::setService(&german);
    scripted.item = 1;
    // The two dialogs are scripted to give different results, 2 from the save dialog and 1 from
    // the standard one, so the returned number alone shows which was used.
    scripted.action = platform::SaveChangesAction::kDontSave;
    EXPECT_EQ(UAlert::showCautionAlert("Sichern?", "Sichern", "Nicht sichern", "Abbrechen"), 2);
    EXPECT_FALSE(scripted.shown().back().standard);

    // With German in force the English texts are ordinary buttons: no save dialog appears, and
    // since "Cancel" is not recognised either, the cancel button falls back to the second one.
    EXPECT_EQ(UAlert::showCautionAlert("Save?", "Save", "Don't Save", "Cancel"), 1);
    EXPECT_TRUE(scripted.shown().back().standard);
    EXPECT_EQ(scripted.shown().back().alert.cancelButton, 2);

    // The third button matches the translation of "Cancel", so it becomes the cancel button again.
    UAlert::showCautionAlert("Weiter?", "Ja", "Nein", "Abbrechen");
    EXPECT_EQ(scripted.shown().back().alert.cancelButton, 3);
}

TEST_F(Alerts, CheckBoxStartsUntickedTakesTheAnswerAndSkipsTheSaveDialog)
{
    for (bool tick : {false, true})
    {
        scripted.tick = tick;
        scripted.item = 2;
        // Starts as true so that an unticked box on entry shows that the service cleared the flag,
        // and did not just find it false.
        bool flag = true;
        EXPECT_EQ(UAlert::showCautionAlert("Save?", "Save", "Don't Save", "Cancel", &flag), 2);
        const Shown shown = scripted.shown().back();
        // These texts would open the save dialog if no flag were passed; asking for a check box
        // selects the standard alert.
        ASSERT_TRUE(shown.standard);
        EXPECT_EQ(shown.alert.checkBoxResult, &flag);
        EXPECT_FALSE(shown.checkBoxOnEntry);
        EXPECT_EQ(flag, tick);
        // Idle processing is suspended while the alert is up and resumed afterwards.
        EXPECT_FALSE(shell.idleDuringAlert);
        EXPECT_TRUE(shell.idle);
    }
}

TEST_F(Alerts, ShellStateIsChangedForTheAlertAndRestored)
{
    shell.busy = true;
    UAlert::showNoteAlert("Done.");
    EXPECT_FALSE(shell.busyDuringAlert);
    EXPECT_FALSE(shell.textEventsDuringAlert);
    // The idle timer is retained once during the alert, and the count of 0 below shows that it was
    // released again.
    EXPECT_EQ(shell.retainsDuringAlert, 1);
    EXPECT_TRUE(shell.busy);
    EXPECT_TRUE(shell.textEvents);
    EXPECT_EQ(shell.idleTimerRetains, 0);

    // The second round starts without the busy cursor: restoring must bring back the earlier
    // state, not switch the cursor on regardless.
    shell.busy = false;
    UAlert::showCautionAlert("Save?", "Save", "Don't Save", "Cancel");
    EXPECT_FALSE(shell.busy);
}

TEST_F(Alerts, AttentionRequestOnlyWhenInTheBackground)
{
    // Requests are counted outside this fixture, so the checks compare with the count at the start
    // and not with 0.
    const int32_t before = platform::countAttentionRequests();
    UAlert::showNoteAlert("Frontmost.");
    EXPECT_EQ(shell.attentionDuringAlert, before);
    EXPECT_TRUE(shell.started.empty());

    // Pretends that another application is in front. The former state is kept and put back at the
    // end of the test.
    const bool wasFront = platform::setFrontProcess(false);
    UAlert::showCautionAlert("Behind.", "OK", "Cancel");
    EXPECT_EQ(shell.attentionDuringAlert, before + 1);
    ASSERT_EQ(shell.started.size(), 1u);
    // The attention request comes with a timer of 1000 milliseconds whose messages go to the
    // StopNotification object.
    EXPECT_EQ(shell.started[0].first, 1000);
    EXPECT_EQ(shell.started[0].second, &StopNotification::get());

    // A message of another name is answered with 0 and leaves the request standing.
    auto other = CmRef<FMessage>::adopt(new FMessage("Idle"));
    EXPECT_EQ(StopNotification::get().handleMessage(other.get()), 0);
    EXPECT_EQ(platform::countAttentionRequests(), before + 1);

    // A timer message carrying the id that startTimer gave out is handled: it withdraws the
    // request, which brings the count back to its start, and kills that timer.
    auto timer = CmRef<FMessage>::adopt(new FMessage("Timer"));
    timer->setInt("Timer", shell.nextTimer);
    EXPECT_EQ(StopNotification::get().handleMessage(timer.get()), 1);
    EXPECT_EQ(platform::countAttentionRequests(), before);
    EXPECT_EQ(shell.killed, std::vector<int32_t>{shell.nextTimer});
    platform::setFrontProcess(wasFront);
}

TEST_F(Alerts, WorkerAlertsRunOnTheGuiThreadAndGetTheirOwnAnswers)
{
    scripted.item = 2;
    // Asked directly on the GUI thread as the reference: a worker asking the same question must
    // get the same number.
    const int32_t onGui = UAlert::showCautionAlert("Overwrite?", "Yes", "No");

    // Answers are tied to messages because the order in which the workers' alerts arrive is not
    // fixed. The table is filled before the threads start, so they can read it without a lock.
    scripted.itemsByMessage = {{"a", 2}, {"b", 3}, {"Overwrite?", 2}};
    std::atomic<int> finished{0};
    // No scripted answer is -1, so a worker that got no result is noticed.
    int32_t same = -1;
    int32_t answerA = -1;
    int32_t answerB = -1;
    std::vector<std::thread> workers;
    workers.emplace_back(
        [&]
        {
            same = UAlert::showCautionAlert("Overwrite?", "Yes", "No");
            ++finished;
        });
    workers.emplace_back(
        [&]
        {
            answerA = UAlert::showCautionAlert("a", "Yes", "No", "Other");
            ++finished;
        });
    workers.emplace_back(
        [&]
        {
            answerB = UAlert::showCautionAlert("b", "Yes", "No", "Other");
            ++finished;
        });
    pumpWhile(workers, finished);
    EXPECT_EQ(same, onGui);
    EXPECT_EQ(answerA, 2);
    EXPECT_EQ(answerB, 3);
    for (const Shown& shown : scripted.shown())
        EXPECT_TRUE(shown.onGuiThread) << shown.message;
    // One alert from the GUI thread and three from the workers.
    EXPECT_EQ(scripted.shown().size(), 4u);
}

TEST_F(Alerts, WorkerNoteAlertHasNoCheckBox)
{
    scripted.tick = false;
    // The scripted tick is false, so a flag that is still true at the end was not handed to the
    // dialog.
    bool flag = true;
    std::atomic<int> finished{0};
    int32_t result = -1;
    std::vector<std::thread> workers;
    workers.emplace_back(
        [&]
        {
            result = UAlert::showNoteAlert("Imported.", "OK", nullptr, nullptr, &flag);
            ++finished;
        });
    pumpWhile(workers, finished);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(flag);
    // The note alert ran without a check box even though the worker passed a flag for one.
    EXPECT_EQ(scripted.shown().back().alert.checkBoxResult, nullptr);
}

TEST_F(Alerts, WithoutGuiLoopWorkerIsAnsweredAtOnceOnItsOwnThread)
{
    // Without a GUI loop there is nobody to take over an alert, so the worker has to show it
    // itself.
    shell.loop = false;
    int32_t caution = -1;
    int32_t note = -1;
    std::thread worker(
        [&]
        {
            caution = UAlert::showCautionAlert("Stop the copy?", "Stop", "Go on");
            note = UAlert::showNoteAlert("Copy finished.");
        });
    worker.join();  // nobody pumps: a hand-off would never return
    // Both answers are the responder's default item, 1.
    EXPECT_EQ(caution, 1);
    EXPECT_EQ(note, 1);
    // Both alerts were shown on the worker, where the shell's state is not recorded.
    for (const Shown& shown : scripted.shown())
        EXPECT_FALSE(shown.onGuiThread);
    EXPECT_TRUE(shell.started.empty());
}

TEST_F(Alerts, AlertObjectAnswersItsInterfacesAndReachesTheService)
{
    UAlertImp& imp = UAlertImp::get();
    const FUID other(1, 2, 3, 4);
    const std::pair<const FUID*, bool> cases[] = {{&FUnknown::iid, true}, {&IAlert::iid, true}, {&other, false}};
    for (const auto& [iid, offered] : cases)
    {
        // Starts as a non-null pointer so that the refused interface shows that the query sets the
        // result to null.
        void* face = &imp;
        EXPECT_EQ(imp.queryInterface(*iid, &face), offered ? kResultOk : kNoInterface);
        // The expected address is that of the IAlert part, for FUnknown as well as for IAlert.
        EXPECT_EQ(face, offered ? static_cast<void*>(static_cast<IAlert*>(&imp)) : nullptr);
    }
    EXPECT_EQ(IAlert::iid, FUID(0xc0fd6f81, 0x9ca111d5, 0xbecc00a0, 0xc9a636bc));
    // Both calls answer 1: the count reported for this shared object does not move with its
    // references.
    EXPECT_EQ(imp.addRef(), 1);
    EXPECT_EQ(imp.release(), 1);

    scripted.item = 3;
    bool flag = false;
    scripted.tick = true;
    EXPECT_EQ(imp.cautionAlert("Delete?", "Delete", "Keep", "Ask later", &flag), 3);
    EXPECT_EQ(scripted.shown().back().alert.kind, platform::AlertKind::kCaution);
    EXPECT_TRUE(flag);
    scripted.item = 1;
    // Called without a flag, so the dialog must get no check box.
    EXPECT_EQ(imp.noteAlert("Deleted.", nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(scripted.shown().back().alert.kind, platform::AlertKind::kNote);
    EXPECT_EQ(scripted.shown().back().alert.checkBoxResult, nullptr);
}

namespace
{

class SilentHook final : public FAlertHook
{
public:
    // 9 is not a button number, so this answer shows that the call ended in this hook and not in
    // the alert service.
    int32_t showCautionAlert(const char*, const char*, const char*, const char*, bool*) override { return 9; }
    void showNoteAlert(const char*, const char*, const char*, const char*) override {}
};

}  // namespace

TEST_F(Alerts, IoAlertHookShowsThroughTheServiceAndUninstallRestores)
{
    SilentHook silent;
    // The silent hook is in place before the initializer runs, so there is a known predecessor for
    // the terminator to bring back.
    FAlertHook* original = FAlertHook::setHook(&silent);
    startuptables::runInitializer("UAlertHook");
    scripted.item = 2;
    // The I/O layer's call now reaches the scripted dialog and returns its button number instead
    // of 9.
    EXPECT_EQ(FAlertHook::cautionAlert("Replace the attribute file?", "Replace", "Keep"), 2);
    EXPECT_EQ(scripted.shown().back().message, "Replace the attribute file?");
    FAlertHook::noteAlert("Archive damaged.");
    EXPECT_EQ(scripted.shown().back().alert.kind, platform::AlertKind::kNote);
    startuptables::runTerminator("UAlertHook");
    // The terminator must restore the hook that was there before and not merely clear it.
    EXPECT_EQ(FAlertHook::getHook(), &silent);
    EXPECT_EQ(FAlertHook::cautionAlert("Replace?", "Replace", "Keep"), 9);
    // silent is a local object, so the hook has to be replaced before the test returns.
    FAlertHook::setHook(original);
}

namespace
{

// Keeps the last value of each kind it was given; -1 marks a number that was not set. The same
// type serves as the progress value and as the text value of a hook.
class Recorder final : public IProgressValue
{
public:
    int32_t minimum = -1;
    int32_t maximum = -1;
    int32_t position = -1;
    std::string text;
    void setProgressMinimum(int32_t value) override { minimum = value; }
    void setProgressMaximum(int32_t value) override { maximum = value; }
    void setProgressPosition(int32_t value) override { position = value; }
    int32_t getProgressPosition() override { return position; }
    void setFromText(const char* value) override { text = value ? value : ""; }
};

std::unique_ptr<UProgressHook> makeIndeterminate(const char*, const char*, int32_t)
{
    auto hook = std::make_unique<UProgressHook>();
    // Makes hooks from this factory recognisable, because a plain hook reports false here.
    hook->setIndeterminate(true);
    return hook;
}

}  // namespace

TEST(ProgressDialogFactory, PlainHookUntilADialogFactoryIsRegistered)
{
    std::unique_ptr<UProgressHook> hook = UProgressDialogFactory::create("Copying", "Preparing", 0);
    ASSERT_TRUE(hook);
    Recorder progress;
    Recorder text;
    hook->setProgressValue(&progress);
    hook->setTextValue(&text);
    EXPECT_FALSE(hook->isCanceled());
    // A plain hook offers no flag to poll, which goes with isCanceled answering false.
    EXPECT_EQ(hook->getCancelFlag(), nullptr);
    EXPECT_EQ(hook->getScale(), 1);
    hook->begin();
    EXPECT_TRUE(hook->isActive());
    hook->setText("Copying samples");
    hook->setMaximum(10);
    hook->setProgress(4);
    // Advancing is relative to the last position: 4 + 3 gives the 7 checked below.
    hook->advance(3);
    hook->end();
    EXPECT_FALSE(hook->isActive());
    // The values are read after end, so they also show that ending leaves the last text, maximum
    // and position in place.
    EXPECT_EQ(text.text, "Copying samples");
    EXPECT_EQ(progress.maximum, 10);
    EXPECT_EQ(progress.position, 7);
    EXPECT_FALSE(hook->isIndeterminate());

    // setFactory answers the factory it replaces: null here, as none was registered before.
    EXPECT_EQ(UProgressDialogFactory::setFactory(&makeIndeterminate), nullptr);
    EXPECT_TRUE(UProgressDialogFactory::create("Scanning")->isIndeterminate());
    // Removing the factory checks the returned predecessor and leaves later tests with the plain
    // hook again.
    EXPECT_EQ(UProgressDialogFactory::setFactory(nullptr), &makeIndeterminate);
}
