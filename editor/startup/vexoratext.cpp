/*
 * Holds the mutable translation records behind the English text table and looks them up by index
 * or by English text. The records are laid out at compile time with the same indices as kEnglish.
 * translate() finds the index and passes it to text(), which checks the range and asks the
 * language service for the record's text.
 */
#include "editor/startup/vexoratext.h"

#include <array>
#include <cstddef>

namespace
{

// Every record starts with its English text, untranslated; the table is
// complete before any code of the bundle runs.
consteval std::array<UTranslatableText, VexoraText::kCount> makeVexoraTextRecords()
{
    std::array<UTranslatableText, VexoraText::kCount> records{};
    for (int32_t i = 0; i < VexoraText::kCount; ++i)
        records[std::size_t(i)] = UTranslatableText{VexoraText::kEnglish[i], false};
    return records;
}

constinit std::array<UTranslatableText, VexoraText::kCount> vexoraTextRecords = makeVexoraTextRecords();

}  // namespace

namespace VexoraText
{

UTranslatableText& record(int32_t index)
{
    // Unlike text(), this does no range check, so the -1 of a failed indexOf must not get here.
    return vexoraTextRecords[std::size_t(index)];
}

const char* text(int32_t index)
{
    if (index < 0 || index >= kCount)
        return "";
    return getTranslatedText(vexoraTextRecords[std::size_t(index)]);
}

const char* translate(const char* english)
{
    if (!english)
        return "";
    // The first match wins: "Search in Directories..." stands at 5 and 30, and this finds 5.
    // Without a match the caller's own pointer goes back, so it lives only as long as the caller's
    // string.
    const int32_t index = indexOf(english);
    return index >= 0 ? text(index) : english;
}

// The indices come from the texts, so they follow when the table is reordered. A text that is not
// in the table would give -1 here without a compile error.
const WebLink kWebLinks[kWebLinkCount] = {
    {indexOf("Morvalden Home Page"), "https://www.morvalden.com/"},
    {indexOf("Orvelune Website"), "https://www.morvalden.com/orvelune/"},
    {indexOf("Product Updates"), "https://www.morvalden.com/orvelune/updates/"},
    {indexOf("Users Forum"), "https://forum.morvalden.com/"},
    {indexOf("www.midi.org"), "https://www.midi.org/"},
};

constinit UTranslatableText ramSaveReloadQuestion = {"Do you want to reload all samples (unloaded by the RAMSave)?"};
constinit UTranslatableText reloadButton = {"Reload"};
constinit UTranslatableText foldersInfo = {"Contains %d Folders (%d Samples)\n%s"};
constinit UTranslatableText samplesInfo = {"Contains %d Samples\n%s"};
constinit UTranslatableText deleteQuestion = {"Are you sure you want to delete selected Programs/Samples?"};
constinit UTranslatableText stopButton = {"Stop"};

}  // namespace VexoraText
