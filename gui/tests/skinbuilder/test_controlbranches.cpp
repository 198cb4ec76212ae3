// The builder branches of the value-display controls and of the container
// elements: which class each element becomes along its fall-back chain, and
// the arguments the node passes on.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmapsection.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/containers/containerclasses.h"
#include "gui/containers/ualternateview.h"
#include "gui/containers/uexpandview.h"
#include "gui/containers/uextensibleview.h"
#include "gui/containers/umultipane.h"
#include "gui/containers/urackview.h"
#include "gui/containers/urowcolumn.h"
#include "gui/containers/utabview.h"
#include "gui/controls/knobs/ubitmapjoypad.h"
#include "gui/controls/knobs/ubitmapknob.h"
#include "gui/controls/knobs/uknob.h"
#include "gui/controls/sliders/ubitmapslider.h"
#include "gui/controls/sliders/uribbonslider.h"
#include "gui/controls/ubitmapscale.h"
#include "gui/controls/uframe.h"
#include "gui/drawing/ucolor.h"
#include "gui/optionmenus/uoptionmenu.h"
#include "gui/progress/unativeprogressbar.h"
#include "gui/scroll/uscrollbar.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/skin/tree/skinhooks.h"
#include "gui/tables/ulistbox.h"
#include "gui/tests/controls/sliders/slidertesthelpers.h"
#include "gui/tests/skinbuilder/buildertesthelpers.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/text/ulabel.h"
#include "gui/text/uscrolldisplay.h"
#include "gui/text/utextdisplay.h"

namespace
{

// Values of 0..10 but for the name "absent"; a "listbox" named "custom" is
// the controller's own view.
class BranchController : public buildertest::ValueController
{
public:
    BranchController() : ValueController(10) {}
    // The name "absent" yields null, so an attribute such as maximum="absent" finds no value.
    // Other names go to the base class, whose entries in values the tests compare by pointer with
    // what the built controls hold.
    UValue* getValue(const char* name) override
    {
        return std::string(name) == "absent" ? nullptr : ValueController::getValue(name);
    }
    // Null leaves the element to the builder's own branch: the list box "rows" still becomes a
    // UListBox. The view made here carries a fixed name, by which a test recognizes it.
    UView* createView(FViewNode* node, UIDescription*) override
    {
        if (node->getElementId() == SkinElement::kListBox && std::string(node->getName()) == "custom")
            return new UView(node->getRect(), "made by the controller");
        return nullptr;
    }
};

// Tests call build or buildWithBitmaps with the elements under test, check the result for null and
// then read the built views in element order through children(). The controller stays the same
// when one test builds several times.
class ControlBranchTest : public buildertest::SchemeBuildTest<BranchController>
{
protected:
    ControlBranchTest()
    {
        // Clears the scheme's creators for these three kinds, so that a creator registered
        // elsewhere cannot decide the class a fall-back chain ends in. The previous ones are kept
        // in savedCreators under their kind.
        for (int32_t kind : {4, 5, 6})
            savedCreators[kind] = UScheme::setControlCreator(kind, nullptr);
        startuptables::runInitializers({"UScrollBar", "USlider"});
    }

