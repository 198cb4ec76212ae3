#pragma once
// USystemScheme: a complete scheme of its own with the system's font
// choices: fonts 4 and 5 ("data", "smalldata") are answered with font 0
// ("message"), and while its flag is set colour, brush and pen 8
// ("framebottom") are answered with its own 17 ("windowback").

#include "gui/schemes/uscheme.h"

class USystemScheme : public UScheme
{
    CM_DECLARE_CLASS(USystemScheme, UScheme)
public:
    USystemScheme() = default;
    USystemScheme(const USystemScheme& other) = default;

    bool getWindowBackForFrameBottom() const { return windowBackForFrameBottom; }
    void setWindowBackForFrameBottom(bool on) { windowBackForFrameBottom = on; }
    // The colour index answered for index (8 -> 17 while the flag is set).
    int32_t mapIndex(int32_t index) const
    {
        return windowBackForFrameBottom && index == kFrameBottom ? int32_t(kWindowBack) : index;
    }

    const UColor& getColor(int32_t index) override;
    UBrush* getBrush(int32_t index) override;
    UPen* getPen(int32_t index) override;
    UFont* getFont(int32_t index) override;

private:
    bool windowBackForFrameBottom = false;
};
