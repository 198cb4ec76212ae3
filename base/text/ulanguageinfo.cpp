/*
 * Answers language questions from one installed ILanguageService and a fixed table, and reads byte
 * strings as characters of one or two bytes. The service pointer gService is shared by all
 * threads; without a service the language is English. The text functions take each character's
 * width from isLeadByte, mostly by stepping a CharWalker along the text. The overloads without a
 * language argument ask detectSystemLanguage on each call and pass the answer on.
 * getTranslatedText keeps its result in the caller's record, so a translated record skips the
 * lookup.
 */
#include "base/text/ulanguageinfo.h"

#include <atomic>
#include <cctype>
#include <cstring>

#include "base/text/ftypesstring.h"
#include "platform/locale/platformlocale.h"

namespace
{

// Not owned: setService only swaps the pointer, so whoever installs a service keeps it alive for
// as long as it can be called.
std::atomic<ILanguageService*> gService{nullptr};

struct LanguageRow
{
    const char* name;
    const char* code;
};

// The row number is the language index, so rows must not be reordered: kJapanese, kChinese and
// kKorean name rows 3, 9 and 17. The size is fixed by kLanguageCount; with a row missing, the last
// entry would hold null pointers, which strcmp in the searches cannot take.
constexpr LanguageRow kLanguages[ULanguageInfo::kLanguageCount] = {
    {"English", "us"},    {"German", "de"},
    {"French", "fr"},     {"Japanese", "jp"},
    {"Spanish", "es"},    {"Italian", "it"},
    {"Arabic", "ar"},     {"Bulgarian", "bg"},
    {"Catalan", "ca"},    {"Chinese", "zh"},
    {"Czech", "cs"},      {"Danish", "da"},
    {"Greek", "el"},      {"Finnish", "fi"},
    {"Hebrew", "he"},     {"Hungarian", "hu"},
    {"Icelandic", "is"},  {"Korean", "ko"},
    {"Dutch", "nl"},      {"Norwegian", "no"},
    {"Polish", "pl"},     {"Portuguese", "pt"},
    {"Romanian", "ro"},   {"Russian", "ru"},
    {"Croatian", "hr"},   {"Serbian", "sr"},
    {"Slovak", "sk"},     {"Albanian", "sq"},
    {"Swedish", "sv"},    {"Thai", "th"},
    {"Turkish", "tr"},    {"Urdu", "ur"},
    {"Indonesian", "id"}, {"Ukrainian", "uk"},
    {"Belarusian", "be"}, {"Slovenian", "sl"},
    {"Estonian", "et"},   {"Latvian", "lv"},
    {"Lithuanian", "lt"}, {"Farsi", "fa"},
    {"Vietnamese", "vi"}, {"Armenian", "hy"},
    {"Azeri", "az"},      {"Basque", "eu"},
    {"Macedonian", "mk"}, {"Afrikaans", "af"},
    {"Faeroese", "fo"},   {"Hindi", "hi"},
    {"Malay", "ms"},      {"Brazilian Portuguese", "bp"},
};

// Walks a text character by character in one language.
class CharWalker
{
public:
    // A null text becomes "", so the walker starts at its end and the loops below need no null
    // check. Single-byte languages are all treated as English, as none of them has lead bytes.
    CharWalker(int32_t language, const char* text)
        : language(ULanguageInfo::isDoubleByteLanguage(language) ? language : ULanguageInfo::kEnglish),
          p(text ? text : "")
    {
    }

    bool atEnd() const { return *p == 0; }
    const char* current() const { return p; }
    // 1 or 2; a lead byte before the terminator is one byte.
    int32_t width() const
    {
        // The p[1] test keeps next() from stepping over the terminator: 0x83 followed by 0 counts
        // as one byte even in Japanese.
        return (ULanguageInfo::isLeadByte(language, static_cast<unsigned char>(*p)) && p[1]) ? 2 : 1;
    }
    bool isSingle(char ch) const { return width() == 1 && *p == ch; }
    void next() { p += width(); }

private:
    int32_t language;
    const char* p;
};

// The character at position: counted in characters for a double-byte
// language, a byte offset otherwise. Null when a double-byte text ends first.
const char* charAt(int32_t language, const char* text, int32_t position)
{
    if (!text || position < 0)
        return nullptr;
    // The offset is used without looking for the terminator, so here the caller must keep position
    // within the text.
    if (!ULanguageInfo::isDoubleByteLanguage(language))
        return text + position;
    // Two-byte characters can only be told apart by walking from the start. In the Japanese bytes
    // 83 5C 41, position 1 is the byte 41 at offset 2.
    CharWalker walker(language, text);
    for (int32_t i = 0; i < position; i++)
    {
        if (walker.atEnd())
            return nullptr;
        walker.next();
    }
    // A position equal to the number of characters lands on the terminator and also gives null.
    return walker.atEnd() ? nullptr : walker.current();
}

int32_t widthAt(int32_t language, const char* p)
{
    return (ULanguageInfo::isLeadByte(language, static_cast<unsigned char>(*p)) && p[1]) ? 2 : 1;
}

// Passes each single-byte character through change and steps over two-byte ones whole, because a
// second byte may have the value of an ASCII letter.
int32_t changeCase(char* text, int (*change)(int))
{
    if (!text)
        return 0;
    const int32_t language = ULanguageInfo::detectSystemLanguage();
    // The cast to unsigned char is required: tolower and toupper are undefined for negative values
    // other than EOF, which a signed char above 0x7F would give.
    for (char* p = text; *p; p += widthAt(language, p))
        if (widthAt(language, p) == 1)
            *p = static_cast<char>(change(static_cast<unsigned char>(*p)));
    return 1;
}

}  // namespace