    // The template "t" with resources; "strip" is a film strip of four
    // 10 by 12 frames, "cap" and "plain" plain bitmaps, "wheel" a film strip
    // and "capcut" a section that refers to a corner of "cap"; "digits" is a
    // bitmap font on "cap"; names in missing stay without bitmap.
    UView* buildWithBitmaps(const std::string& content)
    {
        // The old view tree is let go while the wizard that built it is still alive; the next line
        // destroys that wizard. This matters when a test builds more than once, as the bitmap text
        // test does in its loop.
        root = nullptr;
        wizard = std::make_unique<UIWizard>();
        // The content is inserted unescaped, so it must be well-formed markup, with one top-level
        // element for each view a test expects.
        wizard->loadDescriptionText(("<skin><resources><bitmap name=\"strip\" path=\"s.png\"/>"
                                     "<bitmap name=\"cap\" path=\"c.png\"/><bitmap name=\"plain\" path=\"p.png\"/>"
                                     "<bitmap name=\"wheel\" path=\"w.png\"/>"
                                     "<section name=\"capcut\" path=\"cap\" rect=\"0,0,6,6\" data=\"reference\"/>"
                                     "<bitmapfont name=\"digits\" bitmap=\"cap\" chars=\"AB\"/></resources>"
                                     "<templates><template name=\"t\" size=\"0,0,400,300\">" +
                                     content + "</template></templates></skin>")
                                        .c_str());
        UIDescription* description = wizard->peekDescription();
        // Bitmaps are attached to their nodes before the views are created, because the branches
        // choose a class by the kind of bitmap they find, film strip or picture.
        for (const char* name : {"strip", "wheel"})
        {
            // One column of four frames: 48 / 4 gives a frame height of 12 at a width of 10.
            // Controls without a size of their own are later expected to have the rectangle
            // 0,0,10,12.
            CmRef<UDIBitmap> source = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(10, 48), 32));
            CmRef<UFilmStrip> strip = CmRef<UFilmStrip>::adopt(new UFilmStrip(source.get(), 4, false, 0, 0));
            description->replaceNodeBitmap(description->findBitmapNode(name), strip.get());
        }
        for (const char* name : {"cap", "plain"})
        {
            // At 8 by 8 the bitmap is large enough for the section "capcut", which covers 0,0,6,6
            // of "cap".
            CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(8, 8), 32));
            description->replaceNodeBitmap(description->findBitmapNode(name), bitmap.get());
        }
        // Registered control classes find the skin through the current wizard.
        UIWizard* savedCurrent = std::exchange(UIWizard::currentWizard, wizard.get());
        root = CmRef<UView>::adopt(wizard->createViewByName("t", &controller, nullptr));
        UIWizard::currentWizard = savedCurrent;
        return root.get();
    }

    // Lists the direct children in sibling order, which is the order of the elements that built a
    // view; elements that build nothing leave no gap. The pointers are borrowed from root and
    // become invalid once it is replaced. Without a root the list is empty.
    std::vector<UView*> children() const
    {
        std::vector<UView*> views;
        for (UView* child = root ? root->getFirstChild() : nullptr; child; child = root->getNextSibling(child))
            views.push_back(child);
        return views;
    }
};

