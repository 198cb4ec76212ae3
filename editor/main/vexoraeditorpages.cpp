// VexoraEditor's page switch and its command interpretation: every editor
// command (key strokes, the menu bar, the context menus) arrives in
// interpretCommand as a category and a name, compared whole with the string
// class's default case rule.

#include <algorithm>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/ftypesstring.h"
#include "editor/base/neighbourzone.h"
#include "editor/base/vseditorcontroller.h"
#include "editor/main/vexoraeditor.h"
#include "editor/pages/vskeyzonespage.h"
#include "editor/pages/vsnavigation.h"
#include "editor/startup/vexoratext.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/sampler/vstsamplerclipboard.h"
#include "engine/zones/vstsample.h"
#include "gui/alerts/ualert.h"
#include "gui/plugviews/uchildwindow.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "plugin/panels/vstpanelcontroller.h"

namespace
{

// The "Page" commands that switch to the page of the same index.
constexpr const char* kVexoraPageCommands[VexoraEditor::kPageCount] = {
    "Global", "Keyzone", "Loop", "Sound", "Browser", "Options", "Macro",
};

// Equality is a result of 0 from compareCString. interpretCommand turns away a null category or
// name before the first comparison, so the handlers below pass text on unchecked.
bool vexoraCommandIs(const char* text, const char* literal)
{
    return FTypes::String(text).compareCString(literal) == 0;
}

// The value of a sub-controller, set with notification when both exist.
void vexoraNotifyValue(IController* controller, const char* name, int32_t value)
{
    // A null controller and an unknown name both end as a null value, so callers may pass the
    // result of a failed getSubController straight in.
    if (UValue* found = controller ? controller->getValue(name) : nullptr)
        found->setValueAndNotify(value);
}

// The key-zone page's move and size commands: steps in (low key, high key,
// low velocity, high velocity), or for a move in (key, velocity).
struct VexoraZoneEdit
{
    // Matched whole against the command name, so the spelling here must be exactly what the menus
    // and keys send.
    const char* name;
    bool move;
    int32_t steps[4];
};
// "Move Up" is {0, 1} and raises the velocity by one step; "Size HiKey Left" is {0, -1, 0, 0} and
// takes the high key one key down while the other three edges stay. "Move Up" and "Move Down" are
// also tested in interpretNavigateCommand, which lets them through on the key-zone page so that
// they reach this table.
constexpr VexoraZoneEdit kVexoraZoneEdits[] = {
    {"Move Left", true, {-1, 0, 0, 0}},        {"Move Right", true, {1, 0, 0, 0}},
    {"Move Up", true, {0, 1, 0, 0}},           {"Move Down", true, {0, -1, 0, 0}},
    {"Size HiKey Left", false, {0, -1, 0, 0}}, {"Size HiKey Right", false, {0, 1, 0, 0}},
    {"Size LoKey Left", false, {-1, 0, 0, 0}}, {"Size LoKey Right", false, {1, 0, 0, 0}},
    {"Size HiVel Up", false, {0, 0, 0, 1}},    {"Size HiVel Down", false, {0, 0, 0, -1}},
    {"Size LoVel Up", false, {0, 0, 1, 0}},    {"Size LoVel Down", false, {0, 0, -1, 0}},
};

// Puts the idle suspension back as it was, also when building a page view
// leaves early.
class VexoraIdleSuspension
{
public:
    // The state found on entry is kept, so an object made while the idle pass is already suspended
    // leaves it suspended at its end.
    VexoraIdleSuspension() : controller(UController::get())
    {
        if (controller)
            previous = controller->setIdleSuspended(true);
    }
    ~VexoraIdleSuspension()
    {
        if (controller)
            controller->setIdleSuspended(previous);
    }
    // A copy would restore the state a second time from its own destructor, possibly while the
    // first object still needs the suspension.
    VexoraIdleSuspension(const VexoraIdleSuspension&) = delete;
    VexoraIdleSuspension& operator=(const VexoraIdleSuspension&) = delete;

private:
    UController* controller;
    bool previous = false;
};

}  // namespace

