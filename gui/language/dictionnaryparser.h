#pragma once
// DictionnaryParser: reads a translation text (translation.xml, or a block a
// skin or plug-in hands over) in one pass and feeds its languages and texts
// to a translator. The format is a small XML-like one:
//
//     <LanguageTable><language key="de">Deutsch</language></LanguageTable>
//     <StringTable>
//         <String Key="Cancel"><de>Abbrechen</de><us>=</us></String>
//     </StringTable>
//
// Both tables may occur in any order and number, with processing
// instructions and comments anywhere. Texts of every language but "jp" are
// Windows-1252 with backslash escapes and become Mac OS Roman; "jp" texts are
// Shift-JIS and are copied byte for byte. The first error stops the parse;
// what was handed over before it stays with the translator.
//
// The input is outside data: every token is bounded (kTokenSize bytes with
// terminators, at most kMaxAttributes attributes) and so is the nesting depth.

#include <cstdint>
#include <string>
#include <vector>

class UTranslator;

namespace FTypes
{
class String;
}

class DictionnaryParser
{
public:
    static constexpr int32_t kTokenSize = 32000;
    static constexpr int32_t kMaxAttributes = 8;
    // Elements may nest only through language elements in the language
    // table; deeper nesting than this is refused.
    static constexpr int32_t kMaxDepth = 64;

    // translator may be null: the text is then only checked. addLanguages
    // tells whether declared languages are handed to the translator.
    DictionnaryParser(UTranslator* translator, const char* text, int32_t length, bool addLanguages);
    virtual ~DictionnaryParser() = default;
    DictionnaryParser(const DictionnaryParser&) = delete;
    DictionnaryParser& operator=(const DictionnaryParser&) = delete;

    // True when the whole text was read without error.
    bool parse();

    // Null when the text is well-formed; otherwise report holds the error
    // report and the answer is where reading stopped.
    static const char* checkText(const char* text, int32_t length, FTypes::String& report);

    // The message of the error that stopped the parse, null when there was
    // none (a missing end tag fails without a message).
    const char* getError() const { return error; }
    // Where reading stopped.
    const char* getPosition() const { return position; }
    // The error report: a header line, the message, the lines before the
    // position, a marker and up to 200 bytes from the position on.
    void composeReport(FTypes::String& report) const;

    int32_t getStringCount() const { return stringCount; }
    int32_t getTranslationCount() const { return translationCount; }

protected:
    // Moves to the next byte and loads it as the current character (0 at
    // the end).
    virtual void advance();

private:
    struct Tag
    {
        std::string name;
        std::vector<std::pair<std::string, std::string>> attributes;
        bool selfClosing = false;
    };

    bool fail(const char* message);
    void moveTo(const char* p);
    void skipWhitespace();
    bool readContent(const char* expectedEnd, int32_t depth);
    bool readText();
    bool readEndTag(const char* expectedEnd);
    bool readDelimited(const char* closing, const char* overflowMessage, const char* openMessage);
    bool readStartTag(Tag& tag);
    // Appends a name to out; used counts the tag's bytes with terminators.
    bool readName(std::string& out, int32_t& used);
    bool readValue(std::string& out, int32_t& used);
    bool handleElement(const Tag& tag, int32_t depth);
    bool isJapaneseText() const;
    void handleText(const std::string& text);

    UTranslator* translator;
    const char* begin;
    const char* end;
    const char* position;
    unsigned char current = 0;
    const char* error = nullptr;
    bool inStringTable = false;
    bool inLanguageTable = false;
    std::string languageCode;  // empty: none
    bool hasLanguageCode = false;
    std::string stringKey;
    bool hasStringKey = false;
    int32_t stringCount = 0;
    int32_t translationCount = 0;
    bool rawText = false;
    bool addLanguages;
};