// Gives the edges as "left,top,right,bottom", not a width and height, so that one string
// comparison covers the whole rectangle and a failure prints it.
std::string frameOf(UView* view)
{
    const URect& r = view->getRect();
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

TEST_F(ControlBranchTest, SlidersKnobsAndScrollBarsFollowTheirFallBackChains)
{
    // The knob mode and its setter are global, so both are remembered here. The setter has to be
    // registered before the build, since the knobmode attribute reaches UKnob through it.
    int16_t savedMode = UKnob::getKnobMode();
    SkinKnobModeSetter savedSetter = getSkinKnobModeSetter();
    UKnob::registerSkinModeSetter();
    ASSERT_NE(
        buildWithBitmaps("<slider name=\"ribbon\" bitmap=\"strip\" style=\"vertical|lightstriplinear|scale\"/>"
                         "<slider name=\"handled\" bitmap=\"strip\" handle=\"cap\" size=\"0,0,20,60\" "
                         "stripcolor=\"#102030\"/>"
                         "<slider name=\"scheme\" style=\"vertical\" size=\"0,0,20,60\"/>"
                         "<knob name=\"animated\" bitmap=\"wheel\" style=\"showvalue\" knobmode=\"relativ-circular\"/>"
                         "<knob name=\"dial\" background=\"wheel\" handle=\"cap\" size=\"0,0,30,30\"/>"
                         "<knob name=\"plain\" background=\"missing\" title=\"Gain\" size=\"0,0,30,30\"/>"
                         "<scrollbar name=\"bar\" bitmaps=\"nothing\" style=\"vertical\" size=\"0,0,16,80\"/>"),
        nullptr);
    EXPECT_EQ(UKnob::getKnobMode(), UKnob::kRelativeCircular);
    // The mode goes back first, through the setter that is still registered; after the next line
    // the getter would return the earlier setter instead.
    getSkinKnobModeSetter()(savedMode);
    setSkinKnobModeSetter(savedSetter);

    // The attributes decide the class. A slider with a strip alone becomes a ribbon, one that also
    // has a handle a bitmap slider, and one with neither a USlider. A knob with a bitmap is
    // animated, while one with background and handle is a bitmap knob.
    const char* classes[] = {"URibbonSlider", "UBitmapSlider", "USlider",   "UAnimatedKnob",
                             "UBitmapKnob",   "UKnob",         "UScrollBar"};
    std::vector<UView*> built = children();
    // Has to stop the test on a mismatch, because the loop below uses the same index for the
    // views, classes and names.
    ASSERT_EQ(built.size(), std::size(classes));
    const char* names[] = {"ribbon", "handled", "scheme", "animated", "dial", "plain", "bar"};
    for (size_t index = 0; index < built.size(); ++index)
    {
        SCOPED_TRACE(names[index]);
        EXPECT_STREQ(built[index]->getClassName(), classes[index]);
        // Compares pointers: the control must hold the very value the controller keeps under the
        // element's name, not an equal one.
        EXPECT_EQ(cmCast<UControl>(built[index])->getValue(), controller.values[names[index]].get());
    }

    // The ribbon takes the strip's frame for its empty rectangle and the
    // style's low 16 bits as a signed number.
    auto* ribbon = cmCast<URibbonSlider>(built[0]);
    EXPECT_EQ(frameOf(ribbon), "0,0,10,12");
    // The low word 0x8001 has bit 15 set, so as a signed 16-bit number it is -32767 and widens to
    // 0xFFFF8001. An unsigned widening would give 0x00008001.
    EXPECT_EQ(ribbon->getOptions(), 0xFFFF8001u);

    auto* handled = cmCast<UBitmapSlider>(built[1]);
    EXPECT_NE(handled->getHandleBitmap(), nullptr);
    // The slider has a strip in its bitmap attribute, yet that attribute does not end up as the
    // background once a handle is given.
    EXPECT_EQ(handled->getBackgroundBitmap(), nullptr);
    UColor stripColor;
    ASSERT_TRUE(UColor::fromString("#102030", stripColor));
    EXPECT_EQ(handled->getStripColor().getRed(), stripColor.getRed());
    EXPECT_EQ(cmCast<USlider>(built[2])->getOptions(), USlider::kVertical);

    EXPECT_EQ(frameOf(built[3]), "0,0,10,12");
    EXPECT_EQ(cmCast<UKnob>(built[3])->getStyle(), UKnob::kShowValue);
    // A missing background leaves the scheme, then UKnob.
    EXPECT_STREQ(built[5]->getName().text(), "Gain");
}

// Builds all six pairs of two backgrounds and three handles, each for a knob and a joy pad, and
// checks both the stored bitmaps and what painting sends to a recording device.
TEST_F(ControlBranchTest, KnobsAndJoyPadsDrawAnyBackgroundBitmapWithAnyHandle)
{
    startuptables::runInitializer("UJoyPad");
    const char* const backgrounds[] = {"plain", "wheel"};  // a picture, a film strip
    const char* const handles[] = {"cap", "capcut", ""};   // a picture, a section of one, none
    std::string content;
    for (const char* background : backgrounds)
        for (const char* handle : handles)
        {
            const std::string bitmaps = std::string(" background=\"") + background + "\" handle=\"" + handle + "\"";
            content += "<knob name=\"k\"" + bitmaps + " size=\"0,0,30,30\"/>";
            // The joy pad is made through the generic control element by its class name, so it
            // depends on the current wizard that buildWithBitmaps sets, and it takes two values
            // instead of one.
            content += "<control class=\"UJoyPad\" xvalue=\"x\" yvalue=\"y\"" + bitmaps + " size=\"0,0,40,40\"/>";
        }
    ASSERT_NE(buildWithBitmaps(content), nullptr);
    UIDescription* description = wizard->peekDescription();
    // Guards the section case. If "capcut" resolved to nothing, the handle checks below would
    // compare null with null and pass without testing a section.
    ASSERT_NE(cmCast<UBitmapSection>(description->getBitmap("capcut")), nullptr) << "the fixture's section";

    std::vector<UView*> built = children();
    // 2 backgrounds * 3 handles * 2 controls make 12 views.
    ASSERT_EQ(built.size(), std::size(backgrounds) * std::size(handles) * 2);
    size_t index = 0;
    // These loops must nest in the same order as those that wrote the content, with the knob taken
    // before the pad, because index simply runs through the children.
    for (const char* backgroundName : backgrounds)
        for (const char* handleName : handles)
        {
            SCOPED_TRACE(std::string(backgroundName) + " with handle \"" + handleName + "\"");
            UBitmap* background = description->getBitmap(backgroundName);
            UBitmap* handle = description->getBitmap(handleName);
            auto* knob = cmCast<UBitmapKnob>(built[index++]);
            auto* pad = cmCast<UBitmapJoyPad>(built[index++]);
            ASSERT_NE(knob, nullptr);
            ASSERT_NE(pad, nullptr);
            EXPECT_EQ(knob->getBackground(), background);
            EXPECT_EQ(knob->getHandleBitmap(), handle);
            EXPECT_EQ(pad->getBackgroundBitmap(), background);
            EXPECT_EQ(pad->getHandleBitmap(), handle);

            // The casts give both pointers one type, which the braced list needs for its
            // deduction.
            for (UView* view : {static_cast<UView*>(knob), static_cast<UView*>(pad)})
            {
                CmRef<RecordingDrawDevice> device = slidertest::paint(*view);
                std::vector<RecordingDrawDevice::Call> bodies = device->callsNamed("drawBitmap");
                ASSERT_FALSE(bodies.empty()) << view->getClassName();
                // The background has to be the first bitmap drawn, so that it lies beneath the
                // handle. The handle is recorded under a different call name, drawBitmapAt, and is
                // counted separately.
                EXPECT_EQ(bodies[0].object, background) << view->getClassName();
                std::vector<RecordingDrawDevice::Call> handlesDrawn = device->callsNamed("drawBitmapAt");
                if (handle)
                {
                    ASSERT_EQ(handlesDrawn.size(), 1u) << view->getClassName();
                    EXPECT_EQ(handlesDrawn[0].object, handle) << view->getClassName();
                }
                else
                    EXPECT_TRUE(handlesDrawn.empty()) << view->getClassName();
            }
        }
}

TEST_F(ControlBranchTest, BitmapScaleNeedsBothBitmapsAndAsksForItsMaximum)
{
    // Creates the value up front. Otherwise, if the builder never asked for it, the lookup in the
    // check below would insert an empty entry and null would match null.
    controller.getValue("peak");
    ASSERT_NE(buildWithBitmaps("<bitmapscale name=\"meter\" bitmap=\"cap\" background=\"plain\" maximum=\"peak\" "
                               "segmentsize=\"3\" size=\"0,0,8,40\"/>"
                               "<bitmapscale name=\"lone\" bitmap=\"cap\" background=\"plain\" maximum=\"absent\" "
                               "size=\"0,0,8,40\"/>"
                               "<bitmapscale name=\"half\" bitmap=\"cap\" background=\"missing\" size=\"0,0,8,40\"/>"),
              nullptr);
    std::vector<UView*> built = children();
    // "half" is dropped for its missing background, so the second view is "lone".
    ASSERT_EQ(built.size(), 2u) << "a scale without both bitmaps builds nothing";
    auto* meter = cmCast<UBitmapScale>(built[0]);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->getPeakValue(), controller.values["peak"].get());
    EXPECT_EQ(meter->getSegmentSize(), 3);
    // A maximum the controller does not know only leaves the peak value null; the scale itself is
    // still built.
    EXPECT_EQ(cmCast<UBitmapScale>(built[1])->getPeakValue(), nullptr);
}