// ----- the page switch --------------------------------------------------------------------

bool VexoraEditor::setPage(int32_t page)
{
    // Recorded before the range check, so requestedPage may hold a number that is not a page;
    // currentPage changes only for a valid one.
    requestedPage = page;
    if (page < 0 || page >= kPageCount)
        return false;
    UScheme::setCurrentScheme(UScheme::getMainScheme());
    // Taken before currentPage is overwritten, because switchPage has to know both sides of the
    // change to treat the Macro page properly.
    const int32_t oldPage = currentPage;
    showPageValue(page);
    // Without a window there is nothing to build; the page is only remembered in currentPage.
    if (!getWindowView())
    {
        currentPage = page;
        return true;
    }
    // The page shown already is not built again.
    if (pageFrame && pageFrame->getChildCount() > 0 && page == currentPage)
        return true;
    switchPage(oldPage, page);
    return true;
}

// Builds the new page in one of two ways. If either side is the Macro page, the whole root view is
// made again; between two other pages only the child of the page frame is exchanged. In both
// branches currentPage is set before any view is made, since buildRootView gets no page argument.
// The settings that belong to the new page are applied after its views exist.
void VexoraEditor::switchPage(int32_t oldPage, int32_t page)
{
    // The idle pass (status, animation) never sees a half-built page.
    VexoraIdleSuspension suspension;
    UValue* selectEdit = editorValues.getValue("SelectEditMode");
    if (oldPage == kMacroPage || page == kMacroPage)
    {
        // savedSelectMode is true only if the mode was on when the Macro page was entered, so a
        // user who had it off finds it still off.
        if (oldPage == kMacroPage && page != kMacroPage && savedSelectMode && selectEdit)
            selectEdit->setValueAndNotify(1);
        currentPage = page;
        // The Macro page is a root view of its own; the others live in the
        // page frame of the root view "editor", whose making builds them.
        buildRootView();
        // The new root view's keyboard shows the current program's keys.
        refreshKeyboardMarks(true);
        refreshKeyboardMarks(false);
    }
    else
    {
        currentPage = page;
        if (pageFrame)
        {
            // The old page goes first, so the frame holds one page at most. If no view can be
            // created the frame stays empty, and setPage for the same page then tries again
            // because the child count is 0.
            pageFrame->removeAll();
            if (UView* view = UIWizard::getInstance()->createViewByName(getPageName(page),
                                                                        static_cast<IController*>(this), nullptr))
                pageFrame->addChild(view);
        }
    }
    if (currentPage == kMacroPage)
    {
        // The Macro page works without select-edit mode; leaving it puts
        // back what was on before.
        if (oldPage != kMacroPage)
            savedSelectMode = selectEdit && selectEdit->getValue() != 0;
        // Going from Loop with the mode on saves true and sets the value to 0; going back sets it
        // to 1. When the Macro page is merely built again the saved state is kept, as reading the
        // value then would find the 0 set here.
        if (savedSelectMode && selectEdit)
            selectEdit->setValueAndNotify(0);
        if (IController* macro = subControllers.getSubController("macro"))
        {
            FMessage message("updateOptions");
            macro->handleMessage(&message);
        }
    }
    else if (currentPage == kKeyzonesPage)
    {
        // The lock is a value of the editor, so it is handed again to the key-zone page after each
        // switch to it.
        if (VsKeyZonesPage* zonesPage = keyZonesPageOf(subControllers.getSubController("keyzones")))
            zonesPage->setLocked(editorValues.getValueByName("KeyzoneLocked") != 0);
    }
    FTypes::Rect rect;
    getRect(rect);
    if (auto* child = cmCast<UChildWindow>(getWindowView()))
        child->setContentSize(rect.right - rect.left, rect.bottom - rect.top);
    // The flag takes the result of the start, so an animation that could not start is tried again
    // at the next switch to a page other than Macro.
    if (!trackBallPlayed && currentPage != kMacroPage)
        trackBallPlayed = startTrackBallAnimation();
}

