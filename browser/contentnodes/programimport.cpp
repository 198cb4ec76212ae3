/*
 * Brings content files from the browser into the sampler's program tree by two routes.
 * importContentFiles sorts the items into audio and program paths, settles target and mapping with
 * the user, and hands all paths to the sampler's import editor. loadProgramsIntoSlots instead
 * loads program nodes itself and pastes or copies each one into a slot or folder. Both take their
 * choices from the ImportOptions passed in, which importContentFiles also changes.
 */
#include "browser/contentnodes/programimport.h"

#include <memory>
#include <vector>

#include "base/containers/cmcontainer.h"
#include "base/object/cmcast.h"
#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"
#include "browser/contentnodes/audiofilenode.h"
#include "browser/contentnodes/vstfilenode.h"
#include "browser/import/iimporteditor.h"
#include "browser/import/importoptions.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "gui/alerts/ualert.h"
#include "io/paths/fpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"

namespace
{

UTranslatableText programImportNoMoreSlots{"No more Vexora programs available!"};
// A translation has to keep both %d in this order: the wanted programs, then the free folders.
UTranslatableText programImportNotEnoughFolders{
    "Not enough Vexora programs available!\nYou are trying to load %d programs, but only %d folders are available!"};
UTranslatableText programImportContinueButton{"Continue anyway"};
UTranslatableText programImportCancelButton{"Cancel"};

VstSamplerPatch* programImportTopOf(VstSamplerPatch* patch)
{
    // The depth bound ends the walk even if the parent links formed a ring.
    for (int32_t depth = 0; patch && patch->getParent() && depth < VstSamplerPatch::kMaxChunkDepth; ++depth)
        patch = patch->getParent();
    return patch;
}

// How many programs an import of program files may still fill.
int32_t programImportFreeFolders(const ImportOptions& options, VstSamplerPatch* target)
{
    VstSamplerPatch* container = nullptr;
    // New programs land inside target or beside it; without merge or a target no container limits
    // them.
    if (options.merge && target)
        container = options.insertAtTarget ? target : target->getParent();
    if (!container)
        return VstSamplerPatch::kMaxChildren;
    // Below the top level every child takes a place; at the top, children without folders or
    // samples count as free. With 10 children of which 3 hold something, a nested container has
    // kMaxChildren - 10 left and the top one kMaxChildren - 3.
    if (container != programImportTopOf(target))
        return VstSamplerPatch::kMaxChildren - container->getChildCount();
    int32_t used = 0;
    for (int32_t k = 0; k < container->getChildCount(); ++k)
    {
        const VstSamplerPatch* child = container->getChild(k);
        used += child && (child->getChildCount() > 0 || child->getSampleCount() > 0) ? 1 : 0;
    }
    return VstSamplerPatch::kMaxChildren - used;
}

// The mapping dialog, starting from and storing back the last choices.
bool programImportAskMapping(IImportEditor& editor, ImportOptions& options)
{
    FDefaults* settings = FDefaultPool::get() ? FDefaultPool::get()->getGroup("import", 0, true) : nullptr;
    int32_t mode = 0;
    int32_t keepRoot = 1;
    if (settings)
    {
        settings->getInt("LastMappingMode", &mode);
        settings->getInt("LastUseKeyRoot", &keepRoot);
    }
    options.mappingMode = mode;
    options.keepRootKeys = keepRoot > 0;
    if (!editor.runMappingDialog(options))
        return false;
    // Stored only after the dialog was accepted; options already carries the last choices even
    // when it is refused.
    if (settings)
    {
        settings->setInt("LastMappingMode", options.mappingMode);
        settings->setInt("LastUseKeyRoot", options.keepRootKeys ? 1 : 0);
    }
    return true;
}

}  // namespace

