#pragma once
// Text measures for the text view tests: every character is charWidth
// pixels wide and every text lineHeight high, whatever the font, so layouts
// come out in round numbers. The scope installs the measurer and puts the
// previous one back.

#include <cstdint>
#include <cstring>

#include "gui/drawing/utextmetrics.h"
#include "gui/fonts/ufont.h"

namespace texttest
{

class FixedMeasurer : public IFontMeasurer
{
public:
    FixedMeasurer(int32_t charWidth = 10, int32_t lineHeight = 16)
        : charWidth(charWidth), lineHeight(lineHeight), previous(UFont::setMeasurer(this))
    {
    }
    ~FixedMeasurer() { UFont::setMeasurer(previous); }
    FixedMeasurer(const FixedMeasurer&) = delete;
    FixedMeasurer& operator=(const FixedMeasurer&) = delete;

    int32_t measureTextWidth(const UFont&, const char* text) override
    {
        return text ? static_cast<int32_t>(std::strlen(text)) * charWidth : 0;
    }
    int32_t measureTextExtent(const UFont& font, const char* text, FTypes::Rect& rect) override
    {
        rect = FTypes::Rect(0, 0, measureTextWidth(font, text), lineHeight);
        return lineHeight;
    }
    void measureFontMetrics(const UFont&, UTextMetrics& metrics) override
    {
        metrics = UTextMetrics();
        metrics.ascent = lineHeight - 4;
        metrics.descent = 4;
        metrics.height = lineHeight;
    }

private:
    int32_t charWidth;
    int32_t lineHeight;
    IFontMeasurer* previous;
};

}  // namespace texttest
