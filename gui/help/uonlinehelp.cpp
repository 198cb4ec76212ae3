/*
 * Loads the help map from the application's bundle and opens help pages and PDF manuals.
 * loadHelpMap creates the one help object, hooks it into the windows and lets HelpMapReader turn
 * the text into sections and topics. showTopic looks a topic up there and passes its page to the
 * platform's help viewer under the help book's name. openDocumentation works without the map and
 * looks for files in the bundle's documentation folder. releaseHelp drops the object and takes the
 * hook away again.
 */
#include "gui/help/uonlinehelp.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/filetypes/ffiletype.h"
#include "base/hooks/fterminator.h"
#include "gui/alerts/ualert.h"
#include "gui/language/utranslator.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/uwindowhooks.h"
#include "io/paths/fnpath.h"
#include "platform/dialogs/platformhelpviewer.h"
#include "platform/files/platformfolders.h"
#include "platform/modules/platformbundle.h"

CM_DEFINE_CLASS(UOnlineHelp, CmObject)

const char* const UOnlineHelp::kMissingManualText = "Could not find the manual !\n";

UTranslatableText UOnlineHelp::helpText = {"Help"};
UTranslatableText UOnlineHelp::missingManualText = {UOnlineHelp::kMissingManualText};

namespace
{

// Created by the first loadHelpMap, even if the map cannot be opened, and null again after
// releaseHelp.
UOnlineHelp* helpObject = nullptr;

FTerminator helpTerminator(&UOnlineHelp::releaseHelp, "UOnlineHelp");

// Shift, option and command: the topic is shown as text.
constexpr int32_t kShowTopicNameModifiers = 1 | 2 | 4;

// A window's or dialog's help topic, shown through the help object.
bool showWindowTopic(const char* topic)
{
    return helpObject != nullptr && helpObject->showTopic(topic);
}

std::string bundleContents()
{
    return PlatformFolders::getFolder(PlatformFolders::kBundleContents);
}

bool fileExists(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A key or value being read: spaces are held back until another character
// follows them, so trailing spaces never enter the text; the text is cut at
// the map's length limit.
class MapText
{
public:
    // Given "a b" and two more spaces, the inner space is written when b arrives and the last two
    // stay pending. Leading spaces would be written as well, so the reader skips them before a key
    // or value begins.
    void add(char c)
    {
        if (c == ' ')
        {
            ++pendingSpaces;
            return;
        }
        for (; pendingSpaces > 0; --pendingSpaces)
            append(' ');
        append(c);
    }
    void clear()
    {
        text.clear();
        // Otherwise trailing spaces of one line would lead the next line's text.
        pendingSpaces = 0;
    }
    const std::string& str() const { return text; }

private:
    void append(char c)
    {
        if (static_cast<int32_t>(text.size()) < UOnlineHelp::kMaxTextLength)
            text.push_back(c);
    }

    std::string text;
    int32_t pendingSpaces = 0;
};

}  // namespace

// Reads a help map into the help object; see the header for the format.
class HelpMapReader
{
    enum class State;

public:
    explicit HelpMapReader(UOnlineHelp& help) : help(help) {}

