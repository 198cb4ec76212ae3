/*
 * Converts modifier flags to English words and back, with one table per direction; the reading
 * table also accepts synonyms.
 */
#include "gui/keys/modifiernames.h"

namespace modifiernames
{
namespace
{

struct Word
{
    const char* text;
    uint8_t flag;
};

// Name order of the texts.
constexpr Word kNames[] = {{"Shift", kShift}, {"Command", kCommand}, {"Option", kOption}, {"Control", kControl}};
// "Ctrl" means the Command flag here and "Control" its own; neither word contains the other, so
// they do not mix.
constexpr Word kReadWords[] = {{"Shift", kShift},     {"Alt", kOption},   {"Option", kOption},  {"Ctrl", kCommand},
                               {"Command", kCommand}, {"Meta", kControl}, {"Control", kControl}};

}  // namespace

void getNames(uint8_t flags, FTypes::String& out)
{
    out.assignCString("");
    for (const Word& name : kNames)
    {
        if (!(flags & name.flag))
            continue;
        // Flags 5 give "Shift+Command".
        if (!out.isEmpty())
            out.appendCString("+");
        out.appendCString(name.text);
    }
}

uint8_t read(const char* text)
{
    if (!text)
        return 0;
    const FTypes::String whole(text);
    uint8_t flags = 0;
    for (const Word& word : kReadWords)
        if (whole.findCString(word.text) >= 0)
            flags |= word.flag;
    // "Shift+Alt" gives 1 | 2 = 3.
    return flags;
}

}  // namespace modifiernames
