// VexoraEditor's program and zone menus, the user's favourite names, and
// its playing surfaces: the on-screen keyboard's requests (root key, key
// menu, selection by key, wheel), the keys and labels painted on it, the
// keys learnt from a MIDI keyboard on the idle pass, zone splitting and the
// trackball's bend and modulation.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/main/vexoraeditor.h"
#include "engine/categories/patchcategorynames.h"
#include "engine/programs/vstsamplerchannel.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/uwindow.h"
#include "io/settings/defaults/fdefaultpool.h"
#include <algorithm>
#include <cmath>
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/controls/ctrackball.h"
#include "editor/keyboard/keyboardview.h"
#include "editor/pages/vskeyzonespage.h"
#include "editor/params/vstsamplerparameter.h"
#include "editor/startup/vexoratext.h"
#include "editor/values/vskeyvalue.h"
#include "engine/zones/vstsampleparameters.h"
#include "gui/controls/ucontrol.h"
#include "gui/values/uvalue.h"
#include "plugin/util/notenames.h"
#include "plugin/util/numericroutines.h"

namespace
{

// Slots run from 0 to 127. The slot number is also the menu tag, so the list must cover each slot,
// including those without a program.
constexpr int32_t kVexoraProgramSlots = 128;
// The favourite names' table holds this many bytes of text.
constexpr size_t kVexoraFavouriteNameBytes = 127;
// Menu values below 2 are not favourites. Value 2 is the first favourite, which makes it slot 0 of
// the name table.
constexpr int32_t kVexoraFavouriteFirstValue = 2;

// text cut to at most limit bytes without splitting a UTF-8 character.
std::string vexoraCutAtCharacter(const std::string& text, size_t limit)
{
    // A text of exactly limit bytes still fits and is returned whole, so text[end] below refers to
    // a byte that exists.
    if (text.size() <= limit)
        return text;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back until it stands on a
    // first byte. With a limit of 127 and a three-byte character at bytes 126 to 128, byte 127 is
    // a continuation; end drops to 126 and the character is left out entirely.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

}  // namespace

// Fills the menu with one line per slot and returns the slot of the current program, or -1 if
// there is none to check. The tag equals the slot, which is what lets showProgramList turn the
// chosen tag straight back into a program.
int32_t VexoraEditor::buildProgramMenu(UMenu* menu)
{
    if (!menu || !sampler)
        return -1;
    VstSamplerVoices* voices = sampler->getVoices();
    VstSamplerChannel* first = voices ? voices->getChannel() : nullptr;
    const int32_t firstSlot = sampler->getChannelProgram(0);
    VstSamplerPatch* current = sampler->getCurrentPatch();
    int32_t check = -1;
    for (int32_t slot = 0; slot < kVexoraProgramSlots; ++slot)
    {
        VstSamplerPatch* program = sampler->getProgramPatch(slot);
        char name[256] = {};
        if (program)
            program->getName(name);
        // Ends the text inside the buffer whatever getName wrote. With at most 255 bytes of name,
        // the number and the channel suffix still fit into the 300 bytes of text.
        name[sizeof name - 1] = 0;
        const int32_t number = slot + 1;
        const char* zero = number <= 9 ? "0" : "";
        char text[300];
        // The slot played by the first channel also shows that channel's MIDI number, counted from
        // 1 for the user. Slot 4 on channel 0 thus reads "05. Name [1]", while a slot without a
        // program shows its number and an empty name.
        if (slot == firstSlot && first && first->midiChannel >= 0)
            std::snprintf(text, sizeof text, "%s%d. %s [%d]", zero, number, name, first->midiChannel + 1);
        else
            std::snprintf(text, sizeof text, "%s%d. %s", zero, number, name);
        menu->addCommandItem(text, slot);
        // If the same program sits in several slots, the lowest slot is kept, because check is set
        // once.
        if (check < 0 && program && program == current)
            check = slot;
    }
    return check;
}

// Builds the sub-folders first and then the folder's own zones, numbering all zones of the tree
// with the shared counter running. A folder with one sub-folder of 2 zones and 3 zones of its own
// gives the tags 0 and 1, then 2, 3 and 4. Returns the selected zone's tag or -1. The caller
// starts running at 0, and the order must match that of getSampleInTree, which turns the tag back
// into a zone.
int32_t VexoraEditor::buildSampleMenu(VstSamplerPatch* folder, UMenu* menu, VstSample* selected, int32_t& running)
{
    int32_t result = -1;
    if (!folder || !menu)
        return result;
    for (int32_t k = 0; k < folder->getChildCount(); ++k)
    {
        VstSamplerPatch* child = folder->getChild(k);
        if (!child)
            continue;
        char name[256] = {};
        child->getName(name);
        name[sizeof name - 1] = 0;
        CmRef<UMenu> sub = CmRef<UMenu>::adopt(new UMenu(name));
        const int32_t found = buildSampleMenu(child, sub.get(), selected, running);
        if (found >= 0)
            result = found;
        // The menu takes over the reference of an item it appends.
        if (menu->appendItem(sub.get()))
            (void)sub.detach();
    }
    for (int32_t k = 0; k < folder->getSampleCount(); ++k)
    {
        VstSample* zone = folder->getSample(k);
        char name[256] = {};
        if (zone)
            zone->getName(name);
        name[sizeof name - 1] = 0;
        char text[300];
        // The visible number starts again at 1 in each folder, unlike the tag, which goes on
        // counting through the tree.
        std::snprintf(text, sizeof text, "%d. %s", k + 1, name);
        UCommandMenuItem* item = menu->addCommandItem(text, running);
        if (result < 0 && zone && zone == selected)
        {
            if (item)
                item->setChecked(true);
            result = running;
        }
        // Advances even for a null zone, so that the tags after a gap stay in step with the
        // positions in the folder.
        ++running;
    }
    return result;
}

// Returns false only when no menu could be shown; closing the menu without a choice also counts as
// handled and gives true. The current program's slot is passed both as the item to check and as
// the one to reveal.
bool VexoraEditor::showProgramList()
{
    UWindow* window = getWindowView();
    if (!window || !sampler)
        return false;
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("programs"));
    const int32_t check = buildProgramMenu(menu.get());
    FTypes::Point where;
    window->getMousePosition(where);
    int32_t tag = -1;
    const int32_t chosen = menu->popup(where, check, &tag, check);
    if (UController* controller = UController::get())
        controller->flushEvents();
    // Both values are needed: chosen tells whether something was picked at all, and tag says which
    // slot. The -1 put into tag beforehand keeps an untouched value from being read as slot 0.
    if (chosen >= 0 && tag >= 0)
        sampler->setCurrentProgramPatch(sampler->getProgramPatch(tag));
    return true;
}

