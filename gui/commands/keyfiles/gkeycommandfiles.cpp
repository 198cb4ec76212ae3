/*
 * Carries key bindings and macros between a GCommandManager and files the user picks. The chooser
 * methods find a path and pass it to importFile or exportFile. An import tries the XML tree first
 * and, unless the file is a macro file, falls back to the quoted text form, which TextImport
 * applies line by line. An export writes XML only; formatKeyCommandLine just builds lines of text
 * for its caller. The two file types are shared by the selectors and the start-up registration.
 */
#include "gui/commands/keyfiles/gkeycommandfiles.h"

#include <charconv>
#include <cstring>
#include <strings.h>

#include "base/attributes/fattributes.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"
#include "base/hooks/finitializer.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fstream.h"
#include "gui/alerts/ualert.h"
#include "gui/commands/commandtext.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/macros/gmacrocommand.h"
#include "gui/keys/ukeycode.h"
#include "gui/language/translated.h"
#include "gui/language/utranslator.h"
#include "io/archives/fxmlarchive.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/fsafesave.h"
#include "io/paths/fpath.h"

namespace
{

constexpr const char* kKeyRoot = "KeyCommands";
constexpr const char* kMacroRoot = "MacroCommands";
constexpr const char* kKeyExtension = "key";
constexpr const char* kMacroExtension = "mac";
constexpr const char* kFileMark = "# Key Commands File";
constexpr const char* kVersionMark = "# Version:";
// A line is read into a buffer of this size: at most one byte less is kept.
constexpr int64_t kLineBuffer = 1024;
// Widths the formatter pads the category and the name to.
constexpr size_t kCategoryWidth = 13;
constexpr size_t kNameWidth = 20;

// The static is built on first use, so it is ready even when it is asked for during static
// initialisation, and its address stays valid for the lists and the registry that keep it.
FFileType& keyType()
{
    static FFileType type("Key Commands File", "TEXT", kKeyExtension, kKeyExtension);
    return type;
}

FFileType& macroType()
{
    static FFileType type("Macro Commands File", "TEXT", kMacroExtension, kMacroExtension);
    return type;
}

// The path's name extension (after the last '.') equals extension, ASCII
// case folded.
bool hasExtension(const FPath& path, const char* extension)
{
    const char* name = path.getName();
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    // Only the part after the last dot counts: "Keys.old.MAC" matches "mac", while a name without
    // a dot matches nothing.
    return dot && strcasecmp(dot + 1, extension) == 0;
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The XML reader takes any text, its root element being optional: only a
// stream whose first byte after blanks opens an element is an XML file.
// The stream is left where it was.
bool startsWithElement(FStream& stream)
{
    const int64_t start = stream.tell();
    char c = 0;
    // strchr also finds the terminating zero of its text, so without the last test a zero byte
    // would pass for a blank. At the end of the stream c keeps its last value, a blank or zero,
    // and the answer is false.
    while (stream.read(&c, 1) == 1 && std::strchr(" \t\r\n", c) && c != '\0')
        continue;
    stream.seek(start, 0);
    return c == '<';
}

// The quoted text form, from the stream's position.
class TextImport
{
public:
    TextImport(GCommandManager& manager, FStream& stream) : manager(manager), stream(stream) {}

    // The mark is expected on the second line, after a first line that is not empty, and the
    // version on the third. Returns true once the end is reached, even when no line named a known
    // command.
    bool run()
    {
        std::string line;
        if (!readLine(line) || !readLine(line) || !startsWith(line, kFileMark))
        {
            UAlert::showNoteAlert(translated("This is not a key commands file!"));
            return false;
        }
        if (!readLine(line) || !parseVersion(line))
        {
            UAlert::showNoteAlert(translated("Can not import this version of key commands file!"));
            return false;
        }
        for (;;)
        {
            // An empty line and the end of the stream both make readLine return false, so the end
            // is recognised by the position not moving.
            const int64_t before = stream.tell();
            readLine(line);
            if (stream.tell() == before)
                return true;
            if (!line.empty() && line[0] == '#')
                continue;
            takeTokens(line);
            apply();
        }
    }

private:
    // One line as FStream::readLine gives it; false for an empty text (the
    // end of the stream, or an empty line ended by CR LF).
    bool readLine(std::string& line)
    {
        char buffer[kLineBuffer];
        const int64_t length = stream.readLine(buffer, kLineBuffer);
        line.assign(buffer, static_cast<size_t>(length));
        return length > 0;
    }

    // "# Version:", blanks, a decimal number; 0 < version <= 1.1 in single
    // precision. from_chars reads it in the "C" locale whatever the host's.
    bool parseVersion(const std::string& line)
    {
        if (!startsWith(line, kVersionMark))
            return false;
        size_t at = std::strlen(kVersionMark);
        while (at < line.size() && std::strchr(" \t\n\v\f\r", line[at]))
            ++at;
        // from_chars does not accept a leading plus sign, so it is stepped over here.
        if (at < line.size() && line[at] == '+')
            ++at;
        float parsed = 0;
        const std::from_chars_result result = std::from_chars(line.data() + at, line.data() + line.size(), parsed);
        // The number is parsed as a float and compared with float constants, so "1.1" yields
        // exactly 1.1f and passes, while "1.2" and "0" fail. The negated form also turns away a
        // NaN. Text after the number is ignored.
        if (result.ec != std::errc() || !(parsed > 0.0f && parsed <= 1.1f))
            return false;
        version = parsed;
        return true;
    }

    // Token 1 sets the category (and empties the name), token 3 the name (and
    // empties the key text), token 5 the key text; the others are ignored.
    void takeTokens(const std::string& line)
    {
        int32_t index = 0;
        size_t at = 0;
        while (at < line.size())
        {
            // A run of quotes counts as one separator, and the blanks between two quoted texts
            // form a token of their own. A line "File" "Save" "F5", each in quotes, gives File, a
            // blank, Save, a blank and F5, which is why the wanted tokens are 1, 3 and 5.
            while (at < line.size() && line[at] == '"')
                ++at;
            if (at >= line.size())
                break;
            const size_t end = line.find('"', at);
            const std::string token = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? line.size() : end;
            switch (++index)
            {
                case 1:
                    category = token;
                    name.clear();
                    break;
                case 3:
                    name = token;
                    keyText.clear();
                    break;
                case 5:
                    keyText = keyTextOf(token);
                    break;
                default:
                    break;
            }
        }
    }

    std::string keyTextOf(const std::string& token) const
    {
        // With an empty key text the two quotes are skipped together, and token 5 becomes the line
        // end that follows them. It stands for no key.
        if (!token.empty() && (token[0] == '\n' || token[0] == '\r'))
            return {};
        // Files up to version 1.0 named the keypad keys by their characters.
        if (version <= 1.0f && token.size() == 1 && std::strchr("/*-+.", token[0]))
            return "Pad " + token;
        // A key text that contains both words, in either order, is imported as no key.
        if (token.find("Arrow") != std::string::npos && token.find("Shift") != std::string::npos)
            return {};
        return token;
    }

    void apply()
    {
        // A line whose command is not registered is dropped; unlike the XML read, nothing is kept
        // as pending.
        GCommand* command = manager.findCommand(category.c_str(), name.c_str());
        if (!command)
            return;
        // The old bindings are cleared only when the first known command turns up, and only once.
        // A file that names no known command therefore leaves the present bindings as they were.
        if (!clearedBindings)
        {
            manager.removeAllKeyCommands();
            clearedBindings = true;
        }
        UKeyCode key;
        key.fromString(keyText.c_str(), false);
        // Has to come before the add, or it would take away the binding just made. When two lines
        // name the same key, the later line gets it.
        manager.removeKeyCommandByKey(key);
        manager.addKeyCommand(category.c_str(), name.c_str(), key);
        manager.updateMenuKeysForCommand(command, key);
    }

    GCommandManager& manager;
    FStream& stream;
    float version = 0;
    std::string category;
    std::string name;
    std::string keyText;
    bool clearedBindings = false;
};

// The file types offered by the selectors; the list does not own them.
void addType(CmLinkedList& types, const FFileType& type)
{
    // The list stores non-const pointers, hence the cast. The types are statics and outlive the
    // local lists they are put into.
    types.append(const_cast<FFileType*>(&type));
}

}  // namespace

const FFileType& GKeyCommandFiles::getKeyCommandsFileType()
{
    return keyType();
}

const FFileType& GKeyCommandFiles::getMacroCommandsFileType()
{
    return macroType();
}

bool GKeyCommandFiles::registerFileTypes()
{
    // The initialiser of the static runs on the first call only, so repeated calls do not register
    // the types twice.
    static const bool registered = []
    {
        FFileType::registerFileType(&keyType());
        FFileType::registerFileType(&macroType());
        return true;
    }();
    return registered;
}

void GKeyCommandFiles::joinStartup()
{
    // Constructed on the first call, which comes from a static initialiser, so that
    // registerFileTypes can run later as part of the start-up sequence. Being static, the
    // initializer object outlives this call.
    static FInitializer initializer(&registerFileTypes, "GKeyCommandFiles", nullptr);
}

bool GKeyCommandFiles::importKeyCommands(GCommandManager& manager)
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    if (!fileSystem)
        return false;
    CmLinkedList types;
    addType(types, keyType());
    addType(types, macroType());
    CmRef<FPath> path = CmRef<FPath>::adopt(fileSystem->chooseFileToOpenOfTypes(
        translated("Import Key Commands"), &types, 0, nullptr, nullptr, 0, nullptr));
    // A null path, when nothing was chosen, counts as not imported.
    return path && importFile(manager, *path);
}

