#pragma once
// PresetWriter: the text of a preset file for a PresetTable. One line per
// tag, each its indentation in tabs, the tag and a line feed:
//
//     <Root>
//     	<PresetList category="Envelopes">
//     		<Preset name="Soft">
//     			<TypeName>
//     				<Child attribute="value"/>
//     			</TypeName>
//     		</Preset>
//     	</PresetList>
//     </Root>
//
// Every row with a name gets its list, also when empty; factory entries are
// left out; an entry without object has nothing between its preset lines.
// Attribute values are written with '&', '<', '>' and '"' as entity
// references, so that any name reads back as it was stored; everything else
// goes out byte for byte.

#include <cstdint>
#include <string>

#include "engine/presets/ipresetstorecallback.h"

class PresetTable;

class PresetWriter final : public IPresetStoreCallback
{
public:
    // The whole file for the table.
    static std::string write(const PresetTable& table);

    // One empty-element line at the data element's child level.
    void writeElement(const char* name, int32_t count, const char* const* names, const char* const* values) override;

    // Appends value with the four markup characters escaped.
    static void appendEscaped(std::string& text, const char* value);

private:
    explicit PresetWriter(std::string& text) : text(text) {}
    void line(int32_t tabs, const char* open, const char* name, const char* attribute, const char* value,
              const char* close);

    std::string& text;
};