bool VexoraEditor::showSampleList()
{
    UWindow* window = getWindowView();
    VstSamplerPatch* program = sampler ? sampler->getCurrentPatch() : nullptr;
    if (!window || !program)
        return false;
    // The earlier busy state is saved and put back at the end, so a caller that was already busy
    // remains so. The checks that return early come before this line; a return added after it
    // would have to restore the state.
    const bool wasBusy = setBusy(true);
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("zones"));
    int32_t running = 0;
    const int32_t reveal = buildSampleMenu(program, menu.get(), sampler->getSelectedSample(), running);
    FTypes::Point where;
    window->getMousePosition(where);
    int32_t tag = -1;
    // No item is passed to be checked, because buildSampleMenu has already marked the selected
    // zone inside its sub-menu. The tag is passed just to reveal it.
    const int32_t chosen = menu->popup(where, -1, &tag, reveal);
    if (UController* controller = UController::get())
        controller->flushEvents();
    if (chosen >= 0 && tag >= 0)
    {
        int32_t index = tag;
        if (VstSample* zone = program->getSampleInTree(index))
            sampler->setSelectedSample(zone);
    }
    setBusy(wasBusy);
    return true;
}

// Trims the text, cuts it to the table's size and stores it twice: in the editor's name table and
// in the user's defaults. Value 2 goes to slot 0 and to the key "Fav1", so the slot counts from 0
// and the key from 1.
void VexoraEditor::storeFavouriteName(int32_t value, const char* text)
{
    std::string name = text ? text : "";
    const size_t begin = name.find_first_not_of(" \t\r\n");
    const size_t end = name.find_last_not_of(" \t\r\n");
    // A text of nothing but blanks has no first character to find and becomes an empty name.
    // Without this test, substr would be called with npos and throw.
    name = begin == std::string::npos ? std::string() : name.substr(begin, end - begin + 1);
    name = vexoraCutAtCharacter(name, kVexoraFavouriteNameBytes);
    // The table ignores a slot above 4; the defaults still keep the name.
    setUserSubCategoryName(value - kVexoraFavouriteFirstValue, name.c_str());
    if (FDefaultPool* pool = FDefaultPool::get())
    {
        char key[32];
        std::snprintf(key, sizeof key, "Fav%d", value - 1);
        pool->setString("Favorites", key, name.c_str());
    }
}

