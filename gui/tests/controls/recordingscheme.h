#pragma once
// A scheme that logs the standard elements and bevels it is asked to draw
// ("element 4", "sunken 39x19"), and a scope that makes a scheme the
// current and the main one and puts the previous ones back.

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/schemes/uscheme.h"

namespace controltest
{

class RecordingScheme : public UScheme
{
public:
    int32_t drawElement(UDrawDevice& device, const URect& rect, int32_t kind, const char* param) override
    {
        log.push_back("element " + std::to_string(kind));
        return UScheme::drawElement(device, rect, kind, param);
    }
    void drawBevel(UDrawDevice&, const URect& rect, bool sunken) override
    {
        log.push_back(std::string(sunken ? "sunken " : "raised ") + std::to_string(rect.right) + "x" +
                      std::to_string(rect.bottom));
    }
    std::vector<std::string> log;
};

class SchemeScope
{
public:
    explicit SchemeScope(UScheme* scheme)
        : previousMain(CmRef<UScheme>::retain(UScheme::getMainScheme())),
          previousCurrent(UScheme::setCurrentScheme(scheme))
    {
        UScheme::setMainScheme(scheme);
    }
    ~SchemeScope()
    {
        UScheme::setCurrentScheme(previousCurrent);
        UScheme::setMainScheme(previousMain.get());
    }
    SchemeScope(const SchemeScope&) = delete;
    SchemeScope& operator=(const SchemeScope&) = delete;

private:
    CmRef<UScheme> previousMain;
    UScheme* previousCurrent;
};

}  // namespace controltest