// ----- commands ---------------------------------------------------------------------------

VstSample* VexoraEditor::commandZone() const
{
    // A zone set for a context menu goes before the selected one. The result is null when neither
    // exists, for instance without a sampler.
    if (commandTargetZone)
        return commandTargetZone;
    return sampler ? sampler->getSelectedSample() : nullptr;
}

VstSamplerPatch* VexoraEditor::commandPatch() const
{
    // The same order as for zones: the context menu's patch first, then the sampler's current one.
    // It may be a folder inside a program, which is why interpretEditCommand also asks for
    // getProgram().
    if (commandTargetPatch)
        return commandTargetPatch;
    return sampler ? sampler->getCurrentPatch() : nullptr;
}

// Offers the command to one handler after another until one returns true; false means "not mine"
// and lets the next one try. The order matters because categories overlap: an "Edit" command goes
// to interpretEditCommand, then to performLoopAction, and on the key-zone page last to
// interpretKeyzonesCommand, which knows "Select None". A context menu's target is cleared once its
// command is handled, so that the next command falls back to the selection.
bool VexoraEditor::interpretCommand(const char* category, const char* name)
{
    if (!category || !name)
        return false;
    // A key stroke or the menu bar acts on the current program and the
    // selected zone, never on what a context menu was opened for.
    if (outsideCommand)
    {
        commandTargetPatch = nullptr;
        commandTargetZone = nullptr;
    }
    if (vexoraCommandIs(category, "Page") && interpretPageCommand(name))
        return true;
    if (vexoraCommandIs(category, "Edit") && interpretEditCommand(name))
        return true;
    if (vexoraCommandIs(category, "Global") && performGlobalAction(category, name))
        return true;
    if (vexoraCommandIs(category, "Sample"))
    {
        // The zone is fixed for the length of the action, so commandZone() keeps giving this one
        // even if the action changes the selection.
        commandTargetZone = commandZone();
        if (performSampleAction(commandTargetZone, category, name))
        {
            commandTargetZone = nullptr;
            return true;
        }
    }
    if (vexoraCommandIs(category, "Loop") || vexoraCommandIs(category, "Edit"))
    {
        // "Edit" is included for commands that interpretEditCommand declined, such as "Select All"
        // on the loop page.
        if (performLoopAction(commandZone(), category, name))
        {
            commandTargetZone = nullptr;
            return true;
        }
    }
    if (vexoraCommandIs(category, "Program"))
    {
        if (performProgramAction(commandPatch(), category, name))
        {
            commandTargetPatch = nullptr;
            return true;
        }
    }
    // Tried before the page handlers, so a navigation name handled here never reaches them; "Zoom
    // In" is not known here and goes on to the current page.
    if (vexoraCommandIs(category, "Navigate") && interpretNavigateCommand(name))
        return true;
    if (currentPage == kKeyzonesPage)
        return interpretKeyzonesCommand(category, name);
    if (currentPage == kLoopPage)
        return interpretLoopPageCommand(category, name);
    return false;
}

