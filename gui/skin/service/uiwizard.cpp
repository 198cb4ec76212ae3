/*
 * Loads skin descriptions, installs them in a wizard and answers what is asked while views are
 * made: conditions, loop variables, defines and templates. The path, cache and archive loaders
 * open a source, get a description from loadFile() or the compiled cache and hand it to
 * setDescription(). The stream and text loaders parse directly and can merge into the present
 * description instead. They work under a SchemeGuard, since reading a skin changes the default
 * scheme before the outcome is known. A static initializer and terminator connect and disconnect
 * the service.
 */
#include "gui/skin/service/uiwizard.h"

#include <cctype>
#include <cstring>

#include "base/filetypes/ffiletype.h"
#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/hooks/installedfunction.h"
#include "base/messaging/fmessage.h"
#include "base/streams/fstream.h"
#include "base/text/cmstring.h"
#include "gui/alerts/ualert.h"
#include "gui/drawing/ucolor.h"
#include "gui/language/utranslator.h"
#include "gui/resources/uresource.h"
#include "gui/skin/description/compiledskincache.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/description/uiparser.h"
#include "gui/skin/service/iskindependent.h"
#include "gui/skin/service/skinschemeservice.h"
#include "gui/skin/service/uiwizardvariable.h"
#include "gui/skin/tree/fskinnode.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/skin/tree/skinhooks.h"
#include "gui/skin/tree/skinoptions.h"
#include "gui/values/interfaces/icontroller.h"
#include "io/filesystem/vfs/fvfilesystem.h"
#include "io/paths/fpath.h"
#include "io/resources/fresourcearchive.h"
#include "io/xml/fxmlparser.h"

CM_DEFINE_CLASS(UIWizard, CmObject)
CM_DEFINE_CLASS(UIWizardVariable, CmObject)

UIWizard* UIWizard::sharedWizard = nullptr;
UIWizard* UIWizard::currentWizard = nullptr;

namespace
{

constexpr const char* kAlwaysTrue = "MAC";
constexpr const char* kSkinFileName = "skin.xml";
constexpr const char* kInvalidSkinFile = "Invalid Skin File!";

bool evaluateWithCurrentWizard(const char* condition)
{
    // With no wizard to hold condition words, only a null or empty condition passes.
    if (!UIWizard::currentWizard)
        return !condition || !condition[0];
    return UIWizard::currentWizard->evaluateCondition(condition, nullptr);
}

// A colour element of that name in the current skin description (the one
// being built from, else the shared wizard's); false without one.
bool currentSkinColor(const char* name, UColor& out)
{
    // Neither getInstance() nor getDescription() is used, because both create what they do not
    // find: a colour lookup must not bring a wizard or an empty description into being.
    UIWizard* wizard = UIWizard::currentWizard ? UIWizard::currentWizard : UIWizard::sharedWizard;
    UIDescription* description = wizard && name ? wizard->peekDescription() : nullptr;
    return description && description->getColor(name, &out);
}

// The variant conditions of the node lookups use the current wizard, and
// the drawing layer's skin colours come from the current description.
bool startSkinService()
{
    setSkinConditionEvaluator(&evaluateWithCurrentWizard);
    UColor::setSkinColorLookup(&currentSkinColor);
    return true;
}

// Shut-down: the evaluator and the colour lookup go, and the shared wizard
// with its skin.
bool shutDownSkinService()
{
    removeInstalledFunction(&setSkinConditionEvaluator, &evaluateWithCurrentWizard);
    removeInstalledFunction(&UColor::setSkinColorLookup, &currentSkinColor);
    return UIWizard::releaseInstance();
}

FInitializer skinServiceStart(&startSkinService, "UIWizard", nullptr);
FTerminator skinServiceStop(&shutDownSkinService, "UIWizard");

// A copy of the default scheme taken before a replacing load; put back when
// the load fails, dropped when it succeeds.
class SchemeGuard
{
public:
    SchemeGuard()
    {
        if (ISkinSchemeService* service = getSkinSchemeService())
            copy = service->copyDefaultScheme();
    }
    ~SchemeGuard()
    {
        if (ISkinSchemeService* service = getSkinSchemeService())
            service->finishCopy(copy, !succeeded);
    }
    SchemeGuard(const SchemeGuard&) = delete;
    SchemeGuard& operator=(const SchemeGuard&) = delete;