ILanguageService* ULanguageInfo::setService(ILanguageService* service)
{
    // The release half publishes what the caller set up in the service before installing it; the
    // acquire load in getService pairs with it.
    return gService.exchange(service, std::memory_order_acq_rel);
}

ILanguageService* ULanguageInfo::getService()
{
    return gService.load(std::memory_order_acquire);
}

int32_t ULanguageInfo::getLanguage()
{
    // The pointer is read once into a local, so the null test and the call use the same service
    // even if another thread swaps it in between.
    ILanguageService* service = getService();
    return service ? service->getLanguage() : kEnglish;
}

int32_t ULanguageInfo::detectSystemLanguage()
{
    ILanguageService* service = getService();
    return service ? service->detectSystemLanguage() : kEnglish;
}

void ULanguageInfo::setLanguage(int32_t language)
{
    if (ILanguageService* service = getService())
        service->setLanguage(language);
}

// Indexes the table directly, so language must be a valid row; the result is a static string that
// nobody frees.
const char* ULanguageInfo::getLanguageName(int32_t language)
{
    return kLanguages[language].name;
}

const char* ULanguageInfo::getLanguageCode(int32_t language)
{
    return kLanguages[language].code;
}

// Since 0 is both the row of "us" and the answer for an unknown code, a caller cannot tell the two
// apart from the result.
int32_t ULanguageInfo::getLanguageIndexFromCode(const char* code)
{
    if (code)
        for (int32_t i = 0; i < kLanguageCount; i++)
            if (std::strcmp(kLanguages[i].code, code) == 0)
                return i;
    return kEnglish;
}

int32_t ULanguageInfo::getLanguageIndexFromName(const char* name)
{
    if (name)
        for (int32_t i = 0; i < kLanguageCount; i++)
            if (std::strcmp(kLanguages[i].name, name) == 0)
                return i;
    return kEnglish;
}

// Asks the platform layer, not the language service, so the answer does not depend on one being
// installed.
int32_t ULanguageInfo::getMeasurementSystem()
{
    return PlatformLocale::getMeasurementSystem();
}

bool ULanguageInfo::isDoubleByteLanguage(int32_t language)
{
    return language == kJapanese || language == kChinese || language == kKorean;
}

// The byte is unsigned because the ranges lie above 0x7F, where a signed char would be negative.
// The same byte can differ by language: 0xB1 is a whole character in Japanese, which leaves 0xA0
// to 0xDF single, but a lead byte in Chinese and Korean.
bool ULanguageInfo::isLeadByte(int32_t language, unsigned char byte)
{
    switch (language)
    {
        case kJapanese:
            return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        case kChinese:
            return byte >= 0x81 && byte <= 0xFC;
        case kKorean:
            return byte >= 0x81 && byte <= 0xBF;
        default:
            return false;
    }
}

int32_t ULanguageInfo::charCount(int32_t language, const char* text)
{
    int32_t count = 0;
    for (CharWalker walker(language, text); !walker.atEnd(); walker.next())
        count++;
    return count;
}

// Works in characters and copies bytes: for the Japanese bytes 83 5C 41, start 0 and count 1 give
// 83 5C, while start 1 and count 1 give 41.
bool ULanguageInfo::substring(int32_t language, const char* text, int32_t start, int32_t count, FTypes::String& out)
{
    // Emptied before any check, so every false return leaves out empty.
    out.assignCString("");
    if (!text || !text[0] || count == 0 || count < -1 || start < 0)
        return false;
    CharWalker walker(language, text);
    for (int32_t i = 0; i < start && !walker.atEnd(); i++)
        walker.next();
    // Catches a start at or past the end, which would otherwise come back as true with an empty
    // text.
    if (walker.atEnd())
        return false;
    const char* first = walker.current();
    // A count of -1 never meets the limit and runs to the terminator; a count that is too large
    // stops there as well.
    for (int32_t i = 0; (count == -1 || i < count) && !walker.atEnd(); i++)
        walker.next();
    out.assignCString(first, static_cast<int32_t>(walker.current() - first));
    return true;
}

