/*
 * Builds and searches the process-wide list of fonts. instance() activates the bundled fonts,
 * lists the platform's and hands them to addFonts, which converts the names, sorts the entries and
 * settles the standard font. Lookups then run over the sorted entries: findFont is lenient and
 * tries aliases, while indexOfFont wants the exact name. The used list shares entry objects with
 * the table and adds entries of id 0 for fonts the table lacks. Pointers handed out are borrowed
 * from these lists.
 */
#include "gui/fonts/ufonttable.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/hooks/fterminator.h"
#include "base/text/asciichars.h"
#include "base/text/ulanguageinfo.h"
#include "gui/fonts/fontactionnames.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "platform/files/platformfolders.h"
#include "platform/text/cfstring.h"

// Made only by instance(), never by class name.
CM_DEFINE_CLASS_RECORD(UFontTable, CmObject, nullptr, 0)

namespace
{

UFontTable* theTable = nullptr;

FTerminator fontTableTerminator(&UFontTable::destroyInstance, "UFontTable");

// True when needle (not empty) occurs in text, ignoring ASCII case.
bool containsIgnoringCase(const char* text, const char* needle)
{
    const size_t needleLength = std::strlen(needle);
    // Comparing zero bytes would count as a match at once, so an empty name has to be ruled out
    // here.
    if (needleLength == 0)
        return false;
    // left counts the bytes from text to its end. For "Times Roman" and "Times" it runs from 11
    // down to 5, seven starting points, so no comparison starts with too few bytes left.
    for (size_t left = std::strlen(text); left >= needleLength; --left, ++text)
        if (FTypes::Ascii::caseCompareN(text, needle, needleLength) == 0)
            return true;
    return false;
}

// The UTF-8 name in the program's text encoding, cut at a character
// boundary to fit the name buffer. False when a character has no form in
// that encoding.
bool toProgramEncoding(const std::string& utf8, std::string& out)
{
    CFStringRef text = CFStringCreateWithCString(utf8.c_str(), kCFStringEncodingUTF8);
    if (!text)
        return false;
    const CFStringEncoding encoding = FString::getDefaultEncoding();
    CFIndex used = 0;
    // With no buffer the call just counts. A loss byte of 0 makes it stop at the first character
    // it cannot convert, so an answer below the string's length means the name does not convert in
    // full.
    bool convertible = CFStringGetBytes(text, encoding, 0, nullptr, 0, &used) == CFStringGetLength(text);
    if (convertible)
    {
        // 1023 bytes, which leaves one of kNameBufferSize for a terminator. used now becomes the
        // number of bytes written.
        uint8_t buffer[UFontTable::kNameBufferSize - 1];
        CFStringGetBytes(text, encoding, 0, buffer, CFIndex(sizeof buffer), &used);
        out.assign(reinterpret_cast<const char*>(buffer), size_t(used));
    }
    CFRelease(text);
    return convertible;
}

// The name in the program's text encoding as UTF-8; false when it does not
// convert.
bool fromProgramEncoding(const char* name, std::string& out)
{
    CFStringRef text = CFStringCreateWithCString(name, FString::getDefaultEncoding());
    if (!text)
        return false;
    CFIndex size = 0;
    const CFIndex length = CFStringGetLength(text);
    // First pass: a null buffer asks for the size in bytes. The second pass below fills a string
    // of that size.
    bool converted = CFStringGetBytes(text, kCFStringEncodingUTF8, 0, nullptr, 0, &size) == length;
    if (converted)
    {
        out.resize(size_t(size));
        CFStringGetBytes(text, kCFStringEncodingUTF8, 0, reinterpret_cast<uint8_t*>(out.data()), size, &size);
        out.resize(size_t(size));
    }
    CFRelease(text);
    return converted;
}

}  // namespace

// Asks the platform directly, without looking at the entries. A name that cannot be converted
// gives 0, as a null or empty one does.
uint32_t UFontTable::findFamily(const char* name) const
{
    std::string utf8;
    if (!name || !*name || !fromProgramEncoding(name, utf8))
        return 0;
    return PlatformFonts::findFamily(utf8.c_str());
}