    // Records the outcome for the destructor and hands it back, so a loader can return through it.
    // Until it is called with true, leaving the scope puts the copied scheme back, which covers
    // early returns as well. The last call counts: adoptDescriptionText() first keeps a good parse
    // and later takes that back.
    bool keep(bool result)
    {
        succeeded = result;
        return result;
    }

private:
    UScheme* copy = nullptr;
    bool succeeded = false;
};

void resetDefaultScheme()
{
    ISkinSchemeService* service = getSkinSchemeService();
    if ((skinOptions & SkinOption::kResetScheme) && service && service->hasDefaultScheme())
        service->resetDefaultScheme();
}

}  // namespace

UIWizard::UIWizard()
{
    // The array owns its words, so removeCondition() and clearConditions() drop entries without
    // releasing them.
    conditions.setOwnership(1);
    if (!currentWizard)
        currentWizard = this;
}

UIWizard::UIWizard(const UIWizard& other)
    : CmObject(other), description(other.description), errorText(other.errorText), errorContext(other.errorContext),
      conditions(other.conditions), scratch(other.scratch)
{
    if (description)
        description->addRef();
    variables.assign(other.variables);
    for (int32_t i = 0; i < other.skinDependents.getCount(); i++)
        skinDependents.add(*other.skinDependents.at(i));
}

UIWizard::~UIWizard()
{
    // Both static pointers are checked, since one wizard can be the shared and the current one at
    // once, as happens when getInstance() makes the first wizard. Left set, they would lead later
    // lookups to a destroyed object.
    if (currentWizard == this)
        currentWizard = nullptr;
    if (sharedWizard == this)
        sharedWizard = nullptr;
    if (description)
        description->release();
    while (variables.getCount() > 0)
        variables.pop();
}

UIWizard* UIWizard::getInstance()
{
    if (!sharedWizard)
        sharedWizard = new UIWizard;
    return sharedWizard;
}

bool UIWizard::releaseInstance()
{
    if (UIWizard* wizard = sharedWizard)
    {
        // Cleared before the release: a skin dependent destroyed along with the skin then sees no
        // shared wizard and does not try to remove itself from a list that is being torn down.
        sharedWizard = nullptr;
        wizard->release();
    }
    return true;
}

UIDescription* UIWizard::getDescription()
{
    if (!description)
        description = new UIDescription;
    return description;
}

void UIWizard::setDescription(UIDescription* newDescription)
{
    // The new description gains its reference before the old one loses its own, so passing the
    // description already held does not destroy it. Null is allowed and just drops the old one.
    // Callers keep their own reference, which is why the loaders release theirs right after this
    // call.
    UIDescription* old = description;
    description = newDescription;
    if (description)
        description->addRef();
    if (old)
        old->release();
    if (description)
    {
        description->loadPresets();
        description->runOnLoad();
        // The scheme was applied while the skin was read, before its cursor
        // files were: applied again, it makes them the standard cursors.
        if (description->hasScheme() && description->loadSchemeCursors())
            if (ISkinSchemeService* service = getSkinSchemeService())
                service->loadFromSection(description->getRoot()->findSection(SkinElement::kScheme));
    }
}

// ----- loading ------------------------------------------------------------------------

FVFileSystem* UIWizard::openSkinLocation(FPath* path, FPath* relative)
{
    if (!path)
        return nullptr;
    FVFileSystem* system = nullptr;
    if (path->getFileType().matches(FXmlParser::getXmlFileType()))
    {
        if (relative)
            *relative = UIDescription::makeSkinPath(path->getName());
        // A copy is turned into the folder, so the caller's path still names the XML file;
        // loadFromCompiledCache() uses it again after this call.
        FPath folder(*path);
        folder.ascend();
        folder.setType(FPath::kFolder);
        system = new FVFileSystem(&folder, true);
    }
    else if (path->getFileType().matches(getResourceFileType()))
    {
        system = new FVFileSystem(path, true);
        if (relative)
            *relative = UIDescription::makeSkinPath(kSkinFileName);
    }
    else
    {
        return nullptr;
    }
    if (!system->isMounted() || !system->getInner())
    {
        system->release();
        return nullptr;
    }
    return system;
}