TEST_F(ControlBranchTest, TextElementsBuildTheirClassWithWidthJustificationAndUnits)
{
    ASSERT_NE(build("<text name=\"a\" size=\"0,0,80,20\" units=\"dB\" just=\"right\" bgcolor=\"#FF0001\"/>"
                    "<edit name=\"b\" size=\"0,0,80,20\"/>"
                    "<valuebox name=\"c\" size=\"0,0,80,20\" displaywidth=\"30\"/>"
                    "<rationalbox name=\"d\" size=\"0,0,80,20\"/>"
                    "<optmenu name=\"e\" size=\"0,0,80,20\" popup-size=\"5,6,*,40\"/>"
                    "<opttoggle name=\"f\" size=\"0,0,80,20\"/>"
                    "<bitmaptext name=\"g\" size=\"0,0,80,20\" bitmapfont=\"nothing\"/>"
                    "<updownbox name=\"h\" size=\"0,0,12,20\" style=\"updown\"/>"),
              nullptr);
    const struct
    {
        const char* className;
        int32_t fieldWidth;  // -2: not a text display
        // Without displaywidth the plain text has field width -1, the other text displays 0; "c"
        // takes its 30 from the attribute. just="right" gives alignment 2, and the option menu has
        // 1 without any just attribute. "g" names an unknown font and so falls back to
        // UTextDisplay, but with width 0.
        uint8_t alignment;
    } expected[] = {
        {"UTextDisplay", -1, 2}, {"UTextEdit", 0, 0},     {"UValueBox", 30, 0},   {"URationalValueBox", -2, 0},
        {"UOptionMenu", 0, 1},   {"UOptionToggle", 0, 0}, {"UTextDisplay", 0, 0}, {"UUpDownBox", -2, 0},
    };
    std::vector<UView*> built = children();
    ASSERT_EQ(built.size(), std::size(expected));
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (size_t index = 0; index < built.size(); ++index)
    {
        SCOPED_TRACE(names[index]);
        EXPECT_STREQ(built[index]->getClassName(), expected[index].className);
        EXPECT_EQ(cmCast<UControl>(built[index])->getValue(), controller.values[names[index]].get());
        if (expected[index].fieldWidth == -2)
            continue;
        auto* display = cmCast<UTextDisplay>(built[index]);
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->getFieldWidth(), expected[index].fieldWidth);
        EXPECT_EQ(display->getAlignment(), expected[index].alignment);
    }
    auto* text = cmCast<UTextDisplay>(built[0]);
    EXPECT_STREQ(text->getUnit().text(), "dB");
    EXPECT_TRUE(text->getOwnAttributes() & UTextDisplay::kOwnBrush) << "the node's background";
    const URect& popup = cmCast<UOptionMenu>(built[4])->getPopupRect();
    EXPECT_EQ(popup.left, 5);
    // The star as width stands for an unbounded popup. Adding the left edge of 5 must not wrap
    // round to a negative number, so the right edge stays at INT_MAX.
    EXPECT_EQ(popup.right, INT_MAX) << "x + width saturates";
}

