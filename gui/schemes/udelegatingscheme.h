#pragma once
// UDelegatingScheme: a scheme that forwards every question (colours, pens,
// brushes, fonts, skin colours, controls, metrics, every element drawing) to
// another scheme, its delegate, with the same arguments and answers the
// delegate's answer unchanged; setMetric therefore changes the delegate. It
// keeps one reference of the delegate.
//
// A delegating scheme made without a delegate answers from its own scheme
// storage (the defaults) instead of failing. loadThemeColors and
// loadThemeFonts answer false and change nothing: a delegating scheme keeps
// no colours or fonts of its own.

#include "gui/schemes/uscheme.h"

class UDelegatingScheme : public UScheme
{
    CM_DECLARE_CLASS(UDelegatingScheme, UScheme)
public:
    UDelegatingScheme() = default;
    explicit UDelegatingScheme(UScheme* delegate) : delegate(CmRef<UScheme>::retain(delegate)) {}
    // Copies the scheme storage and shares the delegate.
    UDelegatingScheme(const UDelegatingScheme& other) = default;

    UScheme* getDelegate() const { return delegate.get(); }

    const UColor& getColor(int32_t index) override;
    UBrush* getBrush(int32_t index) override;
    UPen* getPen(int32_t index) override;
    UFont* getFont(int32_t index) override;
    bool findSkinColor(const char* name, UColor& out) override;
    UView* createControl(int32_t kind, const URect& rect, int32_t options, UValue* value, const char* title) override;
    int32_t drawElement(UDrawDevice& device, const URect& rect, int32_t kind, const char* param) override;
    int32_t getMetric(int32_t index) override;
    void setMetric(int32_t index, int32_t value) override;
    void drawListFrame(UDrawDevice& device, const URect& rect, bool flag) override;
    void drawGroupBox(UDrawDevice& device, const URect& rect, const char* title) override;
    void drawInsetGroupBox(UDrawDevice& device, const URect& rect, const char* title) override;
    void drawButtonFace(UDrawDevice& device, const URect& rect, const char* param) override;
    void drawButtonFacePressed(UDrawDevice& device, const URect& rect, const char* param, bool flag) override;
    void drawBevel(UDrawDevice& device, const URect& rect, bool sunken) override;
    void drawTextFieldFrame(UDrawDevice& device, const URect& rect) override;
    void drawInactiveListFrame(UDrawDevice& device, const URect& rect) override;
    void drawBevelButton(UDrawDevice& device, const URect& rect) override;
    void drawBevelButtonPressed(UDrawDevice& device, const URect& rect) override;
    void drawTabPane(UDrawDevice& device, const URect& rect, bool top) override;
    void drawTab(UDrawDevice& device, const URect& rect, bool front) override;
    void drawBottomTab(UDrawDevice& device, const URect& rect, bool front) override;
    void drawSeparator(UDrawDevice& device, const URect& rect) override;
    void drawDataFieldFrame(UDrawDevice& device, const URect& rect, bool flag) override;
    void drawProgress(UDrawDevice& device, const URect& rect, float fraction, const char* text) override;
    void drawProgressBar(UDrawDevice& device, const URect& rect, float fraction, const char* text, const UBrush& brush,
                         const UFont& font) override;
    void drawRaisedFrame(UDrawDevice& device, const URect& rect) override;
    void drawCellText(UDrawDevice& device, const URect& rect, const char* text) override;
    void drawArrowMarker(UDrawDevice& device, const URect& rect, bool down) override;
    void measureMenuItem(const USchemeMenuItem& item, UPoint& size) override;
    void drawMenuItem(const USchemeMenuItem& item, UDrawDevice& device, const URect& rect, int32_t flags) override;
    bool initColors() override { return false; }
    bool initFonts() override { return false; }

private:
    CmRef<UScheme> delegate;
};