UIDescription* UIWizard::loadFile(FFileSystem* fileSystem, FPath* relativePath, int32_t depth)
{
    // The top file has depth 0 and kMaxIncludeDepth is 2, so an include of an include (depth 2) is
    // still read, while one more level (depth 3) is refused here before its file is opened.
    if (!fileSystem || !relativePath || depth > kMaxIncludeDepth)
        return nullptr;
    FStream* stream = fileSystem->openFile(*relativePath, FFileSystem::kOpenForReading, nullptr);
    if (!stream)
        return nullptr;
    // Done only for the top file and only once it is open: a missing file leaves the scheme alone,
    // and an include does not wipe what the top file's scheme section has set by then. It has to
    // come before the parse, because the scheme is applied while the skin is read.
    if (depth == 0)
        resetDefaultScheme();

    UIParser parser(stream, fileSystem);
    UIDescription* result = nullptr;
    bool includeFailed = false;
    FString includeError;
    FString includeContext;
    if (parser.parse(this))
    {
        result = parser.takeDescription(false);
        result->setFileSystem(fileSystem, relativePath);
        if (skinOptions & SkinOption::kLoadIncludes)
        {
            CmArray includes(0, 10);
            includes.setOwnership(1);
            // Collected once, before anything is merged, so this list holds just this file's own
            // includes. Those of an included file are dealt with in the recursive call, which
            // returns them already merged.
            result->collectIncludes(includes);
            for (int32_t i = 0; i < includes.getCount() && !includeFailed; i++)
            {
                auto* includePath = static_cast<FPath*>(includes.at(i));
                FTypes::String includeText;
                includePath->getFullPath(includeText);
                UIDescription* included = nullptr;
                // Emptied before each include, so that an empty error text after a failure shows
                // that the include never got as far as reporting one: its path was refused, its
                // file did not open or it lay too deep.
                errorText = FString();
                errorContext = FString();
                if (UIDescription::isSafeSkinPath(includeText.text()))
                    included = loadFile(fileSystem, includePath, depth + 1);
                if (!included)
                {
                    // One failed include fails the whole file. A fault at depth 2 makes the depth
                    // 1 call return null with its texts set; the depth 0 call finds them here,
                    // passes them on and fails too, so the top caller sees the innermost cause.
                    includeFailed = true;
                    // The failing include's own texts; a file that could not
                    // be read has none, so say which and why.
                    if (errorText.length() > 0)
                    {
                        includeError = errorText;
                        includeContext = errorContext;
                    }
                    else
                    {
                        includeError =
                            FString(FTypes::String(depth + 1 > kMaxIncludeDepth ? "Includes nested too deeply!"
                                                                                : "Included skin file not found!"));
                        includeContext = FString(FTypes::String(includeText.text()));
                    }
                    break;
                }
                result->merge(included);
            }
        }
    }
    fileSystem->closeStream(stream);

    if (includeFailed)
    {
        errorText = includeError;
        errorContext = includeContext;
        result->release();
        return nullptr;
    }
    errorText = FString(FTypes::String(parser.getErrorText()));
    errorContext = FString(parser.getErrorLine());
    // Left until the top level, when the includes are all merged, so templates are resolved once
    // over the complete tree and not over its parts.
    if (result && depth == 0)
        result->resolveTemplates();
    return result;
}

bool UIWizard::loadFromPath(FPath* path)
{
    FPath relative;
    FVFileSystem* system = openSkinLocation(path, &relative);
    if (!system)
    {
        // No SchemeGuard exists yet at this point: nothing has been read, so there is no scheme to
        // put back.
        errorText = FString(FTypes::String(UTranslator::get().lookup(kInvalidSkinFile)));
        return false;
    }
    SchemeGuard scheme;
    UIDescription* loaded = loadFile(system, &relative, 0);
    if (loaded)
    {
        setDescription(loaded);
        loaded->release();
    }
    system->release();
    return scheme.keep(loaded != nullptr);
}

bool UIWizard::loadFromCompiledCache(FPath* path)
{
    FPath relative;
    FVFileSystem* system = openSkinLocation(path, &relative);
    if (!system)
        return false;
    SchemeGuard scheme;
    UIDescription* loaded = readCompiledSkin(*path, false);
    if (loaded)
    {
        // Gives a cached description the state that loadFile() gives a parsed one, a file system
        // with its relative path and resolved templates, before setDescription() runs its script.
        // A failure in this method leaves errorText untouched.
        loaded->setFileSystem(system, &relative);
        loaded->loadTranslations();
        loaded->resolveTemplates();
        setDescription(loaded);
        loaded->release();
    }
    system->release();
    return scheme.keep(loaded != nullptr);
}

