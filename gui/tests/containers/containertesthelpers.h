#pragma once
// Shared set-up of the container tests: a current scheme with a known tab
// height, a text measurer whose bold text is wider than its plain text, and
// small views that record the messages they get.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/drawing/utextmetrics.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/uscheme.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/views/uview.h"

namespace containertest
{

constexpr int32_t kTabHeight = 20;
constexpr int32_t kPlainCharWidth = 6;
constexpr int32_t kBoldCharWidth = 8;

// Plain text 6 pixels a character, bold (style bit 1) 8.
class BoldMeasurer : public IFontMeasurer
{
public:
    BoldMeasurer() : previous(UFont::setMeasurer(this)) {}
    ~BoldMeasurer() { UFont::setMeasurer(previous); }
    BoldMeasurer(const BoldMeasurer&) = delete;
    BoldMeasurer& operator=(const BoldMeasurer&) = delete;

    int32_t measureTextWidth(const UFont& font, const char* text) override
    {
        const int32_t perChar = (font.getStyle() & 1) ? kBoldCharWidth : kPlainCharWidth;
        return text ? int32_t(std::strlen(text)) * perChar : 0;
    }
    int32_t measureTextExtent(const UFont& font, const char* text, FTypes::Rect& rect) override
    {
        rect = FTypes::Rect(0, 0, measureTextWidth(font, text), 12);
        return 12;
    }
    void measureFontMetrics(const UFont&, UTextMetrics&) override {}

private:
    IFontMeasurer* previous;
};

// A current scheme whose tab height is kTabHeight, put back afterwards;
// themed ones get the application's colours and fonts first.
class SchemeScope
{
public:
    explicit SchemeScope(bool themed = false) : scheme(CmRef<UScheme>::adopt(new UScheme))
    {
        if (themed)
        {
            scheme->initColors();
            scheme->initFonts();
        }
        scheme->setMetric(UScheme::kMetricTabHeight, kTabHeight);
        UScheme::setCurrentScheme(scheme.get());
    }
    ~SchemeScope() { UScheme::setCurrentScheme(nullptr); }
    SchemeScope(const SchemeScope&) = delete;
    SchemeScope& operator=(const SchemeScope&) = delete;

private:
    CmRef<UScheme> scheme;
};

// A named view that records the names (and "Index") of the messages it gets.
class MessageView : public UView
{
public:
    MessageView(const FTypes::Rect& rect, const char* name) : UView(rect, name) {}
    int32_t handleMessage(FMessage* message) override
    {
        messages.push_back(std::string(message->getName()) + ":" + std::to_string(message->getInt("Index")) +
                           (message->getInt("onAttach") ? ":attach" : ""));
        return 1;
    }
    std::vector<std::string> messages;
};

// Skin text with the given templates.
inline std::string skinWith(const std::string& templates)
{
    return "<skin><templates>" + templates + "</templates></skin>";
}

// A controller that records the names of the messages it is sent.
class RecordingController : public IController
{
public:
    UValue* getValue(const char*) override { return nullptr; }
    int32_t handleMessage(FMessage* message) override
    {
        messages.push_back(message->getName());
        return 1;
    }
    int32_t count(const char* name) const
    {
        int32_t n = 0;
        for (const std::string& each : messages)
            n += each == name;
        return n;
    }
    std::vector<std::string> messages;
};

}  // namespace containertest
