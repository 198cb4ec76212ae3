#pragma once
// UScrollDisplay: the ticker: a one-line text that runs sideways through the
// field and starts again seamlessly. The text is shown twice, side by side
// with a gap, in a container inside a scroll view; a timer moves the scroll
// view's horizontal position. Mode 0 runs on; mode 1 slides the text in once
// at three steps a tick and a tenth of the interval, then stands still. A
// click pauses or resumes; dragging moves the text by hand.
//
// A definition object makes and measures the two text views:
// UScrollDisplayDef full-text displays in a font, UBitmapScrollDisplayDef
// bitmap-font displays.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/controls/ucontrol.h"

class UBitmapFont;
class UBrush;
class UFont;
class UScrollView;
class UTimer;

class UScrollDisplayDef : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UScrollDisplayDef, CmObject)
public:
    UScrollDisplayDef() = default;
    CmObject* clone() const override { return new UScrollDisplayDef; }
    // A transparent full-text display of value on rect.
    virtual UView* createTextView(const FTypes::Rect& rect, UValue* value);
    // The width of the view's display text in its font; 0 for a view that
    // is not a text display.
    virtual int32_t getTextWidth(UView* view);
};

class UBitmapScrollDisplayDef : public UScrollDisplayDef
{
    CM_DECLARE_CLASS_COMMON(UBitmapScrollDisplayDef, UScrollDisplayDef)
public:
    explicit UBitmapScrollDisplayDef(UBitmapFont* font);
    CmObject* clone() const override { return new UBitmapScrollDisplayDef(font.get()); }
    UView* createTextView(const FTypes::Rect& rect, UValue* value) override;
    int32_t getTextWidth(UView* view) override;
    UBitmapFont* getFont() const { return font.get(); }

private:
    CmRef<UBitmapFont> font;
};

class UScrollDisplay : public UControl
{
    CM_DECLARE_CLASS_COMMON(UScrollDisplay, UControl)
public:
    // Options the scroll view always gets: "transparent" and "noscreencopy".
    static constexpr uint32_t kScrollOptions = 0x480;

    // A null text value binds a new empty string value, a null definition
    // makes a plain one (the display owns it; a given one is adopted), a null
    // mode value makes an integer value 0..1.
    UScrollDisplay(const FTypes::Rect& frame, UValue* textValue, uint32_t scrollOptions, UScrollDisplayDef* definition,
                   UValue* modeValue, const char* name);
    ~UScrollDisplay() override;
    CmObject* clone() const override { return nullptr; }

    // True starts (or restarts) the tick timer, false stops it.
    void setRunning(bool state);
    bool isRunning() const { return running; }
    int32_t getMode();
    void setMode(int32_t mode);
    void setBrush(const UBrush& brush);
    void setFont(const UFont& font);
    // Places the two copies and sizes the container.
    void arrange();

    void setGap(int32_t pixels) { gap = pixels; }
    int32_t getGap() const { return gap; }
    void setStep(int32_t pixels) { step = pixels; }
    int32_t getStep() const { return step; }
    // Milliseconds between ticks.
    void setInterval(int32_t milliseconds) { interval = milliseconds; }
    int32_t getInterval() const { return interval; }
    UValue* getModeValue() const { return modeValue.get(); }
    UValue* getPositionValue() const { return position.get(); }
    UScrollView* getScrollView() const { return scrollView; }
    UView* getFirstTextView() const { return first; }
    UView* getSecondTextView() const { return second; }
    UScrollDisplayDef* getDefinition() const { return definition.get(); }
    // The running timer, or null.
    UTimer* getTimer() const { return timer; }

    // ----- UControl and UView --------------------------------------------------------
    void update(CmObject* subject, int32_t message) override;
    int32_t handleMessage(FMessage* message) override;
    bool redrawRect(const FTypes::Rect& rect) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool isValuePickable() override { return false; }

private:
    // Where mode 1 starts: the end of the text and the gap fill the field.
    void moveToSlideInStart();
    void tick();
    void drag(const FTypes::Point& start);

    int32_t gap = 10;
    int32_t step = 1;
    int32_t interval = 150;
    bool running = false;
    CmRef<UValue> modeValue;
    CmRef<UValue> position;
    CmRef<UScrollDisplayDef> definition;
    UScrollView* scrollView = nullptr;
    UView* container = nullptr;
    UView* first = nullptr;
    UView* second = nullptr;
    UTimer* timer = nullptr;
};
