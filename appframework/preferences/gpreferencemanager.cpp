/*
 * Keeps preference items in a sorted tree and performs the bulk work on them by walking it depth
 * first: loading, saving, presets, command lookup and finding the editor's focus. Hooks registered
 * at program start lead the defaults pool to whichever manager is current at that moment. Commands
 * take the opposite way: a message names an action, the walk finds the item with that command
 * name, the item steps itself and a notice reports the result. The kFolder flag of an entry
 * separates nodes from value items, and both presets and the focus index depend on it.
 */
#include "appframework/preferences/gpreferencemanager.h"

#include <cstdio>
#include <cstring>

#include "appframework/preferences/gpreference.h"
#include "appframework/preferences/gpreferencevalue.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeinformerbase.h"
#include "base/attributes/fattributes.h"
#include "base/containers/cmcontainer.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/language/utranslator.h"
#include "gui/values/uvalue.h"
#include "io/settings/defaults/fdefaultpool.h"

namespace
{

// Names entries by their item's name and makes every item entry a node;
// the manager then hides the value items.
class GPreferenceTreeInformer : public GTreeInformerBase
{
    CM_DECLARE_CLASS(GPreferenceTreeInformer, GTreeInformerBase)

public:
    explicit GPreferenceTreeInformer(GTree* tree = nullptr) : GTreeInformerBase(tree, 0) {}
    GPreferenceTreeInformer(const GPreferenceTreeInformer&) = default;

    bool isFolderObject(CmObject*, GTreeEntry*) override { return true; }
};

}  // namespace

CM_DEFINE_CLASS(GPreferenceTreeInformer, GTreeInformerBase)
CM_DEFINE_CLASS(GPreferenceManager, CmObject)

namespace
{

// Tree flags: entries adopt their data objects; siblings in the tree's order.
constexpr uint32_t kTreeFlags = GTree::kOwnData | GTree::kSorted;

GPreferenceManager* gCurrent = nullptr;

GPreferenceManager::NoticeDisplay gNoticeDisplay = nullptr;
GPreferenceManager::EditorRunner gEditorRunner = nullptr;

// Depth first in tree order, the entry itself first; stops when visit
// answers false.
template<typename Visit>
bool walkEntries(GTreeEntry* entry, Visit& visit)
{
    // A missing tree counts as a completed walk, so callers pass a null root without a test of
    // their own.
    if (!entry)
        return true;
    if (!visit(entry))
        return false;
    // The next sibling is read only after the child's subtree was visited, so visit must not
    // remove the entry it is given.
    for (GTreeEntry* child = entry->firstChild(); child; child = static_cast<GTreeEntry*>(child->getNext()))
        if (!walkEntries(child, visit))
            return false;
    return true;
}

// A translated text used as a format only when it holds exactly one "%s"
// and no other conversion; else the built-in text.
const char* noticeFormat(const char* builtIn)
{
    const char* translated = UTranslator::get().lookup(builtIn);
    if (!translated)
        return builtIn;
    int32_t strings = 0;
    for (const char* c = std::strchr(translated, '%'); c; c = std::strchr(c + 1, '%'))
    {
        // A lone "%" at the end, "%%" and "%5s" are all refused here, because the character after
        // the sign must be "s". This matters because the text goes to snprintf with a single
        // string argument.
        if (c[1] != 's')
            return builtIn;
        strings++;
        c++;
    }
    // A text without "%s" is refused as well, since the argument would be lost from the notice.
    return strings == 1 ? translated : builtIn;
}

bool storeItem(FAttributes& attributes, GPreference* item)
{
    // An item without a preset key is skipped, yet the answer is still true, because false would
    // end the walk in writeToAttributes.
    FString key;
    if (item && item->getPresetKey(key))
        attributes.storeObject(key.text(), item);
    return true;
}

void loadAllHook()
{
    // The manager is looked up on each call, so the hook stays registered while managers come, go
    // or are replaced.
    if (GPreferenceManager* manager = GPreferenceManager::get())
        manager->loadAllFromFile();
}

void saveAllHook()
{
    if (GPreferenceManager* manager = GPreferenceManager::get())
        manager->saveAllToFile();
}

void registerDefaultsHooks()
{
    FDefaultPool::addLoadHook(&loadAllHook);
    FDefaultPool::addSaveHook(&saveAllHook);
}

// Initializing this constant is what runs the registration, before any manager has to exist; its
// value is not used.
[[maybe_unused]] const bool defaultsHooksRegistered = (registerDefaultsHooks(), true);

}  // namespace

