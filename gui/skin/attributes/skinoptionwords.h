#pragma once
// Option words: texts such as "vertical|clip" that stand for bits. A table
// is an ordered list of {word, value} ended by an entry without a word.
//
// A word counts when its first occurrence in the text (plain substring
// search) has no letter directly before or after it; later occurrences are
// not examined, so "xvertical vertical" does not contain "vertical", while
// "vertical-small" does. Flag tables OR the values of every word found;
// enumeration tables take the value of the first entry found, in table
// order. Writers join words with "|".

#include <cstdint>

class FString;

struct SkinOptionWord
{
    const char* word;  // null ends the table
    uint32_t value;
};

// Whether the word occurs in the text as a whole word (first occurrence).
bool containsOptionWord(const char* text, const char* word);
// The flags reading: OR of every word found; 0 for null or empty text.
uint32_t parseOptionWords(const char* text, const SkinOptionWord* table);
// The enumeration reading: the first entry found; notFound when none.
uint32_t parseOptionChoice(const char* text, const SkinOptionWord* table, uint32_t notFound);
// Every word (table order) whose value shares a bit with value, joined by
// "|"; words with value 0 are never written.
void writeOptionWords(uint32_t value, const SkinOptionWord* table, FString& out);
// The first word whose value equals value; empty when none.
void writeOptionChoice(uint32_t value, const SkinOptionWord* table, FString& out);

// The text "all" on its own means 0xF00 and is written for it; otherwise
// the words of the attachment table.
uint32_t parseAttachment(const char* text);
void writeAttachment(uint32_t value, FString& out);
// The text "center" on its own means 0 and is written for it; otherwise the
// words of the justification table.
uint32_t parseJustification(const char* text);
void writeJustification(uint32_t value, FString& out);

// The tables that elements of more than one kind share.
extern const SkinOptionWord kAttachmentWords[];     // "attach"
extern const SkinOptionWord kJustificationWords[];  // "just"
extern const SkinOptionWord kRowColumnWords[];      // "style" of rows, columns, frames, racks
extern const SkinOptionWord kBitmapDrawingWords[];  // template background and image styles
extern const SkinOptionWord kTextEditingWords[];    // "style" of text editors and path selectors
extern const SkinOptionWord kTextDisplayWords[];    // "style" of text displays and the fields built on them
extern const SkinOptionWord kEditWords[];           // "style" of edit fields, after the text display's words
extern const SkinOptionWord kSwitchKindWords[];     // "style" of switches: the kind (enumeration)
extern const SkinOptionWord kSwitchOptionWords[];   // "style" of switches: the option flags

constexpr uint32_t kAttachAll = 0xF00;
