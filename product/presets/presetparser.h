#pragma once
// PresetParser: reads a preset file's text into a PresetTable. The document
// element must carry the table's root name; inside it each "PresetList"
// names its row by the attribute "category", each "Preset" inside it adds
// an entry named by "name", the first element inside a preset is the data
// element whose object the row's create function makes, and every element
// below the data element goes to that object's restore with its position
// among them.
//
// An element other than the expected one at the document, root or category
// level, an end tag that does not match, a token beyond the tokenizer's
// limits or nesting deeper than kMaxDepth ends the parse with failure; what
// was read before stays in the table. Presets of a list whose category is
// missing or names no row are parsed and dropped.

#include <cstdint>

#include "engine/presets/ipresetrestorecallback.h"
#include "plugin/xml/fxmlparser.h"

class PresetEntry;
class PresetTable;

// One parsed element handed to CPresetObject::restore.
class XmlAttributes final : public IPresetRestoreCallback
{
public:
    XmlAttributes(int32_t index, const char* name, int32_t count, const char* const* names, const char* const* values)
        : index(index), name(name), count(count), names(names), values(values)
    {
    }

    int32_t getIndex() override { return index; }
    const char* getName() override { return name; }
    int32_t getAttributeCount() override { return count; }
    const char* getAttributeName(int32_t i) override { return names[i]; }
    const char* getAttributeValue(int32_t i) override { return values[i]; }

private:
    int32_t index;
    const char* name;
    int32_t count;
    const char* const* names;
    const char* const* values;
};

class PresetParser final : public FxmlParser
{
public:
    // Each open element holds one tokenizer area on the stack; this bounds
    // what a hostile file can make the parse use.
    static constexpr int32_t kMaxDepth = 32;

    enum State : int32_t
    {
        kDocument = 0,
        kInRoot = 1,
        kInCategory = 2,
        kInPreset = 3,
        kInData = 4,
    };

    PresetParser(PresetTable& table, const char* text, int32_t length);

    // The whole text from the document level; true when it was read to its
    // end with every element closed.
    bool parse();

    bool onText(const char* text) override;
    bool onStartTag(const char* name, bool isEmpty, int32_t count, const char* const* names,
                    const char* const* values) override;

private:
    bool startElement(const char* name, int32_t count, const char* const* names, const char* const* values);

    PresetTable& table;
    int32_t state = kDocument;
    int32_t depth = 0;
    int32_t currentRow = -1;
    PresetEntry* currentEntry = nullptr;
    int32_t childIndex = 0;
};
