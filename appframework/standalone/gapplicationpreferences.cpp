// The application's entries on the preference page and the one callback
// that keeps them in step with the application and the toolkit's settings.

#include <cmath>
#include <cstdint>

#include "appframework/preferences/gpreferencemanager.h"
#include "appframework/preferences/gpreferencevalue.h"
#include "appframework/standalone/gapplication.h"
#include "appframework/standalone/gmaxundovalue.h"
#include "appframework/standalone/gpreflink.h"
#include "base/object/cmcast.h"
#include "gui/controls/knobs/uknob.h"
#include "gui/controls/sliders/uslider.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/language/translatedformat.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/numbers/ufloatvalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/windows/uwindow.h"

namespace
{

// Literal keys are used with this group, while the titles shown to the user go through
// translatedFormat. The keys therefore stay the same in every language.
constexpr const char* kGroup = GApplication::kDefaultsGroup;
constexpr const char* kUsageProfilingPage = "https://www.morvalden.example/usage-profiling";
// Milliseconds the pointer must be dragged before a drag starts.
int32_t dragDelay = UCarbonEventHandler::kDefaultDragDelay;

// Without an event handler the number just stays in dragDelay. The page reads the delay back from
// that variable and not from the handler, so it still shows the chosen value.
void applyDragDelay()
{
    if (UCarbonEventHandler* handler = UCarbonEventHandler::get())
        handler->setDragDelay(dragDelay);
}

// Adds the entry under path; it is released when there is no manager.
void add(GPreferenceValue* item, const char** path, const char* sortKey)
{
    // A null key leaves the item's sort key as it was made.
    if (sortKey)
        item->setSortKey(sortKey);
    if (GPreferenceManager* manager = GPreferenceManager::get())
        manager->addPreference(item, path, nullptr);
    else
        item->release();
}

// Entries made here share one callback, so the tag is what tells them apart: a new tag needs its
// own case in preferenceChanged, or changing the entry has no effect. Check boxes and the push
// button pass a null value; menus and number boxes bring a value that holds their texts or range.
GPreferenceValue* entry(int32_t type, const char* title, int32_t tag, UValue* value)
{
    return new GPreferenceValue(type, translatedFormat(title), &GApplication::preferenceChanged, tag, value);
}

// The texts are added in the order given. preferenceChanged hands a menu's number on without
// mapping it, so the order of the texts and the numbers the setters expect must stay in step.
UStringListValue* choices(std::initializer_list<const char*> texts)
{
    auto* value = new UStringListValue;
    for (const char* text : texts)
        value->addString(translatedFormat(text));
    return value;
}

}  // namespace