    // False when a ":" inside a value ended the reading.
    bool read(std::FILE* file)
    {
        State state = State::kLineStart;
        for (;;)
        {
            const int next = std::fgetc(file);
            // The end of the file counts as a line end, so a last entry without a newline is still
            // stored. In "\r\n" the "\r" ends the line and the "\n" is passed over as an empty
            // one.
            const bool atEnd = next == EOF;
            const char c = atEnd ? '\0' : static_cast<char>(next);
            const bool lineEnd = atEnd || c == '\r' || c == '\n';
            switch (state)
            {
                case State::kLineStart:
                    if (atEnd)
                        return true;
                    if (c == ' ' || lineEnd)
                        break;
                    key.clear();
                    value.clear();
                    if (c == '/')
                        state = State::kSlash;
                    else if (c == '<')
                        state = State::kHeader;
                    else
                    {
                        state = State::kKey;
                        addToKey(c, state);
                    }
                    break;
                case State::kSlash:
                    if (c == '/')
                        state = State::kComment;
                    else
                    {
                        key.add('/');
                        state = State::kKey;
                        if (lineEnd)
                            state = State::kLineStart;
                        else
                            addToKey(c, state);
                    }
                    break;
                case State::kComment:
                    if (lineEnd)
                        state = State::kLineStart;
                    break;
                case State::kHeader:
                    // The header stays open across line ends until its ">".
                    if (c == '>')
                    {
                        // Line ends inside a header are dropped without a space: "User" and
                        // "Guide" on two lines become "UserGuide". A header still open at the end
                        // of the file adds no section.
                        help.sections.push_back(key.str());
                        state = State::kLineStart;
                    }
                    else if (!lineEnd)
                        key.add(c);
                    break;
                case State::kKey:
                    if (lineEnd)
                        state = State::kLineStart;
                    else
                        addToKey(c, state);
                    break;
                case State::kValueStart:
                    if (c == ' ')
                        break;
                    // This character already belongs to the value, so the next case handles it at
                    // once; a line end here reaches store with an empty value, which is ignored.
                    state = State::kValue;
                    [[fallthrough]];
                // A second ":" ends the whole reading. The entry it stands in is lost, while those
                // stored from earlier lines stay.
                case State::kValue:
                    if (lineEnd)
                    {
                        store();
                        state = State::kLineStart;
                    }
                    else if (c == ':')
                        return false;
                    else
                        value.add(c);
                    break;
            }
            if (atEnd)
                return true;
        }
    }

private:
    enum class State
    {
        kLineStart,
        kSlash,
        kComment,
        kHeader,
        kKey,
        kValueStart,
        kValue,
    };

    void addToKey(char c, State& state)
    {
        if (c == ':')
            state = State::kValueStart;
        else
            key.add(c);
    }

    void store()
    {
        if (key.str().empty() || value.str().empty())
            return;
        std::string stored;
        if (!help.sections.empty())
        {
            char prefix[10];
            // The index is that of the latest header: after two headers "a: b.html" is stored as
            // "[1]b.html", and before any header as plain "b.html".
            std::snprintf(prefix, sizeof prefix, "[%d]", static_cast<int>(help.sections.size() - 1));
            stored = prefix;
        }
        stored += value.str();
        help.topics.emplace(key.str(), stored);
    }