namespace
{

// Size of the mark arrays and end of the key loops: MIDI keys are 0 to 127.
constexpr int32_t kKeyboardKeyCount = 128;
// The proxies of the zone's key range and root key, and of its velocity
// range, whose fields learn a played key or velocity.
constexpr int32_t kLearnLowKeyTag = zoneparam::kHostIndexOffset + zoneparam::kNoteLow;
// Each tag is the zone parameter's number moved up by kHostIndexOffset. applyPlayedKeys compares a
// control's tag with these to decide whether the field takes a key or a velocity.
constexpr int32_t kLearnHighKeyTag = zoneparam::kHostIndexOffset + zoneparam::kNoteHigh;
constexpr int32_t kLearnRootKeyTag = zoneparam::kHostIndexOffset + zoneparam::kRootKey;
constexpr int32_t kLearnLowVelocityTag = zoneparam::kHostIndexOffset + zoneparam::kVelocityLow;
constexpr int32_t kLearnHighVelocityTag = zoneparam::kHostIndexOffset + zoneparam::kVelocityHigh;
// 2 to the power of 14, less 1: the largest value a 14-bit pitch bend can hold.
constexpr int32_t kHighestBend = 16383;

// Reads the zone's own selection flag. Many zones can carry it at once, in contrast to the single
// zone that getSelectedSample returns.
bool keyboardZoneSelected(const VstSample* zone)
{
    return (zone->zoneFlags & VstSampleParameters::kSelected) != 0;
}

// The value of the control clicked last, when it is one with a value.
UControl* keyboardCaptureControl()
{
    // kNoFocus is a marker and not a real view, so it must be ruled out before the cast looks at
    // the object. A control without a value gives null too, which lets the caller use getValue()
    // of a returned control without another test.
    UController* controller = UController::get();
    UView* view = controller ? controller->getCaptureView() : nullptr;
    auto* control = view && view != UController::kNoFocus ? cmCast<UControl>(view) : nullptr;
    return control && control->getValue() ? control : nullptr;
}

}  // namespace

// ----- IKeyboardPlayer ---------------------------------------------------------------------

void VexoraEditor::setRootKey(int32_t key)
{
    // Works on the key zones page alone and does nothing elsewhere. The snapshot has to come
    // before the change, as it records the program to which Undo returns.
    VstSamplerPatch* program = sampler ? sampler->getCurrentPatch() : nullptr;
    if (!program || currentPage != kKeyzonesPage)
        return;
    sampler->takeUndoSnapshot(program);
    program->setSelectedRootKey(key);
    update(kSelectedZoneChanged);
}

// Fills zones with what sounds at the key and adds one line for each, tagged with its index plus
// 1, because tag 0 belongs to the separators and the information line. The returned count tells
// showKeyMenu how many entries of the array are valid. With no program or no array it is 0, and
// the menu holds the information line alone.
int32_t VexoraEditor::buildKeyMenu(UMenu* menu, int32_t key, int32_t velocity, VstSample** zones)
{
    if (!menu)
        return 0;
    int32_t count = 0;
    if (VstSamplerPatch* program = sampler ? sampler->getCurrentPatch() : nullptr)
        if (zones)
            program->findSamplesAtKey(key, count, zones, kKeyMenuZones, true);
    for (int32_t i = 0; i < count; ++i)
    {
        VstSample* zone = zones[i];
        VstSamplerPatch* folder = zone->getOwnerPatch();
        char text[300];
        int32_t length = 0;
        // A zone lying directly in a program is listed by its name; one in a sub-folder gets the
        // folder's name in front, as in "Strings => Violin".
        if (!folder || folder->getProgram() == folder)
            length = std::snprintf(text, sizeof text, "%s", zone->name());
        else
            length = std::snprintf(text, sizeof text, "%s => %s", folder->getNameText(), zone->name());
        // snprintf returns the length the text would have had, which may exceed the buffer.
        // Clamping to 299 keeps text + length inside the array and leaves at least one byte for
        // the next call; without it the remaining size would wrap round to a huge number.
        length = std::clamp(length, 0, int32_t(sizeof text) - 1);
        // The first condition driven by a key switch is printed and the loop ends there. Its
        // stored low value lies between 0 and 1 and is scaled to a key from 0 to 127 before being
        // named.
        for (int32_t k = 0; k < VstSampleParameters::kConditionCount; ++k)
        {
            if (zone->conditionSource[k] != VstSampleParameters::kConditionKeySwitch)
                continue;
            char note[16] = {};
            formatNoteName(normalizedToRange(zone->conditionLow[k], 0, 127), note);
            length += std::snprintf(text + length, sizeof text - size_t(length), " (KS=%s)", note);
            length = std::clamp(length, 0, int32_t(sizeof text) - 1);
            break;
        }
        std::snprintf(text + length, sizeof text - size_t(length), " [%d - %d]", zone->lowVelocity, zone->highVelocity);
        if (UCommandMenuItem* item = menu->addCommandItem(text, i + 1))
            item->setChecked(keyboardZoneSelected(zone));
    }
    if (count > 0)
    {
        menu->addCommandItem("~-~", 0);
        menu->addCommandItem(VexoraText::text(VexoraText::indexOf("Clear Key")), kClearKeyTag);
        menu->addCommandItem("~-~", 0);
    }
    char note[16] = {};
    formatNoteName(key, note);
    char information[64];
    std::snprintf(information, sizeof information, "Key: %s (%d), Vel.:%d", note, key, velocity);
    menu->addCommandItem(information, 0);
    return count;
}