void GApplication::registerPreferences(int32_t flags)
{
    // Tested before anything is allocated or changed: without a manager no entry is built and the
    // drag delay keeps its current value.
    if (!GPreferenceManager::get())
        return;
    // A path names the nested groups from the outside in and ends with a null pointer, which is
    // the only mark of its length. The knob and slider modes go two levels deep, to Controls
    // inside Editing.
    const char* general[] = {translatedFormat("General"), nullptr};
    const char* controls[] = {translatedFormat("Editing"), translatedFormat("Controls"), nullptr};
    const char* editing[] = {translatedFormat("Editing"), nullptr};

    if (flags & kKnobModePreference)
    {
        GPreferenceValue* item = entry(GPreferenceValue::kOptionMenu, "Knob Mode", kKnobModeTag,
                                       choices({"Circular", "Relative Circular", "Linear"}));
        item->setDefaultsLocation(kGroup, "Knob Mode");
        add(item, controls, "z Controls");
    }
    if (flags & kSliderModePreference)
    {
        GPreferenceValue* item = entry(GPreferenceValue::kOptionMenu, "Slider Mode", kSliderModeTag,
                                       choices({"Jump", "Touch", "Ramp", "Relative"}));
        item->setDefaultsLocation(kGroup, "Slider Mode");
        add(item, controls, "z Controls");
    }
    if (flags & kShowTipsPreference)
    {
        GPreferenceValue* item = entry(GPreferenceValue::kCheckBox, "Show Tips", kShowTipsTag, nullptr);
        item->setDefaultsLocation(kGroup, "Show Tips");
        add(item, general, nullptr);
    }
    if (flags & kDragDelayPreference)
    {
        // The default is set and applied before the entry is added, so a delay that reaches the
        // callback from then on is not overwritten by it. Registering again also starts from the
        // default.
        dragDelay = UCarbonEventHandler::kDefaultDragDelay;
        applyDragDelay();
        GPreferenceValue* item = entry(GPreferenceValue::kValueBox, "Drag Delay", kDragDelayTag, new UIntValue(0, 500));
        item->setUnitText("ms");
        item->setDefaultsLocation(kGroup, "Drag Delay");
        add(item, editing, nullptr);
    }
    // One set bit out of the mask is enough. The mask for live resizing below has the extra bit
    // 0x2, so flags of 0x2 alone bring that entry but not this one.
    if (flags & 0x3F1)
    {
        GPreferenceValue* item =
            entry(GPreferenceValue::kCheckBox, "Use File Extension in File Dialog", kFileExtensionTag, nullptr);
        item->setDefaultsLocation(kGroup, "FileSelector Extension");
        add(item, general, nullptr);
    }
    if (flags & 0x3F3)
    {
        GPreferenceValue* item = entry(GPreferenceValue::kCheckBox, "Live Window Resize", kLiveResizeTag, nullptr);
        item->setDefaultsLocation(kGroup, "Window Live Resize");
        add(item, general, nullptr);
    }
    if (flags & kMaximumUndoPreference)
    {
        // The top of the range, 100000, stands for unlimited undo and is not a real count;
        // preferenceChanged translates it to and from -1.
        GPreferenceValue* item =
            entry(GPreferenceValue::kValueBox, "Maximum Undo", kMaximumUndoTag, new GMaxUndoValue(1, 100000));
        item->setDefaultsLocation(kGroup, "Maximum Undo");
        add(item, general, nullptr);
    }
    if (flags & kAutoSavePreference)
    {
        GPreferenceValue* onOff = entry(GPreferenceValue::kCheckBox, "Auto Save", kAutoSaveTag, nullptr);
        onOff->setPresetKey("GApplication - AutosaveOnOff");
        add(onOff, general, "autoSave");

        // The box works in minutes, the application in milliseconds: 0.5 to 60 minutes become
        // 30000 to 3600000, which fits an int32_t.
        auto* minutes = new UFloatValue(0.5f, 60.0f);
        minutes->setPrecision(1);
        GPreferenceValue* interval =
            entry(GPreferenceValue::kValueBox, "Auto Save Interval", kAutoSaveIntervalTag, minutes);
        interval->setUnitText("min");
        interval->setPresetKey("GApplication - AutosaveInterval");
        add(interval, general, "autoSave");

        // Nested on purpose of use: the backup flag without the auto-save flag adds no entry for
        // backup files.
        if (flags & kBackupFilesPreference)
        {
            GPreferenceValue* files =
                entry(GPreferenceValue::kValueBox, "Maximum Backup Files", kBackupFilesTag, new UIntValue(1, 25));
            files->setPresetKey("GApplication - AutosaveVersions");
            add(files, general, "autoSave");
        }
    }
    if (flags & kStartupPreference)
    {
        GApplication* application = getCurrent();
        // Outside stand-alone mode, or with no application, the list starts with "Do Nothing",
        // which moves the other texts down one place: "Open Last Project" is first in one list and
        // second in the other.
        UStringListValue* list =
            application && application->isStandAlone()
                ? choices({"Open Last Project", "Open 'Default' Template", "Show Open Dialog", "Show Template Dialog",
                           "Show Open Options Dialog"})
                : choices({"Do Nothing", "Open Last Project", "Open 'Default' Template", "Show Open Dialog",
                           "Show Template Dialog", "Show Open Options Dialog"});
        GPreferenceValue* item = entry(GPreferenceValue::kOptionMenu, "On Startup", kStartupActionTag, list);
        item->setPresetKey("GApplication - StartupAction");
        add(item, general, nullptr);
    }
    if (flags & kUsageProfilePreference)
    {
        GPreferenceValue* profiling = entry(GPreferenceValue::kCheckBox, "Usage Profile", kUsageProfileTag, nullptr);
        profiling->setDefaultsLocation(kGroup, "Usage Profile");
        add(profiling, general, nullptr);
        // The button gets no defaults location or preset key, as it starts an action and has no
        // state to keep.
        add(entry(GPreferenceValue::kPushButton, "Send Usage Profile to Morvalden", kSendUsageProfileTag, nullptr),
            general, nullptr);
        // The link does not go through add; it is created only once a manager is there to take it,
        // so there is nothing to release otherwise.
        if (GPreferenceManager* manager = GPreferenceManager::get())
            manager->addPreference(new GPrefLink(translatedFormat("Usage Profiling Info"), kUsageProfilingPage),
                                   general, nullptr);
    }
}