    UOnlineHelp& help;
    MapText key;
    MapText value;
};

const FFileType& UOnlineHelp::getPdfFileType()
{
    static const FFileType type("PDF File", "PDF ", "pdf", "pdf", "pdf");
    return type;
}

UOnlineHelp* UOnlineHelp::get()
{
    return helpObject;
}

bool UOnlineHelp::releaseHelp()
{
    if (helpObject != nullptr)
        helpObject->CmObject::release();
    helpObject = nullptr;
    // Another function installed in the meantime is left alone.
    if (UWindowHooks::get().showHelp == &showWindowTopic)
        UWindowHooks::get().showHelp = nullptr;
    return true;
}

bool UOnlineHelp::loadHelpMap()
{
    const std::string contents = bundleContents();
    const std::string folder = contents + "/Help";
    const std::string mapPath = folder + "/help map.txt";
    if (!contents.empty())
        platform::registerHelpBook(contents.c_str());
    // A later call keeps the same object, so pointers from get stay valid.
    if (helpObject == nullptr)
        helpObject = new UOnlineHelp;
    // From now on windows show their topics on F1 and dialogs offer help.
    UWindowHooks::get().showHelp = &showWindowTopic;

    // If the first load finds no map, the object and the hook still stay, and showTopic then
    // reports the missing manual.
    std::FILE* file = contents.empty() ? nullptr : std::fopen(mapPath.c_str(), "rb");
    if (file == nullptr)
        return false;
    helpObject->helpFolder = folder;
    helpObject->topics.clear();
    HelpMapReader reader(*helpObject);
    const bool complete = reader.read(file);
    std::fclose(file);
    // False still leaves the entries read before the stop in use.
    return complete;
}

const char* UOnlineHelp::findTopic(const char* topic) const
{
    if (topic == nullptr)
        return nullptr;
    auto found = topics.find(topic);
    // The text belongs to the map, so the pointer must not be kept across another loadHelpMap.
    return found != topics.end() ? found->second.c_str() : nullptr;
}

const char* UOnlineHelp::getSectionName(int32_t index) const
{
    return index >= 0 && index < getSectionCount() ? sections[static_cast<size_t>(index)].c_str() : nullptr;
}

bool UOnlineHelp::showTopic(const char* topic)
{
    if (topic == nullptr)
        topic = "";
    UController* controller = UController::get();
    // All three keys must be down: the mask is 7, and shift with option gives only 3. The alert
    // comes before the test for sections, so it works without a map too.
    if (controller != nullptr && (controller->getKeyModifiers() & kShowTopicNameModifiers) == kShowTopicNameModifiers)
    {
        UAlert::showNoteAlert(topic);
        return true;
    }
    // A map with no header at all counts as a missing manual, even when it has topics.
    if (sections.empty())
    {
        UAlert::showNoteAlert(getTranslatedText(missingManualText));
        return false;
    }

    const char* value = findTopic(topic);
    std::string page;
    if (value != nullptr)
    {
        // "[n]page" names a page of section n; a value without the prefix,
        // or with a "[" that is never closed, a page of section 0.
        const char* close = value[0] == '[' ? std::strchr(value, ']') : nullptr;
        // For "[1]b.html" the page is what follows the bracket, "b.html", and the viewer is asked
        // for "pgs/b.html".
        if (close != nullptr)
        {
            long section = std::strtol(value + 1, nullptr, 10);
            if (section < 0)
                section = 0;
            if (section >= getSectionCount())
                section = getSectionCount() - 1;
            page = close + 1;
        }
        else
            page = value;
    }

    std::string book;
    if (!getHelpBookName(book))
        return false;

    if (value != nullptr)
    {
        platform::gotoHelpPage(book.c_str(), ("pgs/" + page).c_str());
        return true;
    }
    // Reached only when the map has no topic of this name; a null page is sent instead of a path.
    if (std::strcmp(topic, "toc") == 0)
    {
        platform::gotoHelpPage(book.c_str(), nullptr);
        return true;
    }
    return std::strcmp(topic, "index") == 0;
}

bool UOnlineHelp::getHelpBookName(std::string& out)
{
    // The bundle names its help book in its Info.plist; a program without a
    // bundle has the book of its title.
    const std::string contents = bundleContents();
    if (!contents.empty())
    {
        std::string name = platformbundle::readInfoString(contents, "CFBundleHelpBookName");
        // A bundle that names no book fails here; the application title is not tried.
        if (name.empty())
            return false;
        out = name;
        return true;
    }
    const char* title = UController::getApplicationTitle();
    std::string name = std::string(title != nullptr ? title : "") + " Help";
    // The help viewer takes the name as an ASCII text.
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    out = name;
    return true;
}

bool UOnlineHelp::openDocumentation(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return false;
    const std::string folder = bundleContents() + "/documentation/";
    auto fileFor = [&folder](std::string fileName)
    {
        // The extension is added only when missing, and case matters: "manual" becomes
        // "manual.pdf", and "manual.PDF" becomes "manual.PDF.pdf".
        const std::string extension = std::string(".") + getPdfFileType().getExtension().text();
        if (fileName.size() < extension.size() ||
            fileName.compare(fileName.size() - extension.size(), extension.size(), extension) != 0)
            fileName += extension;
        return folder + fileName;
    };

    const char* language = UTranslator::get().getLanguageCode();
    // For "us" only the plain file is tried. With "de" the name "manual" is tried as
    // "manual_de.pdf" first, and the plain file follows only if that one does not exist; a failure
    // to open it is returned as it is.
    if (language != nullptr && language[0] != '\0' && std::strcmp(language, "us") != 0)
    {
        const std::string localized = fileFor(std::string(name) + "_" + language);
        if (fileExists(localized))
            return platform::openDocument(localized.c_str());
    }
    const std::string plain = fileFor(name);
    if (fileExists(plain))
        return platform::openDocument(plain.c_str());
    reportMissingDocument(plain.c_str());
    return false;
}

void UOnlineHelp::reportMissingDocument(const char* nativePath)
{
    FTypes::String portable;
    // The path follows the text directly, in portable form if it can be converted and as given
    // otherwise; a null path leaves the text alone.
    std::string message = getTranslatedText(missingManualText);
    if (nativePath != nullptr && FNPath::nativeToPortable(nativePath, portable) && portable.text() != nullptr)
        message += portable.text();
    else if (nativePath != nullptr)
        message += nativePath;
    UAlert::showNoteAlert(message.c_str());
}
