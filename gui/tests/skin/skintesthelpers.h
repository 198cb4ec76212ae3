#pragma once
// Helpers of the skin tests: attribute lists from literal pairs, a scheme
// lookup with the scheme's metric names, and scoped skin options and hooks.

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "gui/drawing/ucolor.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/structure/fforloopnode.h"
#include "gui/skin/tree/skinhooks.h"
#include "gui/skin/tree/skinoptions.h"
#include "io/xml/fxmlattribute.h"

// The four edges as one text, for readable failures.
inline std::string edges(const FTypes::Rect& rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

// A loop's fields as one text, for readable failures.
inline std::string loopFields(const FForLoopNode& loop)
{
    return "range " + std::to_string(loop.getRange().x) + "," + std::to_string(loop.getRange().y) + " offset " +
           std::to_string(loop.getOffset().x) + "," + std::to_string(loop.getOffset().y) + " step " +
           std::to_string(loop.getStep()) + " condition '" + loop.getCondition() + "' style " +
           std::to_string(loop.getStyle());
}
// What a loop read from a record of name and data alone holds.
inline const char* const kDefaultLoopFields = "range 0,0 offset 0,0 step 1 condition '' style 0";

inline FSkinAttributeList* makeAttributes(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    auto* list = new FSkinAttributeList;
    // Appends every pair, duplicates too, as the reader does.
    for (const auto& [name, value] : pairs)
        list->add(new FXmlAttribute(name, value));
    return list;
}

// The 16 metric names of the scheme with fixed values; "buttonwidth" is 20,
// the others 1. One scheme colour name, "frame" (0x123456).
class FakeSchemeLookup : public ISkinSchemeLookup
{
public:
    FakeSchemeLookup() { previous = setSkinSchemeLookup(this); }
    ~FakeSchemeLookup() override { setSkinSchemeLookup(previous); }

    bool getMetric(const char* name, int32_t& out) const override
    {
        static const char* const kNames[] = {
            "margin",
            "buttonheight",
            "buttonwidth",
            "datafieldheight",
            "datafieldwidth",
            "datafieldborder",
            "scrollbarwidth",
            "listrowheight",
            "radiobuttonheight",
            "checkboxheight",
            "texteditframe",
            "listboxframe",
            "tabheight",
            "tabwidth",
            "taboverlap",
            "columnheaderheight",
        };
        for (const char* known : kNames)
        {
            if (std::strcmp(known, name) == 0)
            {
                out = std::strcmp(name, "buttonwidth") == 0 ? 20 : 1;
                return true;
            }
        }
        return false;
    }
    bool getColor(const char* name, UColor& out) const override
    {
        if (std::strcmp(name, "frame") != 0)
            return false;
        out = UColor::UColorFromRGB24(0x123456);
        return true;
    }

private:
    ISkinSchemeLookup* previous;
};

class ScopedSkinOptions
{
public:
    explicit ScopedSkinOptions(uint32_t options) : saved(skinOptions) { skinOptions = options; }
    ~ScopedSkinOptions() { skinOptions = saved; }

private:
    uint32_t saved;
};

class ScopedConditionEvaluator
{
public:
    explicit ScopedConditionEvaluator(SkinConditionEvaluator evaluator) : previous(setSkinConditionEvaluator(evaluator))
    {
    }
    ~ScopedConditionEvaluator() { setSkinConditionEvaluator(previous); }

private:
    SkinConditionEvaluator previous;
};
