// Milestone: a window of knobs, sliders, a joypad and bitmap sliders built
// by the view builder from a skin fixture (the pad through its registered
// control class, the others through the controller) and drawn.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/controls/knobs/uanimatedknob.h"
#include "gui/controls/knobs/ujoypad.h"
#include "gui/controls/knobs/uknob.h"
#include "gui/controls/sliders/ubitmapslider.h"
#include "gui/controls/sliders/uslider.h"
#include "gui/controls/sliders/uvolumeslider.h"
#include "gui/drawing/ucolor.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/numbers/uintvalue.h"
#include "platform/windows/platformwindow.h"

namespace
{

// Builds a skin's controls around values held by a test controller and sends them through one
// window redraw. The wizard asks the controller for a view by name, and the controller pairs the
// node's rectangle with the value of the same name and, where the control needs one, a bitmap it
// has painted in memory. The test counts the children by class, checks that the pad shares the
// controller's value, and draws without comparing pixels. The main scheme and the joypad's
// initializer are set up before the views are built.
CmRef<UDIBitmap> solid(int32_t width, int32_t height, uint32_t rgb)
{
    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(width, height), 32));
    bitmap->fill(UColor::UColorFromRGB24(rgb));
    return bitmap;
}

// Serves the values by name and builds the knobs and sliders the skin names.
class KnobsController : public IController
{
public:
    KnobsController()
    {
        for (const char* name : {"knob", "linearKnob", "animatedKnob", "slider", "verticalSlider", "volumeSlider",
                                 "bitmapSlider", "segmentSlider", "padX", "padY"})
        {
            CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
            // The size is read before the insertion below, so the ten values run 0, 11, 22 and so
            // on up to 99 for padY.
            value->setValue(int32_t(values.size()) * 11 % 100);
            values[name] = value;
        }
        // A blue-to-white strip of 11 frames, stacked.
        strip = solid(40, 440, 0x3050A0);
        // Each frame a white bar as long as its number.
        for (int32_t frame = 0; frame < 11; ++frame)
            for (int32_t y = frame * 40 + 18; y < frame * 40 + 22; ++y)
            {
                uint32_t* row = reinterpret_cast<uint32_t*>(strip->getRow(y));
                // Frame 0 gets 4 white pixels and frame 9 gets 40. Frame 10 would get 44, so the
                // second test stops the bar at the strip's right edge.
                for (int32_t x = 0; x < frame * 4 + 4 && x < 40; ++x)
                    row[x] = 0xFFFFFFFF;
            }
        film = CmRef<UFilmStrip>::adopt(new UFilmStrip(strip.get(), 11, false, 0, 0));
    }
    UValue* getValue(const char* name) override
    {
        // A null name is looked up as an empty string, since std::string cannot be built from
        // null. find is used because operator[] would insert an entry for an unknown name.
        auto found = values.find(name ? name : "");
        return found == values.end() ? nullptr : found->second.get();
    }
    UView* createView(FViewNode* node, UIDescription*) override
    {
        const std::string name = node->getName();
        const URect r = node->getRect();
        UValue* value = getValue(name.c_str());
        if (name == "knob" || name == "linearKnob")
            return new UKnob(r, 0, value);
        if (name == "animatedKnob")
            return new UAnimatedKnob(r, 0, value, film.get());
        if (name == "slider")
            return new USlider(r, USlider::kHorizontal, value);
        if (name == "verticalSlider")
            return new USlider(r, USlider::kVerticalSmall | USlider::kRamp, value);
        if (name == "volumeSlider")
            return new UVolumeSlider(r, value);
        if (name == "bitmapSlider")
            return new UBitmapSlider(r, USlider::kVertical | UBitmapSlider::kLightStripLinear, value, handle.get(),
                                     track.get(), UPoint(0, 0));
        if (name == "segmentSlider")
            return new UBitmapSlider(r, USlider::kVertical | UBitmapSlider::kSegments, value, nullptr, segments.get(),
                                     UPoint(0, 0));
        // The pad's two names have values but no view here, so they end up at nullptr like an
        // unknown name.
        return nullptr;
    }
    std::map<std::string, CmRef<UIntValue>> values;
    CmRef<UDIBitmap> strip;
    CmRef<UFilmStrip> film;
    CmRef<UDIBitmap> handle = solid(20, 10, 0xD0D0D0);
    CmRef<UDIBitmap> track = solid(20, 120, 0x404040);
    // The lambda runs at once as the member's initializer. Rows 0 to 119 stay dark as the unlit
    // image, and rows 120 to 239 turn bright green as the lit one.
    CmRef<UDIBitmap> segments = []
    {
        CmRef<UDIBitmap> bitmap = solid(20, 240, 0x203020);
        for (int32_t y = 120; y < 240; ++y)
        {
            uint32_t* row = reinterpret_cast<uint32_t*>(bitmap->getRow(y));
            for (int32_t x = 0; x < 20; ++x)
                row[x] = 0xFF40E040;
        }
        return bitmap;
    }();
};

class KnobsSlidersWindow : public controltest::ControlWindow
{
};

TEST_F(KnobsSlidersWindow, BuiltFromASkinAndDrawn)
{
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    scheme->initColors();
    scheme->initFonts();
    UScheme::setMainScheme(scheme.get());
    startuptables::runInitializer("UJoyPad");

    UIWizard wizard;
    wizard.loadDescriptionText(skinload::readFixture("knobs-sliders.xml").c_str());
    KnobsController controller;
    CmRef<UView> root = CmRef<UView>::adopt(wizard.createViewByName("KnobsSliders", &controller, nullptr));
    ASSERT_TRUE(root);
    int32_t knobs = 0, sliders = 0, pads = 0;
    for (UView* child = root->getFirstChild(); child; child = root->getNextSibling(child))
    {
        knobs += cmCast<UKnob>(child) != nullptr;
        sliders += cmCast<USlider>(child) != nullptr;
        pads += cmCast<UJoyPad>(child) != nullptr;
    }
    // cmCast also accepts derived classes, so the animated knob counts as a knob and the volume
    // and bitmap sliders count as sliders.
    EXPECT_EQ(knobs, 3);
    EXPECT_EQ(sliders, 5);
    // Ends the test here unless there is exactly one pad, because the pointer found below is
    // dereferenced unchecked.
    ASSERT_EQ(pads, 1);
    UJoyPad* pad = nullptr;
    for (UView* child = root->getFirstChild(); child && !pad; child = root->getNextSibling(child))
        pad = cmCast<UJoyPad>(child);
    // Compares addresses: the pad must hold the controller's own object, not one with an equal
    // number.
    EXPECT_EQ(pad->getXValue(), controller.getValue("padX"));
    EXPECT_EQ(pad->getStyle(), UJoyPad::kBorder);

    window->setSize(FTypes::Point(420, 200));
    window->addChild(root.get());
    // The window takes over one reference to a child it is given, and root keeps its own, so a
    // second is needed. removeChild leaves that second one to the release below.
    root->addRef();
    window->invalidate();
    window->redraw();
    window->removeChild(root.get());
    root->release();
    UScheme::setMainScheme(nullptr);
}

}  // namespace