bool GKeyCommandFiles::importFile(GCommandManager& manager, FPath& path)
{
    FFileSystem* fileSystem = FFileSystem::instance;
    FStream* stream = fileSystem ? fileSystem->openFile(path, 0, nullptr) : nullptr;
    if (!stream)
        return false;
    // The extension alone decides between the macro and the key form; the stream is closed
    // whatever the import gives.
    const bool imported = importStream(manager, *stream, hasExtension(path, kMacroExtension));
    fileSystem->closeStream(stream);
    return imported;
}

bool GKeyCommandFiles::importStream(GCommandManager& manager, FStream& stream, bool macroFile)
{
    const int64_t start = stream.tell();
    if (startsWithElement(stream))
    {
        CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
        FXmlArchive archive(&stream, false);
        // readFromAttributes returns true even when it stopped early, so an XML file with a
        // nameless entry counts as imported and is not tried as text.
        if (archive.readAttributes(macroFile ? kMacroRoot : kKeyRoot, tree.get()) && manager.readFromAttributes(*tree))
            return true;
    }
    if (macroFile)
        return false;
    // The XML attempt may have moved the stream, and the text form must be read from where the
    // import began.
    stream.seek(start, 0);
    return TextImport(manager, stream).run();
}

bool GKeyCommandFiles::exportKeyCommands(GCommandManager& manager)
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    if (!fileSystem)
        return false;
    CmLinkedList types;
    addType(types, keyType());
    // The macro type is offered only when the macro category exists, that is, when there can be
    // macros to write.
    if (manager.findCategory(GMacroCommand::kCategory))
        addType(types, macroType());
    CmRef<FPath> path = CmRef<FPath>::adopt(fileSystem->chooseFileToSaveOfTypes(
        translated("Export Key Commands"), &types, 0, nullptr, nullptr, nullptr, 0, nullptr));
    return path && exportFile(manager, *path);
}

