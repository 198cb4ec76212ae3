#pragma once
// The user-interface language as the core layer sees it.
//
// The language record, its detection and the translator belong to the GUI
// foundation, a higher library. It registers an ILanguageService at start-up;
// until then (and in programs without that layer) the language is 0
// (English), the text helpers work byte by byte and texts come back as they
// are written.
//
// Language indexes are the rows of the language table below (0 to 49);
// index 0, English, is the fall-back everywhere.

#include <cstdint>

namespace FTypes
{
class String;
}

// What the GUI layer provides. Calls come from any thread once start-up is
// done; the service answers from state it set up on the main thread.
class ILanguageService
{
public:
    // The user-interface language: the chosen one, else the system's.
    virtual int32_t getLanguage() = 0;
    // The language detected from the system once (the language of file names).
    virtual int32_t detectSystemLanguage() = 0;
    // The translation of an English text into the user-interface language, the
    // text itself when there is none; the result lives as long as the service.
    virtual const char* lookupTranslation(const char* text) = 0;
    // Stores the language the translator chose; later answers of
    // getLanguage give it.
    virtual void setLanguage(int32_t language) { (void)language; }

protected:
    ~ILanguageService() = default;
};

class ULanguageInfo
{
public:
    static constexpr int32_t kEnglish = 0;
    static constexpr int32_t kJapanese = 3;
    static constexpr int32_t kChinese = 9;
    static constexpr int32_t kKorean = 17;

    // Installs the service (null removes it) and returns the one installed
    // before, so that a caller can put it back.
    static ILanguageService* setService(ILanguageService* service);
    static ILanguageService* getService();

    // The service's answers; 0 without a service.
    static int32_t getLanguage();
    static int32_t detectSystemLanguage();
    // Hands the chosen language to the service; nothing without one.
    static void setLanguage(int32_t language);

    static constexpr int32_t kLanguageCount = 50;
    // The table's English name / code of a language, 0 <= language < 50.
    // The codes are the program's own: "us" English, "jp" Japanese, "bp"
    // Brazilian Portuguese.
    static const char* getLanguageName(int32_t language);
    static const char* getLanguageCode(int32_t language);
    // The first row whose code (name) equals the text exactly, 0 when none
    // does (and for null).
    static int32_t getLanguageIndexFromCode(const char* code);
    static int32_t getLanguageIndexFromName(const char* name);

    // 0 for the U.S. system, 1 for metric, -1 when unknown.
    static int32_t getMeasurementSystem();

    // True for Japanese, Chinese and Korean.
    static bool isDoubleByteLanguage(int32_t language);
    // True when the byte starts a two-byte character in that language
    // (Japanese 0x81-0x9F and 0xE0-0xFC, Chinese 0x81-0xFC, Korean 0x81-0xBF);
    // false in every single-byte language.
    static bool isLeadByte(int32_t language, unsigned char byte);

    // Byte-string functions. Texts are zero-terminated and read as characters
    // of the language: at a lead byte the character spans that byte and the
    // next, whatever its value; a lead byte right before the terminator is a
    // one-byte character. Only single-byte characters are ever found,
    // compared or changed. A null text counts as empty.

    // Number of characters.
    static int32_t charCount(int32_t language, const char* text);
    // The bytes of count characters from character start into out (count -1
    // or more than are left: to the end); true. False with out empty when
    // count is 0 or below -1, the text is empty or start is at or past its
    // end.
    static bool substring(int32_t language, const char* text, int32_t start, int32_t count, FTypes::String& out);
    // The first / last single-byte character equal to ch; null when none.
    static const char* findChar(int32_t language, const char* text, char ch);
    static const char* findLastChar(int32_t language, const char* text, char ch);
    static int32_t countChar(int32_t language, const char* text, char ch);
    // Replaces, in place, every single-byte character `from` by `to`; true
    // when anything was replaced; false for a null text.
    static bool replaceChar(int32_t language, char* text, char from, char to);
    // Positions count characters in a double-byte language (false when the
    // text ends before position) and bytes otherwise (the caller keeps them
    // within the text).
    // True when the character at position is single-byte and equals ch.
    static bool isCharAt(int32_t language, const char* text, int32_t position, char ch);
    // Overwrites a single-byte character at position; false for a
    // double-byte one.
    static bool setCharAt(int32_t language, char* text, int32_t position, char ch);
    // The character's one or two bytes into out, then zeros (out[2] is 0).
    static bool getCharAt(int32_t language, const char* text, int32_t position, char out[3]);

    // The same in the system language (detectSystemLanguage), the language
    // of file names.
    static int32_t charCount(const char* text);
    static bool substring(const char* text, int32_t start, int32_t count, FTypes::String& out);
    static const char* findChar(const char* text, char ch);
    static const char* findLastChar(const char* text, char ch);
    static int32_t countChar(const char* text, char ch);
    static bool replaceChar(char* text, char from, char to);
    static bool isCharAt(const char* text, int32_t position, char ch);
    static bool setCharAt(char* text, int32_t position, char ch);
    static bool getCharAt(const char* text, int32_t position, char out[3]);
    // Case changes of the single-byte characters with the C library's
    // tolower / toupper, in place, in the system language; 0 for a null
    // text, 1 otherwise.
    static int32_t toLowerString(char* text);
    static int32_t toUpperString(char* text);
};

// A static record of a fixed user-interface text: the English text (its own
// key) and whether it has been translated. Aggregate, so records are
// constant-initialised: `static UTranslatableText kUntitled = {"Untitled"};`
struct UTranslatableText
{
    const char* text;
    bool translated = false;
};

// The record's text in the user-interface language. The first lookup through
// the language service replaces the record's text by the translation and sets
// the flag, so each record is looked up once per run. Without a service the
// English text is answered and the flag stays clear, so the record is still
// translated once a service is installed. A null or empty text gives "".
const char* getTranslatedText(UTranslatableText& record);
