/*
 * Turns a preset table into indented markup in one forward pass. write() owns the string and lends
 * it to a local writer. It emits the outer tags through line() and hands the writer to each preset
 * object as its store callback; the object answers with calls to writeElement() for its child
 * lines. Nothing is revisited, so the order of the calls is the order of the text.
 */
#include "product/presets/presetwriter.h"

#include "engine/presets/cpresetobject.h"
#include "product/presets/presettable.h"

std::string PresetWriter::write(const PresetTable& table)
{
    std::string text;
    // The writer keeps a reference to text, so text has to be declared first and outlive it.
    PresetWriter writer(text);
    writer.line(0, "<", table.getRootName(), nullptr, nullptr, ">");
    for (int32_t row = 0; row < PresetTable::kRowCount; ++row)
    {
        const char* category = table.getCategoryName(row);
        if (!category[0])
            continue;
        writer.line(1, "<", "PresetList", "category", category, ">");
        for (int32_t index = 0; index < table.getPresetCount(row); ++index)
        {
            PresetEntry* entry = table.getPreset(row, index);
            if (entry->isFactory())
                continue;
            writer.line(2, "<", "Preset", "name", entry->getName(), ">");
            if (CPresetObject* object = entry->getObject())
            {
                const char* type = object->getTypeName();
                writer.line(3, "<", type, nullptr, nullptr, ">");
                // The answer of store() is not looked at: the closing type tag follows in either
                // case, so the nesting stays balanced.
                object->store(&writer);
                writer.line(3, "</", type, nullptr, nullptr, ">");
            }
            writer.line(2, "</", "Preset", nullptr, nullptr, ">");
        }
        writer.line(1, "</", "PresetList", nullptr, nullptr, ">");
    }
    writer.line(0, "</", table.getRootName(), nullptr, nullptr, ">");
    return text;
}

void PresetWriter::appendEscaped(std::string& text, const char* value)
{
    // A null value counts as empty, so its attribute still appears with nothing between the
    // quotes.
    for (const char* c = value ? value : ""; *c; ++c)
    {
        switch (*c)
        {
            case '&':
                text += "&amp;";
                break;
            case '<':
                text += "&lt;";
                break;
            case '>':
                text += "&gt;";
                break;
            case '"':
                text += "&quot;";
                break;
            default:
                text += *c;
                break;
        }
    }
}

void PresetWriter::line(int32_t tabs, const char* open, const char* name, const char* attribute, const char* value,
                        const char* close)
{
    text.append(size_t(tabs), '\t');
    text += open;
    text += name ? name : "";
    // Without an attribute the tag is just open, name and close, which lets closing tags share
    // this method.
    if (attribute)
    {
        text += ' ';
        text += attribute;
        text += "=\"";
        appendEscaped(text, value);
        text += '"';
    }
    text += close;
    text += '\n';
}

void PresetWriter::writeElement(const char* name, int32_t count, const char* const* names, const char* const* values)
{
    // Four tabs put the line one level below the type tag, which write() places at three.
    text.append(4, '\t');
    text += '<';
    text += name ? name : "";
    for (int32_t i = 0; i < count; ++i)
    {
        text += ' ';
        text += names[i] ? names[i] : "";
        text += "=\"";
        appendEscaped(text, values[i]);
        text += '"';
    }
    text += "/>\n";
}
