// A window of check boxes, radio buttons and a bitmap scroll bar that takes
// a scripted click through the controller's routing.

#include <gtest/gtest.h>

#include <filesystem>

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/ubitmapcollection.h"
#include "gui/controls/ubitmapscrollbar.h"
#include "gui/controls/ucrossbox.h"
#include "gui/controls/ucustomcheckbox.h"
#include "gui/controls/ucustomradiobutton.h"
#include "gui/schemes/uscheme.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/numbers/uscrollvalue.h"
#include "platform/windows/platformwindow.h"

namespace
{

// A bitmap of one opaque colour.
UBitmap* solid(int32_t width, int32_t height, uint32_t argb)
{
    UBitmap* bitmap = new UBitmap(UPoint(width, height));
    // getData() hands back an untyped pointer, and the loop fills width * height 32-bit words one
    // after another, so it counts on rows without padding: a 16 x 32 piece is 512 words.
    uint32_t* pixels = static_cast<uint32_t*>(bitmap->getData());
    for (int32_t i = 0; i < width * height; ++i)
        pixels[i] = argb;
    return bitmap;
}

class ControlsWindowTest : public controltest::ControlWindow
{
};

TEST_F(ControlsWindowTest, ScriptedClickOnAWindowOfControls)
{
    // The labels and the cross box draw with the main scheme.
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    // Colours and fonts are filled in before the scheme becomes the main one, so no control meets
    // it half made.
    scheme->initColors();
    scheme->initFonts();
    UScheme::setMainScheme(scheme.get());
    CmRef<UIntValue> first = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    CmRef<UIntValue> second = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    CmRef<UIntValue> choice = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    // The second value starts at 1 and the first at 0, so both states get drawn and the click has
    // a 0 to turn into 1.
    second->setValue(1);
    // The checks follow the click without a round of deferred notices, so the values are set to
    // report at once.
    for (UIntValue* value : {first.get(), second.get(), choice.get()})
        value->setSyncNotify(true);
    UCheckBoxBase* box = new UCustomCheckBox(FTypes::Rect(10, 10, 150, 30), first.get(), "Sustain");
    UCheckBoxBase* cross = new UCrossBox(FTypes::Rect(10, 40, 150, 60), second.get(), "Release");
    UCheckBoxBase* radio = new UCustomRadioButton(FTypes::Rect(10, 70, 150, 90), choice.get(), "Bright");
    for (UView* view : {static_cast<UView*>(box), static_cast<UView*>(cross), static_cast<UView*>(radio)})
        window->addChild(view);

    const uint32_t colours[12] = {0xFF4060A0, 0xFF203050, 0xFFD0D0D0, 0xFF808080, 0xFF404040, 0xFF404040,
                                  0xFF4060A0, 0xFF203050, 0xFFD0D0D0, 0xFF808080, 0xFF404040, 0xFF404040};
    // Six pieces 16 wide, then the same six with width and height swapped: {16, 32} comes back as
    // {32, 16}.
    const UPoint sizes[12] = {{16, 32}, {16, 32}, {16, 8}, {16, 4}, {16, 3}, {16, 3},
                              {32, 16}, {32, 16}, {8, 16}, {4, 16}, {3, 16}, {3, 16}};
    CmRef<UBitmapCollection> images = CmRef<UBitmapCollection>::adopt(new UBitmapCollection);
    for (int32_t i = 0; i < 12; ++i)
        images->add(solid(sizes[i].x, sizes[i].y, colours[i]));
    CmRef<UScrollValue> scroll = CmRef<UScrollValue>::adopt(new UScrollValue);
    // The range comes first, so that 40 is set against the final maximum of 100.
    scroll->setMax(100);
    scroll->setViewSize(50);
    scroll->setValue(40);
    UBitmapScrollBar* bar = new UBitmapScrollBar(FTypes::Rect(200, 10, 216, 150), images.get(),
                                                 UBitmapScrollBar::kVertical, scroll.get(), true, 2, 4);
    window->addChild(bar);

    // Press and release on the first box.
    PlatformInputScript::push({at(box, 0, 1, 6, 10), at(box, 40, 0, 6, 10)});
    // Both samples are queued beforehand, because the release must already be waiting when the
    // press is tracked.
    press();
    FTypes::Point click(6, 10);
    // Converts in place: (6, 10) lies half-way down the box, which is 20 high, and routing takes a
    // screen point.
    box->localToScreen(click);
    EXPECT_TRUE(controller->routeMouseDown(click));
    EXPECT_EQ(first->getValue(), 1);
    EXPECT_EQ(PlatformInputScript::remaining(), 0);

    window->invalidate();
    window->redraw();
    // Cleared before the local reference goes, so the next test does not start with this scheme.
    // The checks above are EXPECTs, so a failed one still gets here.
    UScheme::setMainScheme(nullptr);
}

}  // namespace