bool UIWizard::loadFromResourceArchive(UResource* resource)
{
    FStream* stream = resource ? resource->openStream() : nullptr;
    if (!stream)
        return false;
    bool result = loadResourceArchiveStream(stream);
    stream->release();
    return result;
}

bool UIWizard::loadResourceArchiveStream(FStream* stream)
{
    auto* archive = new FResourceArchive(stream);
    bool result = false;
    if (archive->open())
    {
        // The archive itself serves as the file system for loadFile(), so the includes of its skin
        // are looked up in the same archive. The guard's scope ends with this block, which settles
        // the scheme before the archive is released.
        SchemeGuard scheme;
        FPath relative = UIDescription::makeSkinPath(kSkinFileName);
        UIDescription* loaded = loadFile(archive, &relative, 0);
        if (loaded)
        {
            setDescription(loaded);
            loaded->release();
        }
        result = scheme.keep(loaded != nullptr);
    }
    archive->release();
    return result;
}

bool UIWizard::loadResourceXml(UResource* resource, bool merge)
{
    FStream* stream = resource ? resource->openStream() : nullptr;
    if (!stream)
        return false;
    bool result = loadXmlStream(stream, merge);
    stream->release();
    return result;
}

bool UIWizard::loadXmlStream(FStream* stream, bool merge)
{
    SchemeGuard scheme;
    // Parses without a file system and without loadFile(), the method that collects and merges
    // includes.
    UIParser parser(stream, nullptr);
    bool parsed = parser.parse(this);
    if (!merge)
    {
        resetDefaultScheme();
        if (parsed)
        {
            UIDescription* loaded = parser.takeDescription(true);
            setDescription(loaded);
            loaded->release();
        }
    }
    else if (parsed)
    {
        UIDescription* loaded = parser.takeDescription(true);
        if (description)
            description->merge(loaded);
        else
            description = loaded;
    }
    errorText = FString(FTypes::String(parser.getErrorText()));
    errorContext = FString(parser.getErrorLine());
    return scheme.keep(parsed);
}

void UIWizard::loadDescriptionText(const char* text)
{
    // The answer is ignored because null does not mean failure here: a text without templates is
    // merged and still yields null.
    adoptDescriptionText(text, false);
}

FTagNode* UIWizard::loadFirstTemplateText(const char* text)
{
    return adoptDescriptionText(text, true);
}

FTagNode* UIWizard::adoptDescriptionText(const char* text, bool needsTemplate)
{
    if (!text)
        return nullptr;
    SchemeGuard scheme;
    UIParser parser(text, static_cast<int32_t>(std::strlen(text)));
    if (!scheme.keep(parser.parse(this)))
        return nullptr;
    UIDescription* loaded = parser.takeDescription(true);
    if (!loaded)
        return nullptr;
    // Looked up before the merge, while the first template can still be told apart from those the
    // description already has.
    FTagNode* templates = loaded->getRoot()->findSection(SkinElement::kTemplates);
    FTagNode* first = templates && templates->getChildCount() > 0 ? templates->getChild(0) : nullptr;
    if (needsTemplate && !first)
    {
        // A text that is not used leaves the default scheme as it was.
        scheme.keep(false);
        loaded->release();
        return nullptr;
    }
    if (description)
        description->merge(loaded);
    else
    {
        description = loaded;
        description->runOnLoad();
    }
    // Merging moves the nodes over (a node that finds no room is dropped):
    // the answer is the first template only where it now stands.
    FTagNode* merged = description->getRoot()->findSection(SkinElement::kTemplates);
    // Compares addresses only and never reads through first, because a node dropped in the merge
    // may no longer exist. If the new template now stands at index 2, behind two older ones, the
    // third comparison finds it.
    for (int32_t index = 0; first && merged && index < merged->getChildCount(); ++index)
        if (merged->getChild(index) == first)
            return first;
    return nullptr;
}