// Pops up the menu for a key and carries out the choice itself, by tag and not by command. A tag
// from 1 to count selects that zone alone; the clear tag removes all listed zones. Returns true on
// each path, including when the menu is closed without a choice.
bool VexoraEditor::showKeyMenu(const FTypes::Point& where, int32_t key, int32_t velocity)
{
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("key"));
    VstSample* zones[kKeyMenuZones] = {};
    const int32_t count = buildKeyMenu(menu.get(), key, velocity, zones);
    // The keyboard reports where in its parent's coordinates.
    FTypes::Point screen = where;
    UView* parent = getKeyboardView() ? getKeyboardView()->getParent() : nullptr;
    if (parent)
        parent->localToScreen(screen);
    contextMenuOpen = true;
    int32_t tag = 0;
    const int32_t chosen = menu->popup(screen, -1, &tag);
    contextMenuOpen = false;
    VstSamplerPatch* program = sampler ? sampler->getCurrentPatch() : nullptr;
    if (chosen < 0 || !program)
        return true;
    if (tag >= 1 && tag <= count)
    {
        EditorBusyScope busyScope(this);
        program->deselectAllSamples();
        // The old selection has been dropped, so this zone ends up as the sole selected one. The
        // second call then makes it the sampler's current sample, which is a separate state from
        // the selection flag. The tag starts at 1, hence the index tag - 1.
        sampler->setSampleSelected(zones[tag - 1], true, true);
        sampler->setSelectedSample(zones[tag - 1]);
    }
    else if (tag == kClearKeyTag && count > 0)
    {
        EditorBusyScope busyScope(this);
        // The order matters: removeSelected works on the selection, so zones selected earlier must
        // first be dropped or they would be deleted too. The snapshot is taken before the key's
        // zones are marked and removed.
        program->deselectAllSamples();
        sampler->takeUndoSnapshot(program);
        for (int32_t i = 0; i < count; ++i)
            sampler->setSampleSelected(zones[i], true, false);
        program->removeSelected(true);
        update(kCurrentProgramChanged);
    }
    return true;
}

// A negative key stands for the whole program, which is selected or deselected according to
// select. For a real key, extend keeps the present selection and adds to it or takes from it. The
// rectangle spans the velocities 0 to 127, so zones of all layers at the key are included.
bool VexoraEditor::selectKey(int32_t key, bool extend, bool select)
{
    if (!sampler)
        return false;
    VstSamplerPatch* program = sampler->getCurrentPatch();
    if (!program)
        return true;
    EditorBusyScope busyScope(this);
    if (key < 0)
    {
        if (select)
            program->selectAllSamples();
        else
            program->deselectAll();
    }
    else
    {
        if (!extend)
            program->deselectAll();
        program->selectSamplesInRect(key, key + 1, 0, 127, select);
        int32_t count = 0;
        VstSample* first = program->findSamplesAtKey(key, count, nullptr, 0, true);
        // With select false the zone found may have just lost its flag; it must not become the
        // current sample then, so the flag is checked afresh.
        if (first && keyboardZoneSelected(first))
            sampler->setSelectedSample(first);
    }
    changed(kCurrentProgramChanged);
    return true;
}