namespace programimport
{

bool loadProgramsIntoSlots(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options)
{
    const std::vector<VstPatchNode*> items = programimport::collect<VstPatchNode>(remaining, passedOn);
    auto* sampler = dynamic_cast<VstSampler*>(options.sampler);
    VstSamplerPatch* current = sampler ? sampler->getCurrentPatch() : nullptr;

    // 1. The first slot, and whether the following programs advance
    // through the slots or go into new folders.
    VstSamplerPatch* slot = options.target;
    bool advance = true;
    if (!slot)
    {
        slot = current;
        // When current takes no zones but a child does, the first program goes into that child and
        // each later one into a new folder beside it, unless insertAtTarget is set.
        if (current && !current->acceptsZones())
            if (VstSamplerPatch* below = current->findChildAcceptingZones())
            {
                slot = below;
                advance = false;
            }
    }

    bool first = true;
    for (size_t k = 0; k < items.size(); ++k)
    {
        VstSamplerPatch* program = items[k]->loadProgram();
        // A program that fails to load is skipped without using up a slot, and first stays set for
        // the next one.
        if (!program || !slot)
            continue;
        // 3. Where it goes.
        VstSamplerPatch* destination = slot;
        if (options.insertAtTarget)
            destination = slot->addChildFolder();
        else if (!advance && !first)
            destination = slot->getParent() ? slot->getParent()->addChildFolder() : nullptr;
        if (!destination)
            return false;
        first = false;

        // 4. - 5. Merged or copied, then its files opened.
        if (options.merge)
            destination->pasteZones(program, KeyVelocityRangeStore(0, 127, 0, 127), false);
        else
        {
            destination->copyFrom(program);
            if (destination == current)
                if (IImportEditor* editor = IImportEditor::forSampler(options.sampler))
                    editor->update(IImportEditor::kRefresh);
        }
        // Runs after the paste or copy, since the zones whose files are to be opened arrive with
        // it.
        destination->openSampleFiles(false, false);
        if (IVstSampler* owner = destination->getSampler())
            owner->patchChanged(destination, true);

        // 6. The next slot of the parent.
        if (advance)
        {
            VstSamplerPatch* parent = slot->getParent();
            const int32_t at = parent ? parent->indexOfChild(destination) : -1;
            // With 4 children and the program placed at index 1, index 2 is next; after index 3
            // there is none and next stays null.
            VstSamplerPatch* next = nullptr;
            if (parent && at < 0)
                next = parent->getChild(0);
            else if (parent && at + 1 < parent->getChildCount())
                next = parent->getChild(at + 1);
            if (!next)
            {
                // Running out of slots matters only while items remain; programs loaded so far
                // stay in place.
                if (k + 1 < items.size())
                {
                    UAlert::showNoteAlert(getTranslatedText(programImportNoMoreSlots));
                    return false;
                }
                break;
            }
            slot = next;
        }
    }
    return true;
}

bool importContentFiles(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options)
{
    // 1. - 2. The audio paths, then the program and script paths.
    std::vector<const FPath*> audioPaths;
    std::vector<const FPath*> programPaths;
    bool withPrograms = false;
    std::unique_ptr<CmIterator> items(remaining.newIterator());
    while (items && !items->isDone())
    {
        CmObject* item = items->next();
        auto* audio = cmCast<AudioFileNode>(item);
        auto* program = cmCast<VstProgramNode>(item);
        auto* script = cmCast<RZ9ScriptNode>(item);
        if (!audio && !program && !script)
        {
            // Other items reach passedOn even when the import below fails or is cancelled.
            if (item)
                passedOn.add(item);
            continue;
        }
        FPath* path = audio ? audio->getPath() : program ? program->getPath() : script->getPath();
        if (!path)
            continue;
        (audio ? audioPaths : programPaths).push_back(path);
        // Scripts share programPaths but leave this unset, so scripts alone bring neither the
        // import dialog nor the folder check.
        withPrograms = withPrograms || program;
    }
    const bool withAudio = !audioPaths.empty();
    // Audio paths come first. The pointers are borrowed from the nodes, which have to live until
    // importFiles returns.
    std::vector<const FPath*> paths = audioPaths;
    paths.insert(paths.end(), programPaths.begin(), programPaths.end());
    if (paths.empty())
        return false;

    // 3. - 5. The target and the dialogs.
    IImportEditor* editor = IImportEditor::forSampler(options.sampler);
    VstSamplerPatch* target = options.getTargetProgram();
    // Programs meeting a filled target get the import dialog, and audio files that come along then
    // get no mapping dialog of their own; dropped files get neither.
    if (!options.dropped && editor)
    {
        if (withPrograms && target && (target->getChildCount() > 0 || target->getSampleCount() > 0))
        {
            options.target = target;
            if (!editor->runImportDialog(options))
                return false;
            // Read again, because the dialog works on options and may have changed the target.
            target = options.getTargetProgram();
        }
        else if (withAudio && !programImportAskMapping(*editor, options))
            return false;
    }
    if (!editor)
        return false;

    // 6. Enough free folders for the programs?
    if (withPrograms)
    {
        const int32_t free = programImportFreeFolders(options, target);
        const int32_t wanted = int32_t(programPaths.size());
        if (free < wanted)
        {
            FString question;
            question.printf(getTranslatedText(programImportNotEnoughFolders), wanted, free);
            if (UAlert::showNoteAlert(question.text(), getTranslatedText(programImportContinueButton),
                                      getTranslatedText(programImportCancelButton)) == 2)
                return true;
        }
    }

    // 7. - 8. The editor's import.
    const bool imported = editor->importFiles(target, paths.data(), int32_t(paths.size()), options);
    if (withPrograms && target)
        target->deselectAll();
    // Resets the mode only after importFiles has used it, and in options alone: the settings saved
    // by programImportAskMapping keep the user's choice.
    if (withAudio && options.keepRootKeys && options.mappingMode <= ImportOptions::kMapOnBlackKeys &&
        options.keysPerSample == 1)
        options.mappingMode = ImportOptions::kNoMapping;
    return imported;
}

}  // namespace programimport
