/*
 * Translates between option texts and values by walking word tables. Both parsers test entries
 * with containsOptionWord; one collects the bits of all hits, the other stops at the first. The
 * writers walk the tables in the same direction, so table order shapes both the written text and
 * the choice made. Attachment and justification wrap the flag functions and add one special word
 * each.
 */
#include "gui/skin/attributes/skinoptionwords.h"

#include <cstring>

#include "base/text/asciichars.h"
#include "base/text/fstring.h"

const SkinOptionWord kAttachmentWords[] = {
    {"left", 0x100}, {"top", 0x200}, {"right", 0x400}, {"bottom", 0x800}, {nullptr, 0},
};

const SkinOptionWord kJustificationWords[] = {
    {"left", 0x1}, {"right", 0x2}, {"top", 0x10}, {"bottom", 0x20}, {nullptr, 0},
};

// "clip" stands before "clipfirst" so that the written "clip|clipfirst" reads back whole. In
// "clipfirst|clip" the first "clip" is followed by a letter, so the flag would be missed.
const SkinOptionWord kRowColumnWords[] = {
    {"vertical", 0x2},   {"horizontal", 0x1},  {"noautosize", 0x8}, {"wordwrap", 0x10}, {"clip", 0x20},
    {"clipfirst", 0x40}, {"equalsize", 0x100}, {"table", 0x400},    {nullptr, 0},
};

const SkinOptionWord kBitmapDrawingWords[] = {
    {"scale", 0x1},        {"hrepeat", 0x2},      {"vrepeat", 0x4},      {"animate", 0x8}, {"custom", 0x10},
    {"tiledmargin", 0x20}, {"tiledborder", 0x40}, {"keepaspect", 0x100}, {nullptr, 0},
};

const SkinOptionWord kTextEditingWords[] = {
    {"border", 0x1}, {"wordwrap", 0x2}, {"sync-on-detach", 0x4}, {"sync-on-focus", 0x8}, {nullptr, 0},
};

// "led" has to stay ahead of "ledmixmap" for the same reason as "clip" before "clipfirst".
const SkinOptionWord kTextDisplayWords[] = {
    {"border", 0x1},        {"no-title", 0x2},       {"title-right", 0x4},
    {"hide-inactive", 0x8}, {"led", 0x20},           {"ledmixmap", 0x40},
    {"fit-string", 0x80},   {"size-display", 0x10},  {"transparent", 0x200},
    {"showdefault", 0x400}, {"double-click", 0x800}, {"no-navigation", 0x100},
    {"nodraw", 0x2000},     {"autotooltip", 0x1000}, {nullptr, 0},
};

const SkinOptionWord kEditWords[] = {
    {"immediate", 0x8000},
    {"always-notify", 0x10000},
    {nullptr, 0},
};

// These values are plain numbers, not separate bits: "push" is 0 and "multiple" is 7, so the table
// needs parseOptionChoice and writeOptionChoice.
const SkinOptionWord kSwitchKindWords[] = {
    {"push", 0},        {"onoff", 1},  {"on", 2},     {"multiple", 7}, {"menu", 4},
    {"commandmenu", 5}, {"repeat", 6}, {"button", 3}, {"notify", 8},   {nullptr, 0},
};

const SkinOptionWord kSwitchOptionWords[] = {
    {"immediate", 0x100}, {"rollover", 0x400}, {"nodraw", 0x800},   {"modifiedclick", 0x1000}, {"clickthrough", 0x2000},
    {"shaped", 0x4000},   {"scheme", 0x8000},  {"action", 0x10000}, {"edit", 0x2000},          {nullptr, 0},
};

bool containsOptionWord(const char* text, const char* word)
{
    // An empty word is refused because strstr finds it in any text.
    if (!text || !word || !word[0])
        return false;
    const char* found = std::strstr(text, word);
    if (!found)
        return false;
    // The position test keeps found[-1] from reading before the start of the text.
    if (found > text && FTypes::Ascii::isAlpha(static_cast<unsigned char>(found[-1])))
        return false;
    // For a word at the end of the text this reads the terminating zero, which is not a letter.
    return !FTypes::Ascii::isAlpha(static_cast<unsigned char>(found[std::strlen(word)]));
}

uint32_t parseOptionWords(const char* text, const SkinOptionWord* table)
{
    uint32_t value = 0;
    if (!text || !text[0] || !table)
        return 0;
    for (const SkinOptionWord* entry = table; entry->word; entry++)
    {
        if (containsOptionWord(text, entry->word))
            value |= entry->value;
    }
    return value;
}

uint32_t parseOptionChoice(const char* text, const SkinOptionWord* table, uint32_t notFound)
{
    if (!text || !text[0] || !table)
        return notFound;
    // Table order decides, not text order: with kSwitchKindWords, "menu|push" gives 0 because
    // "push" is listed first.
    for (const SkinOptionWord* entry = table; entry->word; entry++)
    {
        if (containsOptionWord(text, entry->word))
            return entry->value;
    }
    return notFound;
}

void writeOptionWords(uint32_t value, const SkinOptionWord* table, FString& out)
{
    out = "";
    for (const SkinOptionWord* entry = table; entry && entry->word; entry++)
    {
        if ((entry->value & value) == 0)
            continue;
        if (!out.isEmpty())
            out.appendCString("|");
        out.appendCString(entry->word);
    }
}

void writeOptionChoice(uint32_t value, const SkinOptionWord* table, FString& out)
{
    out = "";
    for (const SkinOptionWord* entry = table; entry && entry->word; entry++)
    {
        if (entry->value == value)
        {
            out = entry->word;
            return;
        }
    }
}

uint32_t parseAttachment(const char* text)
{
    // Only the exact text counts: "all|left" goes to the table and gives 0x100.
    if (text && std::strcmp(text, "all") == 0)
        return kAttachAll;
    return parseOptionWords(text, kAttachmentWords);
}

void writeAttachment(uint32_t value, FString& out)
{
    // The four sides together make 0xF00, so a text read as "left|top|right|bottom" is written
    // back as "all".
    if (value == kAttachAll)
        out = "all";
    else
        writeOptionWords(value, kAttachmentWords, out);
}

uint32_t parseJustification(const char* text)
{
    // A null text or one without a known word also ends up as 0, the same as "center".
    if (text && std::strcmp(text, "center") == 0)
        return 0;
    return parseOptionWords(text, kJustificationWords);
}

void writeJustification(uint32_t value, FString& out)
{
    if (value == 0)
        out = "center";
    else
        writeOptionWords(value, kJustificationWords, out);
}
