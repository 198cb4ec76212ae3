/*
 * Turns preset text into table entries by following the nesting of the elements. Each start tag is
 * judged by the current state, its content is parsed recursively one state further in, and the
 * state is then put back for the next sibling. The row, the entry and the child index carry what
 * the outer elements set up to the inner ones.
 */
#include "product/presets/presetparser.h"

#include <cstring>

#include "engine/presets/cpresetobject.h"
#include "engine/presets/presetattributes.h"
#include "product/presets/presettable.h"

PresetParser::PresetParser(PresetTable& table, const char* text, int32_t length)
    : FxmlParser(text, length), table(table)
{
}

bool PresetParser::parse()
{
    state = kDocument;
    depth = 0;
    currentRow = -1;
    currentEntry = nullptr;
    childIndex = 0;
    // A zero length would make the tokenizer look for a terminator.
    if (!start || end == start)
        return false;
    return parseContent(nullptr);
}

bool PresetParser::onText(const char*)
{
    // Text between the elements carries no preset data; answering true lets the parse go on.
    return true;
}

bool PresetParser::onStartTag(const char* name, bool isEmpty, int32_t count, const char* const* names,
                              const char* const* values)
{
    // After a "Preset" has been read as kInPreset, the state returns to kInCategory, so that the
    // next "Preset" is accepted beside it.
    const int32_t before = state;
    if (!startElement(name, count, names, values))
        return false;
    bool read = true;
    if (!isEmpty)
    {
        // Only elements with content count: 32 may be open inside one another, and the 33rd ends
        // the parse.
        if (depth >= kMaxDepth)
            return false;
        ++depth;
        read = parseContent(name);
        --depth;
    }
    state = before;
    return read;
}

bool PresetParser::startElement(const char* name, int32_t count, const char* const* names, const char* const* values)
{
    XmlAttributes attributes(childIndex, name, count, names, values);
    switch (state)
    {
        case kDocument:
            if (std::strcmp(name, table.getRootName()) != 0)
                return false;
            state = kInRoot;
            return true;
        case kInRoot:
        {
            if (std::strcmp(name, "PresetList") != 0)
                return false;
            const char* category = findPresetAttribute(&attributes, "category");
            currentRow = category ? table.findCategory(category) : -1;
            state = kInCategory;
            return true;
        }
        case kInCategory:
        {
            if (std::strcmp(name, "Preset") != 0)
                return false;
            const char* presetName = findPresetAttribute(&attributes, "name");
            currentEntry = currentRow >= 0 ? table.addPreset(currentRow, presetName, nullptr) : nullptr;
            state = kInPreset;
            return true;
        }
        case kInPreset:
            if (currentEntry)
                currentEntry->setObject(table.createPresetObject(currentRow, name));
            childIndex = 0;
            state = kInData;
            return true;
        default:
            // The state stays kInData, so deeper elements arrive here too and are numbered in
            // document order. A child, an element nested in it and the next child get 0, 1 and 2;
            // the index was copied into attributes before it is raised below.
            if (currentEntry && currentEntry->getObject())
                currentEntry->getObject()->restore(&attributes);
            ++childIndex;
            return true;
    }
}