bool UIWizard::reloadDescription()
{
    if (!description || !description->getFileSystem())
        return false;
    // Held for the whole reload, since setDescription() releases the old description and with it
    // perhaps the last other reference to the file system being read from.
    CmRef<FFileSystem> system = CmRef<FFileSystem>::retain(description->getFileSystem());
    FPath path = UIDescription::makeSkinPath(description->getBasePath());
    SchemeGuard scheme;
    UIDescription* loaded = loadFile(system.get(), &path, 0);
    if (!loaded)
        return scheme.keep(false);
    setDescription(loaded);
    loaded->release();
    // Comes after the new description is in place, so dependents that ask the wizard get the new
    // skin. The other loaders here do not notify; whoever calls them has to.
    notifySkinChanged();
    return scheme.keep(true);
}

int32_t UIWizard::handleMessage(FMessage* message)
{
    if (message && message->isName("ReloadDescription"))
    {
        reloadDescription();
        return 1;
    }
    return 0;
}

void UIWizard::showLoadError()
{
    // Shows the texts the latest load left behind, so it belongs right after the failed load: the
    // next one overwrites them.
    FString text(FTypes::String("Skin validation failed: "));
    text.appendCString(getErrorText());
    text.appendCString("\n");
    text.appendCString(getErrorContext());
    UAlert::showNoteAlert(text.text());
}

bool UIWizard::isTemplate(const FTagNode* node) const
{
    if (!description || !node)
        return false;
    FTagNode* templates = description->getRoot()->findSection(SkinElement::kTemplates);
    return templates && node->getParent() == templates;
}

int32_t UIWizard::getDefineInt(const char* name, int32_t fallback) const
{
    // The result of getDefinition() is not checked; the fallback is what remains when it writes
    // nothing.
    int32_t value = fallback;
    if (description && name)
        description->getDefinition(name, &value);
    return value;
}

// ----- skin dependents -----------------------------------------------------------------

void UIWizard::addSkinDependent(ISkinDependent* dependent)
{
    if (dependent)
        skinDependents.add(dependent);
}

void UIWizard::removeSkinDependent(ISkinDependent* dependent)
{
    skinDependents.remove(dependent);
}

void UIWizard::notifySkinChanged()
{
    for (int32_t i = 0; i < skinDependents.getCount(); i++)
        (*skinDependents.at(i))->skinChanged();
}

void UIWizard::notifySkinReset()
{
    for (int32_t i = 0; i < skinDependents.getCount(); i++)
        (*skinDependents.at(i))->skinReset();
}

ISkinDependent::ISkinDependent()
{
    // Registers with the shared wizard, not the current one, and makes it if need be. The first
    // dependent constructed can therefore create the shared wizard, which also becomes current
    // when no other is.
    UIWizard::getInstance()->addSkinDependent(this);
}

// Goes through the default constructor so that the copy is registered under its own address; a
// copy that skipped this would miss the notifications and have nothing to remove when it goes.
ISkinDependent::ISkinDependent(const ISkinDependent&) : ISkinDependent() {}

ISkinDependent::~ISkinDependent()
{
    // Asks the pointer rather than getInstance(), which after shut-down would make a new wizard
    // only to search its empty list.
    if (UIWizard::sharedWizard)
        UIWizard::sharedWizard->removeSkinDependent(this);
}

// ----- conditions and variables ----------------------------------------------------------

namespace
{

// Index of the first entry equal to word, case included, or -1. The word must not be null; callers
// check that first.
int32_t findWord(const CmArray& words, const char* word)
{
    for (int32_t i = 0; i < words.getCount(); i++)
    {
        auto* entry = static_cast<CmString*>(words.at(i));
        if (std::strcmp(entry->text() ? entry->text() : "", word) == 0)
            return i;
    }
    return -1;
}

}  // namespace

void UIWizard::addCondition(const char* word)
{
    if (!word || std::strcmp(word, kAlwaysTrue) == 0 || findWord(conditions, word) >= 0)
        return;
    auto* entry = new CmString(word);
    if (!conditions.add(entry))
        entry->release();
}

void UIWizard::removeCondition(const char* word)
{
    // "MAC" is never stored, so asking to remove it finds -1 and does nothing; it stays true after
    // clearConditions() too.
    int32_t index = word ? findWord(conditions, word) : -1;
    if (index >= 0)
        conditions.removeAt(index);
}