UFontTable::UFontTable(const std::vector<PlatformFontInfo>& platformFonts, const char* defaultName)
{
    fonts.reserve(platformFonts.size());
    // A null default becomes "", which matches no entry, so the first font in platform order ends
    // up as the standard font.
    addFonts(platformFonts, defaultName ? defaultName : "");
}

UFontTable::~UFontTable() = default;

UFontTable* UFontTable::instance()
{
    if (!theTable)
    {
        // Activation must come before listFonts below, or the bundle's fonts would be missing from
        // the table.
        const std::string contents = PlatformFolders::getFolder(PlatformFolders::kBundleContents);
        // A missing folder or a failed activation leaves the machine's fonts.
        if (!contents.empty())
            PlatformFonts::activateFolder((contents + "/fonts").c_str());
        // The choice follows the detected system language, not the UI language that
        // UFont::setStandardFont goes by.
        const char* defaultName =
            ULanguageInfo::detectSystemLanguage() == ULanguageInfo::kJapanese ? "Osaka" : "Lucida Grande";
        theTable = new UFontTable(PlatformFonts::listFonts(), defaultName);
    }
    return theTable;
}

bool UFontTable::destroyInstance()
{
    if (theTable)
        theTable->release();
    theTable = nullptr;
    return true;
}

void UFontTable::addFonts(const std::vector<PlatformFontInfo>& platformFonts, const char* defaultName)
{
    for (const PlatformFontInfo& info : platformFonts)
    {
        std::string name;
        // Hidden fonts (a leading '.') and names the program cannot show stay
        // out.
        if (!toProgramEncoding(info.fullName, name) || name.empty() || name[0] == '.')
            continue;
        CmRef<UFontDesc> entry = CmRef<UFontDesc>::adopt(new UFontDesc(info.id, name.c_str()));
        // Fetched now so that later copies of the entry share one metrics object instead of each
        // fetching its own.
        entry->getMetrics();
        // The match is exact, and of several fonts with this name the last one listed wins. The
        // plain pointer stays good because the entry goes on to live in fonts.
        if (name == defaultName)
            standardFont = entry.get();
        fonts.push_back(std::move(entry));
    }
    // Has to be taken before the sort changes what is in front. Sorting moves the references and
    // not the entries, so the pointer remains valid.
    UFontDesc* firstInPlatformOrder = fonts.empty() ? nullptr : fonts.front().get();
    // Being stable, the sort keeps entries of equal name in platform order, and a search by name
    // meets the platform's first one first.
    std::stable_sort(fonts.begin(), fonts.end(),
                     [](const CmRef<UFontDesc>& a, const CmRef<UFontDesc>& b) { return a->compare(*b) < 0; });
    // A name the machine lacks is taken through its alias before the first
    // font stands in.
    if (!standardFont)
        standardFont = findFont(defaultName);
    if (!standardFont)
        standardFont = firstInPlatformOrder;
}

UFontDesc* UFontTable::findByName(const char* name) const
{
    for (const CmRef<UFontDesc>& entry : fonts)
        if (FTypes::Ascii::caseCompare(entry->getName(), name) == 0)
            return entry.get();
    // Looks for the entry's name inside the wanted name, not the reverse: "Helvetica Bold" can
    // find "Helvetica", but "Helv" cannot. A name sorts before its own extensions, so "Helvetica"
    // is met before "Helvetica Neue".
    for (const CmRef<UFontDesc>& entry : fonts)
        if (containsIgnoringCase(name, entry->getName()))
            return entry.get();
    return nullptr;
}

UFontDesc* UFontTable::findFont(const char* name) const
{
    if (!name || !*name)
        return nullptr;
    if (UFontDesc* found = findByName(name))
        return found;
    // The alias is tried after both passes have failed for the name itself, and it is not resolved
    // through a further alias.
    const char* alias = PlatformFonts::findAlias(name);
    return alias ? findByName(alias) : nullptr;
}