// Walking by character keeps a second byte from matching: a search for the backslash 0x5C passes
// over the Japanese pair 83 5C. The result points into the caller's text.
const char* ULanguageInfo::findChar(int32_t language, const char* text, char ch)
{
    for (CharWalker walker(language, text); !walker.atEnd(); walker.next())
        if (walker.isSingle(ch))
            return walker.current();
    return nullptr;
}

// Scans forwards and remembers the latest match, because going backwards a byte does not show
// whether it is the second half of a pair.
const char* ULanguageInfo::findLastChar(int32_t language, const char* text, char ch)
{
    const char* last = nullptr;
    for (CharWalker walker(language, text); !walker.atEnd(); walker.next())
        if (walker.isSingle(ch))
            last = walker.current();
    return last;
}

int32_t ULanguageInfo::countChar(int32_t language, const char* text, char ch)
{
    int32_t count = 0;
    for (CharWalker walker(language, text); !walker.atEnd(); walker.next())
        if (walker.isSingle(ch))
            count++;
    return count;
}

bool ULanguageInfo::replaceChar(int32_t language, char* text, char from, char to)
{
    if (!text)
        return false;
    bool replaced = false;
    for (CharWalker walker(language, text); !walker.atEnd(); walker.next())
        if (walker.isSingle(from))
        {
            // The walker reads the text; the write goes to the same byte.
            text[walker.current() - text] = to;
            replaced = true;
        }
    return replaced;
}

// The width test comes before the comparison, so a lead byte never matches ch, even when their
// values are equal.
bool ULanguageInfo::isCharAt(int32_t language, const char* text, int32_t position, char ch)
{
    const char* p = charAt(language, text, position);
    return p && widthAt(language, p) == 1 && *p == ch;
}

// Refuses two-byte characters, since overwriting the lead byte alone would leave its second byte
// behind as a separate character.
bool ULanguageInfo::setCharAt(int32_t language, char* text, int32_t position, char ch)
{
    const char* p = charAt(language, text, position);
    if (!p || widthAt(language, p) != 1)
        return false;
    text[p - text] = ch;
    return true;
}

// Clears all three bytes first, so out is a terminated string for either width and empty when
// there is no character.
bool ULanguageInfo::getCharAt(int32_t language, const char* text, int32_t position, char out[3])
{
    out[0] = out[1] = out[2] = 0;
    const char* p = charAt(language, text, position);
    if (!p)
        return false;
    out[0] = p[0];
    if (widthAt(language, p) == 2)
        out[1] = p[1];
    return true;
}

int32_t ULanguageInfo::charCount(const char* text)
{
    return charCount(detectSystemLanguage(), text);
}

bool ULanguageInfo::substring(const char* text, int32_t start, int32_t count, FTypes::String& out)
{
    return substring(detectSystemLanguage(), text, start, count, out);
}

const char* ULanguageInfo::findChar(const char* text, char ch)
{
    return findChar(detectSystemLanguage(), text, ch);
}

const char* ULanguageInfo::findLastChar(const char* text, char ch)
{
    return findLastChar(detectSystemLanguage(), text, ch);
}

int32_t ULanguageInfo::countChar(const char* text, char ch)
{
    return countChar(detectSystemLanguage(), text, ch);
}

bool ULanguageInfo::replaceChar(char* text, char from, char to)
{
    return replaceChar(detectSystemLanguage(), text, from, to);
}

bool ULanguageInfo::isCharAt(const char* text, int32_t position, char ch)
{
    return isCharAt(detectSystemLanguage(), text, position, ch);
}

bool ULanguageInfo::setCharAt(char* text, int32_t position, char ch)
{
    return setCharAt(detectSystemLanguage(), text, position, ch);
}

bool ULanguageInfo::getCharAt(const char* text, int32_t position, char out[3])
{
    return getCharAt(detectSystemLanguage(), text, position, out);
}

int32_t ULanguageInfo::toLowerString(char* text)
{
    return changeCase(text, &::tolower);
}

int32_t ULanguageInfo::toUpperString(char* text)
{
    return changeCase(text, &::toupper);
}

// After a successful lookup the record points into memory of the service, which must therefore
// outlive the use of the record.
const char* getTranslatedText(UTranslatableText& record)
{
    if (!record.text || !record.text[0])
        return "";
    // The flag has to be tested before the lookup: text may already be a translation and would no
    // longer serve as the English key.
    if (record.translated)
        return record.text;
    ILanguageService* service = ULanguageInfo::getService();
    if (!service)
        return record.text;
    // A null answer keeps the English text, yet the flag is still set below, so the lookup is not
    // tried again.
    if (const char* translation = service->lookupTranslation(record.text))
        record.text = translation;
    record.translated = true;
    return record.text;
}