// Handles the plain page names by their index in the table, then the names that open a part of the
// sound page.
bool VexoraEditor::interpretPageCommand(const char* name)
{
    for (int32_t page = 0; page < kPageCount; ++page)
        if (vexoraCommandIs(name, kVexoraPageCommands[page]))
        {
            setPage(page);
            return true;
        }
    const bool envelope = vexoraCommandIs(name, "Envelope");
    const bool modulation = vexoraCommandIs(name, "Modulation");
    const bool megatrig = vexoraCommandIs(name, "Megatrig");
    const bool effects = vexoraCommandIs(name, "FX");
    if (envelope || modulation || megatrig || effects)
    {
        // The page is switched first and the command counts as handled from then on, even if the
        // sound controller or one of the values is missing.
        setPage(kSoundPage);
        IController* sound = subControllers.getSubController("sound");
        if (!sound)
            return true;
        if (envelope)
        {
            vexoraNotifyValue(sound, "envSelect", 1);
            return true;
        }
        IController* viewSettings = sound->getSubController("soundEditorViewSettings");
        if (effects)
        {
            vexoraNotifyValue(viewSettings, "customview.visible.soundEditor:FX", 1);
            return true;
        }
        // Two switches are needed for these: "Megatrig" shows modulationFrame and then megaTrigg
        // inside it, "Modulation" shows the same frame and then modulation.
        vexoraNotifyValue(viewSettings, "customview.visible.soundEditor:modulationFrame", 1);
        // The second switch belongs to the sound page's modulation settings.
        vexoraNotifyValue(
            sound->getSubController("modulationViewSettings"),
            modulation ? "customview.visible.soundEditor:modulation" : "customview.visible.soundEditor:megaTrigg", 1);
        return true;
    }
    if (vexoraCommandIs(name, "QuickControls"))
    {
        // The panel opens; the command itself goes on unhandled.
        if (auto* panels = cmCast<VstPanelController>(findSubController("panels", "VstPanelController")))
            panels->openPanelByName("quickControlsPanel");
    }
    return false;
}

// Two flags steer the end of this method: handled tells interpretCommand to stop, changed sends
// the program and selection updates. A known command without a sampler or program does nothing yet
// still counts as handled, so it does not fall through to the loop actions.
bool VexoraEditor::interpretEditCommand(const char* name)
{
    if (vexoraCommandIs(name, "Key Activate"))
    {
        IController* options = subControllers.getSubController("options");
        // A toggle: any value other than 0 becomes 0, and 0 becomes 1.
        if (UValue* activates = options ? options->getValue("keyActivatesSample") : nullptr)
            activates->setValueAndNotify(activates->getValue() != 0 ? 0 : 1);
        commandTargetPatch = nullptr;
        return true;
    }
    VstSamplerPatch* target = commandPatch();
    VstSamplerClipboard* clipboard = sampler ? sampler->getClipboard() : nullptr;
    // Cut and Paste work on the target, which may be a folder, while Copy, Delete and the
    // selection commands work on the program it belongs to.
    VstSamplerPatch* program = target ? target->getProgram() : nullptr;
    bool handled = true;
    bool changed = false;
    if (vexoraCommandIs(name, "Undo"))
    {
        if (clipboard)
        {
            // Undo sends its own updates because the selected zone may differ afterwards; changed
            // stays false, so the shared ones below are not sent as well.
            clipboard->undo();
            update(kCurrentProgramChanged);
            update(kSelectedZoneChanged);
            update(kZoneSelectionBitChanged);
        }
    }
    else if (vexoraCommandIs(name, "Cut"))
    {
        if (clipboard)
        {
            clipboard->cut(target, true);
            changed = true;
        }
    }
    else if (vexoraCommandIs(name, "Copy"))
    {
        if (clipboard && program)
            clipboard->copyToSystemClipboard(program);
    }
    else if (vexoraCommandIs(name, "Delete"))
        changed = clipboard && program && deleteSelection(program);
    else if (vexoraCommandIs(name, "Paste"))
    {
        if (clipboard)
        {
            // From a key stroke, a selected sub-folder of an unselected
            // program takes what is pasted.
            VstSamplerPatch* folder =
                outsideCommand && program && !program->isFolderSelected() ? program->findSelectedChild() : nullptr;
            // Without such a sub-folder the paste goes to the target found above. A context menu's
            // paste skips the search, since its target was chosen by the click.
            if (folder)
                target = folder;
            clipboard->paste(target, nullptr, false, true);
            changed = true;
        }
    }
    else if (vexoraCommandIs(name, "Select All") && currentPage != kLoopPage)
    {
        if (program)
        {
            program->selectAll();
            changed = true;
        }
    }
    else if (vexoraCommandIs(name, "Inverse Selection"))
    {
        if (program)
        {
            program->invertSampleSelection();
            changed = true;
        }
    }
    else
        handled = false;
    if (changed)
    {
        update(kCurrentProgramChanged);
        update(kZoneSelectionBitChanged);
    }
    // The context menu's patch is used up only by a handled command; a declined one leaves it for
    // performProgramAction and the other handlers that follow.
    if (handled)
        commandTargetPatch = nullptr;
    return handled;
}