bool GKeyCommandFiles::exportFile(GCommandManager& manager, FPath& path)
{
    // Only the key extension gives the full tree of categories and macros; any other name, one
    // without an extension included, gets the macro list alone. The root name written below
    // follows the same choice.
    const bool keyFile = hasExtension(path, kKeyExtension);
    return FSafeSave::saveSafely(path,
                                 [&](FStream& stream)
                                 {
                                     CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
                                     if (keyFile)
                                         manager.writeToAttributes(*tree);
                                     else
                                         manager.writeMacroList(*tree);
                                     FXmlArchive archive(&stream, true);
                                     // The result of writing goes back to saveSafely, which
                                     // thereby learns whether the stream was filled.
                                     return archive.writeAttributes(keyFile ? kKeyRoot : kMacroRoot, tree.get());
                                 });
}

std::string GKeyCommandFiles::formatKeyCommandLine(const char* category, const char* name, const UKeyCode* key,
                                                   bool arrowForm)
{
    const std::string categoryText = commandText(category);
    const std::string nameText = commandText(name);
    // The test guards the unsigned subtraction, which would wrap to a huge count for a long text.
    // "File" has 4 characters and gets 13 - 4 = 9 blanks; a category of 13 or more gets none, and
    // the line just grows wider.
    const std::string categoryGap(categoryText.size() < kCategoryWidth ? kCategoryWidth - categoryText.size() : 0, ' ');
    const std::string nameGap(nameText.size() < kNameWidth ? kNameWidth - nameText.size() : 0, ' ');
    std::string keyText;
    if (key)
    {
        FString text;
        key->toString(text, false);
        keyText = commandText(text);
    }
    // This form matches what TextImport splits up: category, blanks, name, blanks, key text. It
    // ends with a carriage return, while the arrow form has no line end.
    if (!arrowForm)
        return "\"" + categoryText + "\" " + categoryGap + " \"" + nameText + "\" " + nameGap + " \"" + keyText +
               "\"\r";
    // Without a key the arrow form stops after the name, leaving out the padding and the second
    // arrow.
    if (keyText.empty())
        return categoryText + " " + categoryGap + " --> " + nameText;
    return categoryText + " " + categoryGap + " --> " + nameText + " " + nameGap + " --> \"" + keyText + "\"";
}

std::string GKeyCommandFiles::formatKeyCommandLine(CmObject* categorySource, GCommand* command, const UKeyCode* key,
                                                   bool arrowForm)
{
    const char* category = nullptr;
    // The category text comes from a command's own category or from a category's name. Any other
    // source leaves it null, as a null command does with the name.
    if (GCommand* source = cmCast<GCommand>(categorySource))
        category = commandText(source->getCategory());
    else if (GCommandCategory* source = cmCast<GCommandCategory>(categorySource))
        category = commandText(source->getName());
    return formatKeyCommandLine(category, command ? commandText(command->getName()) : nullptr, key, arrowForm);
}