// The tree member is declared before the informer and is therefore constructed first, which lets
// the informer be built on it.
GPreferenceManager::GPreferenceManager()
    : tree(new GTree(kCategory, nullptr, kTreeFlags)), informer(new GPreferenceTreeInformer(tree))
{
}

// The copy shares the tree rather than duplicating the items, so a change made through one manager
// shows in the other. It has no informer of its own and, with commands enabled, registers as a
// handler in its own right.
GPreferenceManager::GPreferenceManager(const GPreferenceManager& other)
    : CmObject(other), tree(other.tree), presetsEnabled(other.presetsEnabled), storeMarkedOnly(other.storeMarkedOnly),
      commandsEnabled(other.commandsEnabled)
{
    if (tree)
        tree->addRef();
    if (commandsEnabled)
        if (GCommandManager* commands = GCommandManager::instance())
            commands->addHandler(this);
}

GPreferenceManager::~GPreferenceManager()
{
    // Mirrors the registration in setCommandsEnabled and in the copy constructor; a handler left
    // behind would point to a destroyed manager.
    if (commandsEnabled)
        if (GCommandManager* commands = GCommandManager::instance())
            commands->removeHandler(this);
    if (gCurrent == this)
        gCurrent = nullptr;
    // The informer holds a reference on the tree: it goes first.
    if (informer)
        informer->release();
    if (tree)
        tree->release();
}

void GPreferenceManager::formatTranslated(char (&buffer)[kNoticeBufferSize], const char* builtIn, const char* argument)
{
    // snprintf cuts a long text to the buffer and always ends it with a zero byte. A null argument
    // becomes an empty text.
    std::snprintf(buffer, sizeof(buffer), noticeFormat(builtIn), argument ? argument : "");
}

GPreference* GPreferenceManager::preferenceOf(const GTreeEntry* entry)
{
    return entry ? cmCast<GPreference>(entry->getDataObject()) : nullptr;
}

GPreferenceManager* GPreferenceManager::get()
{
    return gCurrent;
}

GPreferenceManager* GPreferenceManager::setCurrent(GPreferenceManager* manager)
{
    GPreferenceManager* previous = gCurrent;
    gCurrent = manager;
    return previous;
}

GPreferenceManager::NoticeDisplay GPreferenceManager::setNoticeDisplay(NoticeDisplay display)
{
    NoticeDisplay previous = gNoticeDisplay;
    gNoticeDisplay = display;
    return previous;
}

GPreferenceManager::EditorRunner GPreferenceManager::setEditorRunner(EditorRunner runner)
{
    EditorRunner previous = gEditorRunner;
    gEditorRunner = runner;
    return previous;
}

GTreeEntry* GPreferenceManager::findGroup(const char** path, bool create)
{
    GTreeEntry* current = tree ? tree->getRoot() : nullptr;
    if (!current || !path)
        return current;
    // Goes down one level for each path element. With create set, the path "Editor", "Colors"
    // finds or makes "Editor" below the root and then "Colors" below that.
    for (const char** element = path; *element; element++)
    {
        GTreeEntry* match = nullptr;
        for (GTreeEntry* child = current->firstChild(); child && !match;
             child = static_cast<GTreeEntry*>(child->getNext()))
        {
            // An entry with a name of its own is compared by that name alone; otherwise the name
            // of the model object it holds counts. A path can therefore also lead to an item,
            // which findItem relies on.
            if (const char* group = child->getName())
            {
                if (std::strcmp(group, *element) == 0)
                    match = child;
            }
            else if (const GModel* model = cmCast<GModel>(child->getDataObject()))
            {
                const char* name = model->getName().text();
                if (std::strcmp(name ? name : "", *element) == 0)
                    match = child;
            }
        }
        if (!match && create)
            match = tree->insertFolder(current, *element, -1);
        // Groups created for earlier path elements stay in the tree when a later one cannot be
        // made.
        if (!match)
            return nullptr;
        current = match;
    }
    return current;
}

CmObject* GPreferenceManager::findItem(const char** path)
{
    GTreeEntry* entry = findGroup(path, false);
    return entry ? entry->getDataObject() : nullptr;
}

bool GPreferenceManager::collectItems(const char** path, CmContainer& container)
{
    if (GTreeEntry* entry = findGroup(path, false))
        for (GTreeEntry* child = entry->firstChild(); child; child = static_cast<GTreeEntry*>(child->getNext()))
            if (CmObject* data = child->getDataObject())
                container.add(data);
    return container.getCount() > 0;
}