// Returns true only when the clipboard was told to delete, which the caller uses as its changed
// flag. The caller has already obtained a clipboard from the sampler, so neither is tested again
// here.
bool VexoraEditor::deleteSelection(VstSamplerPatch* program)
{
    FDefaultPool* pool = FDefaultPool::get();
    int32_t dontAsk = 0;
    // With no pool or no stored entry the value is 0, and the question is asked.
    if (!pool || !pool->getInt("edit", "DontAskForDelete", &dontAsk))
        dontAsk = 0;
    if (dontAsk <= 0)
    {
        bool checked = false;
        // Cancel (or no answer) deletes nothing; the check box counts only
        // with "Delete".
        if (UAlert::showCautionAlert(getTranslatedText(VexoraText::deleteQuestion), VexoraText::translate("Delete"),
                                     VexoraText::text(VexoraText::kCancel), nullptr, &checked) != 1)
            return false;
        // An unticked box writes 0, so the question comes again next time; a ticked one writes 1
        // and later deletions skip it.
        if (pool)
            pool->setInt("edit", "DontAskForDelete", checked ? 1 : 0);
    }
    sampler->getClipboard()->deleteSelection(program, true);
    return true;
}

bool VexoraEditor::interpretNavigateCommand(const char* name)
{
    const bool previous = vexoraCommandIs(name, "Select Left");
    const bool next = vexoraCommandIs(name, "Select Right");
    const bool up = vexoraCommandIs(name, "Move Up");
    const bool down = vexoraCommandIs(name, "Move Down");
    const bool channelPage = currentPage == kMacroPage || currentPage == kGlobalPage;
    // On the Macro and Global pages all four directions step through channels. On the remaining
    // pages only up and down do, except on the key-zone page, where they are left for the zone
    // edits; left and right pick a neighbouring zone there.
    if ((channelPage && (previous || next || up || down)) || (currentPage != kKeyzonesPage && (up || down)))
    {
        // The editor navigates channel 0 only: both directions end there.
        if (sampler)
        {
            const int32_t channel = currentChannel();
            // The condition groups as (previous || up). From channel 0, back gives max(-1, 0) = 0
            // and forward gives min(1, 0) = 0.
            sampler->selectChannel(previous || up ? std::max(channel - 1, 0) : std::min(channel + 1, 0));
        }
        return true;
    }
    if (previous || next)
        return selectNeighbourZone(next);
    // The command name doubles as the message's "name" text, so the top editor has to know the
    // same five spellings.
    for (const char* focus : {"Focus LoKey", "Focus HiKey", "Focus LoVel", "Focus HiVel", "Focus RootKey"})
        if (vexoraCommandIs(name, focus))
        {
            if (IController* top = subControllers.getSubController("topEditor"))
            {
                FMessage message("Focus");
                message.setString("name", focus);
                top->handleMessage(&message);
            }
            return true;
        }
    return false;
}

// findNeighbourZone returns the zone and fills in the folder by reference, so folder is used only
// after the zone was found. With no neighbour the command still counts as handled.
bool VexoraEditor::selectNeighbourZone(bool next)
{
    VstSamplerPatch* folder = nullptr;
    VstSample* zone = findNeighbourZone(sampler, next, folder);
    if (!zone)
        return true;
    UController* controller = UController::get();
    // With a modifier key held the earlier selection stays and the new zone is added to it.
    // Clearing has to come before selecting, or it could take the new zone out again.
    if (!controller || controller->getKeyModifiers() == 0)
        folder->deselectAll();
    sampler->setSampleSelected(zone, true, true);
    sampler->setSelectedSample(zone);
    // Runs last, once the zone is the selected one, to bring it into view on the key-zone display.
    performSampleAction(zone, "Sample", "Center in Keyzone");
    return true;
}