void UIWizard::clearConditions()
{
    conditions.removeAll();
}

bool UIWizard::hasCondition(const char* word) const
{
    if (!word)
        return false;
    return findWord(conditions, word) >= 0 || std::strcmp(word, kAlwaysTrue) == 0;
}

bool UIWizard::wordIsTrue(const char* word, IController* controller)
{
    // Variables are replaced first, so the controller and the stored words are both asked about
    // the final word. The controller can only add a yes: when it says no, the stored conditions
    // still decide.
    const char* expanded = expandVariables(word);
    if (controller && controller->checkCondition(expanded))
        return true;
    return hasCondition(expanded);
}

// Folds the words into result from left to right, with no precedence and no short cut, so each
// word is looked up even when the outcome is settled. With A true and B and C false, "A OR B AND
// C" gives (true or false) and false, which is false; with AND binding tighter it would be true.
// Two words with no operator between them leave only the second one's value.
bool UIWizard::evaluateCondition(const char* condition, IController* controller)
{
    enum Operator
    {
        kNone,
        kAnd,
        kOr
    };
    bool result = false;
    bool negate = false;
    Operator pending = kNone;
    const char* text = condition ? condition : "";
    while (*text)
    {
        while (*text && std::isspace(static_cast<unsigned char>(*text)))
            text++;
        const char* start = text;
        while (*text && !std::isspace(static_cast<unsigned char>(*text)))
            text++;
        // Reached only through trailing white space: the text is at its end and the outer loop
        // stops.
        if (text == start)
            continue;
        FString token;
        token.assignCString(start, static_cast<int32_t>(text - start));
        const char* word = token.text();
        // Operators are recognised before variables are expanded, as whole words in capitals. A
        // loop value that happens to be "AND", or that contains spaces, is thus still looked up as
        // a single word.
        if (std::strcmp(word, "NOT") == 0)
        {
            // Toggled, so "NOT NOT A" equals "A". It applies to the next word only and leaves a
            // waiting operator in force, which makes "A AND NOT B" work.
            negate = !negate;
            continue;
        }
        if (std::strcmp(word, "AND") == 0)
        {
            pending = kAnd;
            continue;
        }
        if (std::strcmp(word, "OR") == 0)
        {
            pending = kOr;
            continue;
        }
        bool value = wordIsTrue(word, controller);
        if (negate)
            value = !value;
        // The result starts out false, so a text that begins with AND stays false at its first
        // word, while one that begins with OR takes that word's value.
        if (pending == kAnd)
            result = result && value;
        else if (pending == kOr)
            result = result || value;
        else
            result = value;
        negate = false;
        pending = kNone;
    }
    return result;
}

void UIWizard::pushVariable(UIWizardVariable* variable)
{
    if (variable)
        variables.push(variable);
}

void UIWizard::popVariable()
{
    variables.pop();
}

// Each pass works on the outcome of the one before, so a value put in by an inner loop is itself
// searched for the names of outer ones. For a variable named "$i" whose value prints as 3, "row$i"
// is found at offset 3 and becomes "row" + "3" + "". A second "$i" in the same text would stay.
const char* UIWizard::expandVariables(const char* text)
{
    // Hands back the caller's own pointer, null included; with variables in force a null text
    // becomes an empty one.
    if (variables.getCount() == 0)
        return text;
    scratch = FString(FTypes::String(text ? text : ""));
    // The stack's head is the innermost loop.
    for (const CmLinkedListNode* node = variables.getHead(); node; node = node->next)
    {
        auto* variable = static_cast<UIWizardVariable*>(node->element);
        const FString* name = variable->getName();
        if (!name || name->length() == 0)
            continue;
        const char* current = scratch.text() ? scratch.text() : "";
        const char* found = std::strstr(current, name->text());
        if (!found)
            continue;
        FString value;
        variable->getValue().toString(value);
        // Built in a separate string because current and found point into scratch, which must stay
        // unchanged until the rest of the text has been copied.
        FString expanded;
        expanded.assignCString(current, static_cast<int32_t>(found - current));
        expanded.appendCString(value.text() ? value.text() : "");
        expanded.appendCString(found + name->length());
        scratch = expanded;
    }
    return scratch.text() ? scratch.text() : "";
}