// Returns true when the page has used the wheel movement, and false when another page is open, the
// page does not exist or it declines.
bool VexoraEditor::wheel(const FTypes::Point& where, float distance)
{
    if (currentPage != kKeyzonesPage)
        return false;
    VsKeyZonesPage* page = keyZonesPageOf(subControllers.getSubController("keyzones"));
    return page && page->handleWheel(where, distance);
}

// ----- what the keyboard shows -----------------------------------------------------------------

void VexoraEditor::refreshKeyboardMarks(bool labels)
{
    KeyboardView* keyboard = getKeyboardView();
    if (!keyboard)
        return;
    VstSamplerPatch* program = sampler ? sampler->getCurrentPatch() : nullptr;
    if (labels)
    {
        keyboard->clearKeyMarks();
        if (!program)
            return;
        uint8_t noteTriggers[kKeyboardKeyCount] = {};
        uint8_t heldKeys[kKeyboardKeyCount] = {};
        program->markKeySwitchKeys(noteTriggers);
        program->markKeyboardRangeKeys(heldKeys);
        // The sign keeps the two kinds of mark apart, and each kind has its own count in key
        // order. Note triggers on keys 24 and 26 and a held key on 36 produce the marks 1, 2 and
        // -1.
        int32_t positive = 0;
        int32_t negative = 0;
        for (int32_t key = 0; key < kKeyboardKeyCount; ++key)
        {
            if (noteTriggers[key])
                keyboard->setKeyMark(key, ++positive);
            if (heldKeys[key])
                keyboard->setKeyMark(key, -(++negative));
        }
        return;
    }
    if (showSampleRange)
    {
        keyboard->clearKeyGroups();
        keyboard->markDirty(true);
        if (program)
            for (int32_t key = 0; key < kKeyboardKeyCount; ++key)
            {
                int32_t count = 0;
                if (program->findSamplesAtKey(key, count, nullptr, 0, true))
                    keyboard->setKeyGroup(key, 1);
            }
    }
    keyboard->clearPlayingNotes();
}

void VexoraEditor::setShowSampleRange(bool show)
{
    showSampleRange = show;
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->setInt("General", "Show Samples Range on Keyboard", show ? 1 : 0);
    if (KeyboardView* keyboard = getKeyboardView())
    {
        // Cleared here as well, because refreshKeyboardMarks leaves the groups alone when the
        // range is switched off; without this the old colours would stay on the keys.
        keyboard->clearKeyGroups();
        keyboard->markDirty(true);
    }
    refreshKeyboardMarks(false);
}

// The setting goes to the defaults even if the page has not been created, in which case just the
// live update is skipped.
void VexoraEditor::setPatternFill(bool on)
{
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->setInt("keyzone", "PatternFill", on ? 1 : 0);
    if (VsKeyZonesPage* page = keyZonesPageOf(subControllers.getSubController("keyzones")))
        page->setPatternFill(on);
}

bool VexoraEditor::getPatternFill() const
{
    // Starts at 1, so pattern fill counts as on when there is no pool to ask.
    int32_t fill = 1;
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->getInt("keyzone", "PatternFill", &fill);
    return fill > 0;
}

// ----- keys from a MIDI keyboard ---------------------------------------------------------------

void VexoraEditor::applyPlayedKeys()
{
    // drainNotifications took the last note over with an exchange: what
    // arrives from here on waits for the next pass.
    const int32_t key = getLastKey();
    // Key and velocity are judged separately below; one of them being negative does not stop the
    // other from being used.
    const int32_t velocity = getLastVelocity();
    if (key < 0 && velocity < 0)
        return;
    UControl* control = keyboardCaptureControl();
    UValue* value = control ? control->getValue() : nullptr;
    auto* parameter = value ? cmCast<VstSamplerParameter>(value) : nullptr;
    // Stays -1 for a value that is not a sampler parameter. A tag matching one of the learn tags
    // therefore proves that value and control are both non-null, which the velocity branch relies
    // on.
    const int32_t tag = parameter ? value->getTag() : -1;
    bool keyUsed = false;
    if (key >= 0 && value)
    {
        // A key value takes the key number itself, whereas a zone parameter expects 0 to 1: key
        // 127 becomes 1.0 and key 60 about 0.472.
        if (cmCast<VsKeyValue>(value))
        {
            value->setValueAndNotify(key);
            keyUsed = true;
        }
        else if (tag == kLearnLowKeyTag || tag == kLearnHighKeyTag || tag == kLearnRootKeyTag)
        {
            value->setNormalized(float(key) / 127.0f);
            keyUsed = true;
        }
        if (keyUsed)
            control->onLostFocus();
    }
    // A key that went into a field is not used a second time to change the selection, which would
    // move the edit to other zones while the user is setting a range.
    if (key >= 0 && !keyUsed && sampler && (sampler->getOptionBits() & VstSampler::kOptionKeyActivatesSample) != 0)
        selectZonesAtKey(sampler->getCurrentPatch());
    if (velocity >= 0 && (tag == kLearnLowVelocityTag || tag == kLearnHighVelocityTag))
    {
        value->setNormalized(float(velocity) / 127.0f);
        control->onLostFocus();
    }
    // Must come last, because selectZonesAtKey reads the last key, velocity and channel again for
    // itself.
    clearLastNote();
}