int32_t UFontTable::indexOfFont(const char* name) const
{
    if (!name || !*name)
        return -1;
    for (size_t i = 0; i < fonts.size(); ++i)
        if (std::strcmp(fonts[i]->getName(), name) == 0)
            return int32_t(i);
    return -1;
}

UFontDesc* UFontTable::getFontAt(int32_t index) const
{
    // A negative index turns into a huge unsigned number, so the one comparison rejects it too: -1
    // becomes 4294967295.
    return uint32_t(index) < fonts.size() ? fonts[size_t(index)].get() : nullptr;
}

UFontDesc* UFontTable::findSchemeFont(CmObject* action) const
{
    const char* category = FontActionNames::getCategory(action);
    const char* name = FontActionNames::getName(action);
    if (!category || !name || std::strcmp(category, "Text Font") != 0)
        return nullptr;
    const int32_t index = indexOfFont(name);
    return index >= 0 ? fonts[size_t(index)].get() : nullptr;
}

// An empty name also answers 0, so 0 by itself does not show that the font was registered.
int16_t UFontTable::addUsedFont(const UFont& font)
{
    const char* name = font.getName();
    if (!*name)
        return 0;
    CmRef<UFontDesc> entry;
    const int32_t index = indexOfFont(name);
    if (index >= 0)
        entry = fonts[size_t(index)];
    else
    {
        // A font the machine lacks is still remembered by name; it joins
        // the used list at once.
        entry = CmRef<UFontDesc>::adopt(new UFontDesc(0, name));
        usedFonts.push_back(entry);
    }
    // Compares object identity, not names: a font the table holds is represented in the used list
    // by the table's own entry.
    auto holds = [&entry](const CmRef<UFontDesc>& used) { return used.get() == entry.get(); };
    if (std::none_of(usedFonts.begin(), usedFonts.end(), holds))
    {
        usedFonts.push_back(entry);
        changed(1);
    }
    for (size_t i = 0; i < usedFonts.size(); ++i)
        if (usedFonts[i]->isEqual(*entry))
            return int16_t(i);
    return 0;
}

int16_t UFontTable::addUsedFont(const char* name)
{
    if (!name)
        return 0;
    // The id 0 of the temporary does not matter, because the overload reads nothing but the name.
    return addUsedFont(UFontDesc(0, name));
}

bool UFontTable::isUsedFontNamed(int16_t index, const char* name) const
{
    UFontDesc* used = getUsedFont(index);
    return used && name && std::strcmp(used->getName(), name) == 0;
}

UFontDesc* UFontTable::getUsedFont(int16_t index) const
{
    return index >= 0 && size_t(index) < usedFonts.size() ? usedFonts[size_t(index)].get() : nullptr;
}

// Indexes that addUsedFont gave out earlier lose their meaning here. No change is announced.
bool UFontTable::clearUsedFonts()
{
    usedFonts.clear();
    return true;
}

bool UFontTable::fillFontList(UStringListValue& list, UFontFilter* filter) const
{
    auto accepted = [filter](const UFontDesc& font) { return !filter || filter->acceptFont(font); };
    for (const CmRef<UFontDesc>& used : usedFonts)
    {
        // Compares by name, which keeps out used fonts the table lacks; they have an entry of id 0
        // in the used list alone.
        const bool held = std::any_of(fonts.begin(), fonts.end(),
                                      [&used](const CmRef<UFontDesc>& entry) { return entry->isEqual(*used); });
        if (held && accepted(*used))
            list.addString(used->getName());
    }
    // The count includes strings the caller had already put in the list. Starting from an empty
    // list, a single used font gets no separator.
    if (list.getCount() >= 2)
        list.addString("~-~");
    // Used fonts are not skipped here, so they appear a second time at their sorted place.
    for (const CmRef<UFontDesc>& entry : fonts)
        if (accepted(*entry))
            list.addString(entry->getName());
    return true;
}