TEST_F(ControlBranchTest, BitmapTextTakesItsFieldWidthAndTitleWithOrWithoutItsFont)
{
    const struct
    {
        const char* font;
        const char* className;
    } cases[] = {{"digits", "UBitmapTextDisplay"}, {"nothing", "UTextDisplay"}};
    // Each pass builds a new wizard and tree. Both classes are read through UTextDisplay, which
    // shows that width, title and alignment survive the fall-back when the font is unknown.
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.font);
        ASSERT_NE(buildWithBitmaps(std::string("<bitmaptext name=\"g\" bitmapfont=\"") + test.font +
                                   "\" displaywidth=\"30\" title=\"T\" just=\"right\" size=\"0,0,80,20\"/>"),
                  nullptr);
        auto* display = cmCast<UTextDisplay>(root->getFirstChild());
        ASSERT_NE(display, nullptr);
        EXPECT_STREQ(display->getClassName(), test.className);
        EXPECT_EQ(display->getFieldWidth(), 30);
        EXPECT_STREQ(display->getName().text(), "T");
        EXPECT_EQ(display->getAlignment(), 2);
        EXPECT_EQ(display->getValue(), controller.values["g"].get());
    }
}

TEST_F(ControlBranchTest, DisplayElementsShowTheirValueBitmapOrTheControllersView)
{
    CmRef<UIntValue> level = CmRef<UIntValue>::adopt(new UIntValue(0, 10));
    level->setValue(7);
    // Placed under its name before the build, so that the label binds this value, already set to
    // 7, instead of a fresh one.
    controller.values["level"] = level;
    ASSERT_NE(buildWithBitmaps("<label title=\"Plain\" size=\"0,0,60,20\" just=\"center\"/>"
                               "<label name=\"level\" title=\"Title\" size=\"0,0,60,20\"/>"
                               "<image bitmap=\"missing\" style=\"custom\" size=\"0,0,8,8\"/>"
                               "<image bitmap=\"cap\" title=\"pic\" size=\"0,0,8,8\"/>"
                               "<bitmapdisplay name=\"frame\" bitmap=\"missing\" size=\"0,0,8,8\"/>"
                               "<bitmapdisplay name=\"frame\" bitmap=\"strip\" size=\"0,0,10,12\"/>"
                               "<listbox name=\"custom\" size=\"0,0,50,50\"/>"
                               "<listbox name=\"rows\" title=\"Rows\" style=\"vscroll|select\" size=\"0,0,50,50\"/>"
                               "<progressbar name=\"done\" title=\"Loading\" style=\"border\" size=\"0,0,100,12\"/>"
                               "<progressbar title=\"Unbound\" size=\"0,0,100,12\"/>"),
              nullptr);
    std::vector<UView*> built = children();
    const char* classes[] = {"ULabel", "ULabel",   "UImage",       "UBitmapDisplay",
                             "UView",  "UListBox", "UProgressBar", "UProgressBar"};
    // Ten elements give eight views: the custom image and the first bitmap display have no bitmap
    // and are left out. Hence index 3 is the display with the strip and index 4 the controller's
    // view.
    ASSERT_EQ(built.size(), std::size(classes)) << "a missing bitmap builds no custom image or bitmap display";
    for (size_t index = 0; index < built.size(); ++index)
        EXPECT_STREQ(built[index]->getClassName(), classes[index]) << index;

    EXPECT_STREQ(built[0]->getName().text(), "Plain");
    EXPECT_EQ(cmCast<ULabel>(built[0])->getAlignment(), 0u);
    EXPECT_STREQ(built[1]->getName().text(), "7") << "a bound label shows the value's text";
    // For labels center is 0 and a missing just attribute gives 1, so these numbers must not be
    // mixed up with those of an edit field, which has 0 when nothing is set.
    EXPECT_EQ(cmCast<ULabel>(built[1])->getAlignment(), 1u);
    EXPECT_STREQ(built[2]->getName().text(), "pic");
    EXPECT_STREQ(built[4]->getName().text(), "made by the controller");
    EXPECT_EQ(cmCast<UControl>(built[5])->getValue(), controller.values["rows"].get());
    auto* bar = cmCast<UProgressBar>(built[6]);
    EXPECT_EQ(bar->getOptions(), 0x1u);
    EXPECT_STREQ(bar->getTitle(), "Loading");
    EXPECT_EQ(bar->getValue(), controller.values["done"].get());
    // Without a value the bar binds one of its own, 0..100.
    UValue* own = cmCast<UProgressBar>(built[7])->getValue();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getMin(), 0);
    EXPECT_EQ(own->getMax(), 100);
}

