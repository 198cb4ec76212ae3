#pragma once
// The user-interface language as the core layer sees it.
//
// The language record, its detection and the translator belong to the GUI
// foundation, a higher library. It registers an ILanguageService at start-up;
// until then (and in programs without that layer) the language is 0
// (English), the text helpers work byte by byte and texts come back as they
// are written.
//
// Language indexes are those of the GUI layer's language table; the core
// layer only needs to know the three double-byte languages.

#include <cstdint>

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

    // True for Japanese, Chinese and Korean.
    static bool isDoubleByteLanguage(int32_t language);
    // True when the byte starts a two-byte character in that language
    // (Japanese 0x81-0x9F and 0xE0-0xFC, Chinese 0x81-0xFC, Korean 0x81-0xBF);
    // false in every single-byte language.
    static bool isLeadByte(int32_t language, unsigned char byte);
    // Replaces, in place, every single-byte character `from` by `to`; the two
    // bytes of a double-byte character are never changed, whatever their
    // values. A lead byte right before the terminator counts as one character.
    // True when anything was replaced; false for a null text.
    static bool replaceChar(int32_t language, char* text, char from, char to);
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