bool VexoraEditor::interpretKeyzonesCommand(const char* category, const char* name)
{
    VstSamplerPatch* program = sampler ? sampler->getCurrentPatch() : nullptr;
    if (vexoraCommandIs(category, "Edit"))
    {
        if (!vexoraCommandIs(name, "Select None"))
            return false;
        if (program)
        {
            program->deselectAll();
            update(kCurrentProgramChanged);
            update(kZoneSelectionBitChanged);
        }
        return true;
    }
    if (!vexoraCommandIs(category, "Navigate"))
        return false;
    VsKeyZonesPage* page = keyZonesPageOf(subControllers.getSubController("keyzones"));
    VsNavigation* navigation = page ? page->getNavigation() : nullptr;
    UValue* found = nullptr;
    // Stores the value in found as well as returning it, so each caller can test the lookup and
    // then use found. Without a page or navigation it gives null and the command is handled
    // without effect.
    auto navigationValue = [&](const char* valueName)
    {
        found = navigation ? navigation->getValues().getValue(valueName) : nullptr;
        return found;
    };
    if (vexoraCommandIs(name, "Zoom In") || vexoraCommandIs(name, "Zoom Out"))
    {
        if (navigationValue(vexoraCommandIs(name, "Zoom In") ? "zoomInX" : "zoomOutX"))
            found->setValueAndNotify(1);
        return true;
    }
    if (vexoraCommandIs(name, "Zoom In Vertical") || vexoraCommandIs(name, "Zoom Out Vertical"))
    {
        // Zooming in lowers the value: 50 becomes 40 with "Zoom In Vertical" and 60 with "Zoom Out
        // Vertical".
        if (navigationValue("yZ"))
            found->setFloatValue(found->getFloatValue() + (vexoraCommandIs(name, "Zoom In Vertical") ? -10.0f : 10.0f),
                                 true);
        return true;
    }
    if (vexoraCommandIs(name, "Left") || vexoraCommandIs(name, "Right"))
    {
        if (navigationValue("nX"))
        {
            // A step is a tenth of the whole range, so 0.5 goes to 0.4 for "Left". setNormalized
            // is followed by an explicit notification, where the other setters here include it in
            // the call.
            found->setNormalized(found->getNormalized() + (vexoraCommandIs(name, "Left") ? -0.1f : 0.1f));
            found->notifyController();
        }
        return true;
    }
    for (const VexoraZoneEdit& edit : kVexoraZoneEdits)
    {
        if (!vexoraCommandIs(name, edit.name))
            continue;
        if (page && program)
        {
            // A move passes only the first two steps, as key and velocity; a resize passes all
            // four edges.
            if (edit.move)
                page->moveSelectedSamples(program, edit.steps[0], edit.steps[1], true);
            else
                page->resizeSelectedSamples(program, edit.steps[0], edit.steps[1], edit.steps[2], edit.steps[3]);
        }
        // A program can only have come from the sampler, so testing it covers the sampler too.
        if (program)
            sampler->patchChanged(program, false);
        // The moved or resized zones colour other keys.
        refreshKeyboardMarks(false);
        return true;
    }
    return false;
}

// The wave loop controller has the first say. After it performLoopAction is asked without a check
// of the category; interpretCommand has tried it for "Loop" and "Edit" already, so this call adds
// the other categories.
bool VexoraEditor::interpretLoopPageCommand(const char* category, const char* name)
{
    if (auto* waveLoop = cmCast<VsEditorController>(findSubController("waveLoop", "VsEditorController")))
        if (waveLoop->interpretCommand(category, name))
            return true;
    if (!performLoopAction(commandZone(), category, name))
        return false;
    // The zone a context menu was opened for is used up, and the next command starts from the
    // selection.
    commandTargetZone = nullptr;
    return true;
}