TEST_F(ControlBranchTest, ContainersGetTheirStyleSpacingAndValue)
{
    ASSERT_NE(build("<rowcol name=\"r\" title=\"Column\" style=\"vertical\" rowheight=\"20\" colwidth=\"50\" "
                    "spacing=\"1,2,3,4\" size=\"0,0,100,200\">"
                    "<view size=\"0,0,30,10\"/><view size=\"0,0,30,10\"/></rowcol>"
                    "<rack name=\"k\" title=\"Rack\" style=\"horizontal\" spacing=\"5,5,0,0\" size=\"0,0,100,200\"/>"
                    "<multipane name=\"tabs\" style=\"tabsTop|hideFrame\" tabwidth=\"40\" size=\"0,0,100,100\">"
                    "<view size=\"0,0,10,10\"/><view size=\"0,0,10,10\"/></multipane>"
                    "<multipane name=\"panes\" title=\"Panes\" size=\"0,0,100,100\"/>"
                    "<decor style=\"groupframe\" bgcolor=\"#FF0001\" title=\"Group\" size=\"0,0,50,50\"/>"
                    "<expandable name=\"x\" title=\"More\" style=\"title\" id=\"more-1\" size=\"0,0,100,20\"/>"
                    "<extensible name=\"grow\" style=\"bottom\" base=\"none\" extension=\"none\" "
                    "size=\"0,0,10,10\"/>"),
              nullptr);
    std::vector<UView*> built = children();
    const char* classes[] = {"URowColumn", "URackView", "UTabView", "UMultiPane", "UFrame", "UExpandView"};
    // Seven elements give six views, since "grow" comes last and is dropped; the indexes of the
    // others are unaffected.
    ASSERT_EQ(built.size(), std::size(classes)) << "an extensible view without its base template builds nothing";
    for (size_t index = 0; index < built.size(); ++index)
        EXPECT_STREQ(built[index]->getClassName(), classes[index]) << index;

    auto* column = cmCast<URowColumn>(built[0]);
    EXPECT_STREQ(column->getName().text(), "Column");
    // A vertical column takes its cell size from rowheight, 20, and not from colwidth, 50.
    EXPECT_EQ(column->getLayouter().getCellSize(), 20);
    // The spacing "1,2,3,4" lists both margins before both gaps, x before y each time, so the
    // vertical margin is 2 and the vertical gap 4.
    EXPECT_EQ(column->getLayouter().getMarginY(), 2);
    EXPECT_EQ(column->getLayouter().getSpacingY(), 4);
    ASSERT_EQ(column->getChildCount(), 2);
    // Top is margin 2 + cell 20 + gap 4 = 26 and left is the margin 1. The child keeps its own 30
    // by 10 size, which puts the right edge at 31 and the bottom at 36.
    EXPECT_EQ(frameOf(column->getLastChild()), "1,26,31,36")
        << "the second child one cell plus the gap below the first";

    auto* rack = cmCast<URackView>(built[1]);
    // The element asks for "horizontal", but the direction bits come out as vertical all the same.
    // Its title is not taken over as a name either, unlike that of the row column.
    EXPECT_EQ(rack->getLayouter().getOptions() & 0x3u, 0x2u) << "a rack stacks vertically";
    EXPECT_TRUE(rack->getName().isEmpty());
    EXPECT_EQ(rack->getLayouter().getMarginX(), 5);

    auto* tabs = cmCast<UTabView>(built[2]);
    // The two style names combine to 0x1 | 0x8. Each of the two child views gets a tab, hence the
    // count below.
    EXPECT_EQ(tabs->getOptions(), 0x9u);
    EXPECT_EQ(tabs->getTabCount(), 2);
    EXPECT_EQ(tabs->getValue(), controller.values["tabs"].get());
    auto* panes = cmCast<UMultiPane>(built[3]);
    EXPECT_EQ(panes->getOptions(), 0u);
    EXPECT_STREQ(panes->getName().text(), "Panes");
    EXPECT_EQ(panes->getValue(), controller.values["panes"].get());

    auto* frame = cmCast<UFrame>(built[4]);
    EXPECT_EQ(frame->getKind(), UFrame::kGroupFrame);
    EXPECT_STREQ(frame->getName().text(), "Group");
    UColor background;
    ASSERT_TRUE(UColor::fromString("#FF0001", background));
    // Blue is 1 in #FF0001, so this channel tells the node's color from pure red as well as from
    // black.
    EXPECT_EQ(frame->getOwnBackground().getColor().getBlue(), background.getBlue());
    EXPECT_STREQ(cmCast<UExpandView>(built[5])->getIdentifier().text(), "more-1");
}

