#pragma once
// A preset store callback that records the elements a preset object writes,
// and a restore callback that plays them back one by one, so tests can run
// an object's element form through a round trip without a file.

#include <string>
#include <utility>
#include <vector>

#include "engine/presets/cpresetobject.h"
#include "engine/presets/ipresetrestorecallback.h"
#include "engine/presets/ipresetstorecallback.h"

namespace orvtest
{

struct RecordedElement
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;

    const std::string* find(const std::string& attribute) const
    {
        for (const auto& entry : attributes)
            if (entry.first == attribute)
                return &entry.second;
        return nullptr;
    }
};

class RecordingStore : public IPresetStoreCallback
{
public:
    std::vector<RecordedElement> elements;

    void writeElement(const char* name, int32_t count, const char* const* names, const char* const* values) override
    {
        RecordedElement element{name, {}};
        for (int32_t i = 0; i < count; ++i)
            element.attributes.emplace_back(names[i], values[i]);
        elements.push_back(element);
    }
};

class PlaybackRestore : public IPresetRestoreCallback
{
public:
    PlaybackRestore(const RecordedElement& element, int32_t index) : element(element), index(index) {}

    int32_t getIndex() override { return index; }
    const char* getName() override { return element.name.c_str(); }
    int32_t getAttributeCount() override { return int32_t(element.attributes.size()); }
    const char* getAttributeName(int32_t i) override { return element.attributes[size_t(i)].first.c_str(); }
    const char* getAttributeValue(int32_t i) override { return element.attributes[size_t(i)].second.c_str(); }

private:
    const RecordedElement& element;
    int32_t index;
};

// Hands every element to restore in order; true when all were understood.
inline bool restoreAll(CPresetObject& object, const std::vector<RecordedElement>& elements)
{
    bool understood = true;
    for (size_t i = 0; i < elements.size(); ++i)
    {
        PlaybackRestore reader(elements[i], int32_t(i));
        understood = object.restore(&reader) && understood;
    }
    return understood;
}

}  // namespace orvtest