// Works in both directions: a nonzero direction carries the value into the setting, zero fills the
// value from the setting. A new case must handle both, or the page shows a stale number.
void GApplication::preferenceChanged(UValue* value, int32_t direction)
{
    if (!value)
        return;
    const bool apply = direction != 0;
    // Either pointer may be null. Cases that depend on one then leave both the setting and the
    // value alone.
    GApplication* application = getCurrent();
    UController* controller = UController::get();
    switch (value->getTag())
    {
        case kShowTipsTag:
            if (controller)
            {
                if (apply)
                    controller->setToolTipsEnabled(value->getValue() != 0);
                else
                    value->setValue(controller->areToolTipsEnabled() ? 1 : 0);
            }
            break;
        case kMaximumUndoTag:
            // The maximum is compared through getMax, so the range can change without touching
            // this case. With the registered range, 100000 is applied as -1 and 99999 as 99999;
            // reading -1 gives 100000 again.
            if (apply)
                setMaximumUndo(value->getValue() == value->getMax() ? -1 : value->getValue());
            else
                value->setValue(getMaximumUndo() == -1 ? value->getMax() : getMaximumUndo());
            break;
        case kAutoSaveTag:
            if (application)
            {
                if (apply)
                    application->setAutoSave(value->getValue() != 0);
                else
                    value->setValue(application->isAutoSaveOn() ? 1 : 0);
            }
            break;
        case kAutoSaveIntervalTag:
            // The cast guards the float calls: a value of another class under this tag is ignored.
            if (application && cmCast<UFloatValue>(value))
            {
                // Rounding matters because the float may lie just below the decimal shown: 2.3
                // minutes comes to about 137999.997 and must give 138000 milliseconds, where plain
                // truncation would give 137999.
                if (apply)
                    application->setAutoSaveInterval(
                        static_cast<int32_t>(std::lround(value->getFloatValue() * 60000.0)));
                else
                    value->setFloatValue(static_cast<float>(application->getAutoSaveInterval()) / 60000.0f, false);
            }
            break;
        case kBackupFilesTag:
            if (application)
            {
                if (apply)
                    application->setAutoSaveFiles(value->getValue());
                else
                    value->setValue(application->getAutoSaveFiles());
            }
            break;
        case kStartupActionTag:
            if (application)
            {
                if (apply)
                    application->setStartupAction(value->getValue());
                else
                    value->setValue(application->getStartupAction());
            }
            break;
        case kKnobModeTag:
            // The mode goes to the knob class and, if there is one, to the application as well.
            // Reading takes it from the knob class, so that works without an application.
            if (apply)
            {
                UKnob::setKnobMode(static_cast<int16_t>(value->getValue()));
                if (application)
                    application->setKnobMode(static_cast<int16_t>(value->getValue()));
            }
            else
                value->setValue(UKnob::getKnobMode());
            break;
        case kDragDelayTag:
            if (apply)
            {
                // The variable is stored first because applyDragDelay takes its number from there.
                dragDelay = value->getValue();
                applyDragDelay();
            }
            else
                value->setValue(dragDelay);
            break;
        case kSliderModeTag:
            if (apply)
                USlider::setSliderMode(static_cast<int16_t>(value->getValue()));
            else
                value->setValue(USlider::getSliderMode());
            break;
        case kFileExtensionTag:
            // The check box shows extensions; the selector's flag hides them.
            if (apply)
                UFileSelector::setSaveExtensionsHidden(value->getValue() == 0);
            else
                value->setValue(UFileSelector::areSaveExtensionsHidden() ? 0 : 1);
            break;
        case kUsageProfileTag:
            if (application)
            {
                if (apply)
                    application->setUsageProfiling(value->getValue() != 0);
                else
                    value->setValue(application->isUsageProfiling() ? 1 : 0);
            }
            break;
        case kLiveResizeTag:
            if (apply)
                UWindow::setLiveResize(value->getValue() != 0);
            else
                value->setValue(UWindow::getLiveResize() ? 1 : 0);
            break;
        case kSendUsageProfileTag:
            // Only a press sends the profile; filling the page with direction 0 must not.
            if (apply && application)
                application->sendUsageProfile();
            // Runs in both directions, so the button's value is back at 0 after a press and is not
            // left set.
            value->setValue(0);
            break;
        default:
            break;
    }
}