TEST_F(ControlBranchTest, AlternativesInALoopBindTheValueOfTheirExpandedName)
{
    startuptables::runInitializer("UContainerClasses");
    ASSERT_NE(build("<for variable=\"$i\" range=\"1,2\" offset=\"0,20\">"
                    "<alternative name=\"v_$i\" size=\"0,0,40,10\"><view size=\"0,0,40,10\"/></alternative>"
                    "</for>"),
              nullptr);
    std::vector<UView*> built = children();
    ASSERT_EQ(built.size(), 2u);
    for (size_t index = 0; index < built.size(); ++index)
    {
        auto* alternate = cmCast<UAlternateView>(built[index]);
        ASSERT_NE(alternate, nullptr) << index;
        // The loop variable runs from 1 to 2 while index starts at 0, so the first view belongs to
        // "v_1" and the second to "v_2".
        const std::string name = "v_" + std::to_string(index + 1);
        EXPECT_EQ(alternate->getValue(), controller.values[name].get()) << name;
    }
    // Uses count because the index operator would itself insert the entry whose absence is being
    // checked.
    EXPECT_EQ(controller.values.count("v_$i"), 0u) << "never asked for under the raw name";
}

TEST_F(ControlBranchTest, ExtensibleViewInstantiatesItsBaseTemplate)
{
    // Loads its own description, as the base template "part" has to stand beside "t". As in
    // buildWithBitmaps, the tree goes before its wizard.
    root = nullptr;
    wizard = std::make_unique<UIWizard>();
    wizard->loadDescriptionText("<skin><templates>"
                                "<template name=\"part\" size=\"0,0,40,10\"><view size=\"0,0,40,10\"/></template>"
                                "<template name=\"t\" size=\"0,0,400,300\">"
                                "<extensible name=\"grow\" style=\"bottom|separator\" base=\"part\" extension=\"part\" "
                                "size=\"0,0,40,40\"/></template></templates></skin>");
    root = CmRef<UView>::adopt(wizard->createViewByName("t", &controller, nullptr));
    ASSERT_NE(root, nullptr);
    auto* view = cmCast<UExtensibleView>(root->getFirstChild());
    ASSERT_NE(view, nullptr);
    // Only a lower bound, which leaves room for children other than the base instance; the style
    // also names a separator.
    EXPECT_GE(view->getChildCount(), 1) << "the base instance";
}

TEST_F(ControlBranchTest, ScrollDisplayTakesTheBuildersValueAndItsTitle)
{
    ASSERT_NE(build("<font name=\"ticker\" size=\"17\" style=\"bold\">"
                    "<scrolldisplay name=\"news\" title=\"News\" rate=\"0\" size=\"0,0,100,20\"/></font>"),
              nullptr);
    // The font element adds no view of its own, so the display is a direct child of the root.
    auto* display = cmCast<UScrollDisplay>(root->getFirstChild());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getValue(), controller.values["news"].get());
    // A rate of 0 must arrive as given and not be taken for a missing attribute.
    EXPECT_EQ(display->getInterval(), 0);
    EXPECT_STREQ(display->getName().text(), "News");
}