VstSample* VexoraEditor::selectZonesAtKey(VstSamplerPatch* folder)
{
    if (!folder || !sampler)
        return nullptr;
    // A note from a known channel counts only if that channel plays the program this folder
    // belongs to. A negative channel skips the test.
    const int32_t channel = getLastChannel();
    if (channel >= 0 && folder->getProgram() != sampler->getProgramPatch(sampler->getChannelProgram(channel)))
        return nullptr;
    // Each level of the recursion restores the state it found, so inner calls leave the editor
    // busy and the outermost one ends it.
    const bool wasBusy = setBusy(true);
    // Done before the sub-folders are visited, so that it cannot undo the selections they make.
    folder->deselectAll();
    VstSample* result = nullptr;
    for (int32_t k = 0; k < folder->getChildCount(); ++k)
        if (VstSamplerPatch* child = folder->getChild(k))
            result = selectZonesAtKey(child);
    // Hiding affects the folder's own zones; its sub-folders have already been searched above.
    if (!folder->isHidden())
    {
        const int32_t key = getLastKey();
        const int32_t velocity = getLastVelocity();
        for (int32_t k = 0; k < folder->getSampleCount(); ++k)
        {
            VstSample* zone = folder->getSample(k);
            // Both ends of each range belong to the zone, so one spanning 60 to 60 still answers
            // to key 60. Muted zones are passed over.
            if (!zone || zone->lowKey > key || key > zone->highKey || zone->lowVelocity > velocity ||
                velocity > zone->highVelocity || (zone->muteWord & 1u) != 0)
                continue;
            sampler->setSampleSelected(zone, true, false);
            if (!result)
                result = zone;
        }
    }
    // When setSelectedSample returns false, the changed selection flags are announced here
    // instead.
    if (result && !sampler->setSelectedSample(result))
        update(kZoneSelectionBitChanged);
    setBusy(wasBusy);
    return result;
}

// ----- zone splitting and the trackball --------------------------------------------------------

void VexoraEditor::splitZones(int32_t key, int32_t velocity, int32_t mode, int32_t /*unused*/)
{
    VstSamplerPatch* program = sampler ? sampler->getCurrentPatch() : nullptr;
    if (!program)
        return;
    // Taken before the mode is looked at, so an undo step exists for each mode. Modes 0 and 2 are
    // passed on to the split; any other mode just reports the program as changed.
    sampler->takeUndoSnapshot(program);
    if (mode == 0 || mode == 2)
        program->splitSamples(key, velocity, mode, true);
    else
        sampler->patchChanged(program, true);
    update(kCurrentProgramChanged);
}

void VexoraEditor::trackBallChanged(CControl* control)
{
    // Ignores calls from other controls, so the positions read below belong to the trackball that
    // moved.
    if (!sampler || !control || control != trackBall)
        return;
    const int32_t channel = currentChannel();
    // Full right would be 16384, one past the 14 bits a bend carries.
    const int32_t bend = std::clamp(int32_t(std::floor(16384.0 * trackBall->x)), 0, kHighestBend);
    sampler->queuePitchBend(channel, bend);
    // The vertical axis is turned round: y = 0 gives 127 and y = 1 gives 0. At y = 0.5 the product
    // 63.5 is rounded down to 63.
    const int32_t wheel = std::clamp(int32_t(std::floor((1.0 - trackBall->y) * 127.0)), 0, 127);
    sampler->queueModWheel(channel, wheel);
}