void GPreferenceManager::registerCommand(GPreference* item, GTreeEntry* group)
{
    GPreferenceValue* value = cmCast<GPreferenceValue>(item);
    // Only these two types can be stepped by GPreferenceValue::stepValue, so a command for another
    // type would have no effect.
    if (!value ||
        (value->getType() != GPreferenceValue::kCheckBox && value->getType() != GPreferenceValue::kOptionMenu))
        return;
    GCommandManager* commands = GCommandManager::instance();
    if (!commands)
        return;
    UTranslator& translator = UTranslator::get();
    const char* groupText = group->getName() ? group->getName() : "";
    // The command name is built from translation keys and the title from the texts as shown. Where
    // the translator has no key, the text itself serves in the name too.
    const char* groupKey = translator.findKeyForText(groupText);
    if (!groupKey || !*groupKey)
        groupKey = groupText;
    const char* nameText = item->getName().text() ? item->getName().text() : "";
    const char* nameKey = translator.findKeyForText(nameText);
    if (!nameKey)
        nameKey = nameText;

    FString commandName;
    commandName.assignCString(groupKey);
    commandName.appendCString(" - ");
    commandName.appendCString(nameKey);
    // handleMessage finds the item by comparing this text with the action's name, so it must be
    // the same text the command is registered under.
    value->setCommandName(commandName.text());
    FString title;
    title.assignCString(groupText);
    title.appendCString(" - ");
    title.appendCString(nameText);
    commands->findOrCreateCommand(kCategory, commandName.text(), title.text());
}

bool GPreferenceManager::addPreference(GPreference* item, const char** path, const char* sortKey)
{
    if (!item)
        return false;
    GTreeEntry* group = findGroup(path, true);
    if (group)
    {
        // Commands are made only at this point. Items added while commands are disabled get none
        // when setCommandsEnabled turns them on later.
        if (commandsEnabled)
            registerCommand(item, group);
        if (GTreeEntry* entry = tree->insertEntry(group, item, item->getName().text(), -1))
        {
            // Without this flag a value item is not counted by openEditor and is stored in
            // marked-only presets through its group instead of by its own mark.
            if (item->isValueItem())
                entry->setFlag(GTreeEntry::kFolder, false);
            if (sortKey)
                item->setSortKey(sortKey);
            return true;
        }
    }
    // No entry adopted the item, so the caller's reference is dropped here; after a false answer
    // the caller must not use the item unless it holds another reference.
    item->release();
    return false;
}

void GPreferenceManager::setCommandsEnabled(bool on)
{
    // Repeating the present state must not add the handler a second time or remove one that was
    // not added.
    if (on == commandsEnabled)
        return;
    commandsEnabled = on;
    if (GCommandManager* commands = GCommandManager::instance())
    {
        if (on)
            commands->addHandler(this);
        else
            commands->removeHandler(this);
    }
}

void GPreferenceManager::loadAllFromFile()
{
    auto visit = [](GTreeEntry* entry)
    {
        if (GPreference* item = GPreferenceManager::preferenceOf(entry))
            item->loadFromFile();
        return true;
    };
    walkEntries(tree ? tree->getRoot() : nullptr, visit);
}

void GPreferenceManager::saveAllToFile()
{
    auto visit = [](GTreeEntry* entry)
    {
        if (GPreference* item = GPreferenceManager::preferenceOf(entry))
            item->saveToFile();
        return true;
    };
    walkEntries(tree ? tree->getRoot() : nullptr, visit);
}

bool GPreferenceManager::writeToAttributes(FAttributes& attributes)
{
    const bool markedOnly = storeMarkedOnly;
    auto visit = [&attributes, markedOnly](GTreeEntry* entry)
    {
        GPreference* item = GPreferenceManager::preferenceOf(entry);
        if (!markedOnly)
            return item ? storeItem(attributes, item) : true;
        // Value items fail the kFolder test even when marked; they are reached through their
        // marked group below. A marked page item stores just itself.
        if (!entry->hasFlag(GTreeEntry::kFolder) || !entry->hasFlag(GTreeEntry::kMarked))
            return true;
        if (item)
            return storeItem(attributes, item);
        // A marked group stores its own items, not those of its sub-groups.
        for (GTreeEntry* child = entry->firstChild(); child; child = static_cast<GTreeEntry*>(child->getNext()))
            storeItem(attributes, GPreferenceManager::preferenceOf(child));
        return true;
    };
    walkEntries(tree ? tree->getRoot() : nullptr, visit);
    return true;
}

bool GPreferenceManager::readFromAttributes(FAttributes& attributes)
{
    auto visit = [&attributes](GTreeEntry* entry)
    {
        FString key;
        GPreference* item = GPreferenceManager::preferenceOf(entry);
        // The order matters: the key is filled in before it is used, and the item is marked
        // touched only after its restore succeeded. The editor applies touched items only, so the
        // mark carries restored items into apply.
        if (item && item->getPresetKey(key) && attributes.restoreObject(key.text(), item))
            item->setTouched(true);
        return true;
    };
    walkEntries(tree ? tree->getRoot() : nullptr, visit);
    return true;
}

void GPreferenceManager::showNotice(const char* text)
{
    if (gNoticeDisplay)
        gNoticeDisplay(text, kNoticeTime);
}

int32_t GPreferenceManager::handleMessage(FMessage* message)
{
    // Zero leaves the message unhandled, as for messages of other names and actions of other
    // categories.
    if (!message || (!message->isName("Interpret") && !message->isName("CanInterpret")))
        return 0;
    GAction* action = cmCast<GAction>(message->getObject("Action"));
    if (!action || action->getCategory().compareCString(kCategory, FTypes::String::getDefaultCaseMode()) != 0)
        return 0;
    // The category alone decides this answer; whether an item with that command name exists is not
    // looked up until "Interpret".
    if (message->isName("CanInterpret"))
        return 1;

    GPreferenceValue* target = nullptr;
    auto visit = [&target, action](GTreeEntry* entry)
    {
        GPreferenceValue* value = cmCast<GPreferenceValue>(entry->getDataObject());
        if (value &&
            value->getCommandName().compareString(action->getName(), FTypes::String::getDefaultCaseMode()) == 0)
            target = value;
        // Answering false ends the walk, so the first item in tree order with this command name is
        // the one stepped.
        return target == nullptr;
    };
    walkEntries(tree ? tree->getRoot() : nullptr, visit);

    const char* title = action->getTitle().text() ? action->getTitle().text() : "";
    char notice[kNoticeBufferSize];
    if (!target)
    {
        formatTranslated(notice, "Changed: %s", title);
        showNotice(notice);
        return 0;
    }
    const int32_t state = target->stepValue();
    // stepValue answers -1 while an editor holds a working copy of the item. The command then
    // counts as handled, but nothing is reported.
    if (state < 0)
        return 1;
    // A check box that steps to 1 with the title "Editor - Snap" reports "Activated: Editor -
    // Snap"; a menu reports its title and the new choice.
    if (target->getType() == GPreferenceValue::kCheckBox)
        formatTranslated(notice, state != 0 ? "Activated: %s" : "Deactivated: %s", title);
    else
    {
        // The choice text is shown as it is, never used as a format.
        FString choice;
        target->getValue()->toString(choice);
        std::snprintf(notice, sizeof(notice), "%s: %s", title, choice.text() ? choice.text() : "");
    }
    showNotice(notice);
    return 1;
}

void GPreferenceManager::openEditor(const char* focusPath)
{
    // Stays -1 when no focus path is given or no node matches it.
    int32_t index = -1;
    if (focusPath && *focusPath && tree)
    {
        int32_t count = 0;
        GTreeEntry* root = tree->getRoot();
        auto visit = [&](GTreeEntry* entry)
        {
            // The index counts nodes only, without the root and without value items. With nodes A,
            // its child B and then C, the path "A-B" gives index 1 and "C" gives 2.
            if (entry == root || !entry->hasFlag(GTreeEntry::kFolder))
                return true;
            FString path;
            if (tree->getPath(entry, path, '-', nullptr))
            {
                const int32_t dash = path.findChar('-');
                // Cuts off the root's text: "Preferences-A-B" becomes "A-B". A path without a dash
                // leaves an empty text, which cannot match, as focusPath is not empty here.
                const FString below = dash >= 0 ? FString(path.substring(dash + 1)) : FString();
                if (below.compareCString(focusPath, FTypes::String::getDefaultCaseMode()) == 0)
                {
                    index = count;
                    return false;
                }
            }
            count++;
            return true;
        };
        walkEntries(root, visit);
    }
    if (gEditorRunner)
        gEditorRunner(tree, index);
}
