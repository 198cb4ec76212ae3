// The key-zone page's navigation values: scroll set-up, range changes and
// the conversions between a visible area and the four values.

#include <gtest/gtest.h>

#include <vector>

#include "base/object/cmref.h"
#include "editor/pages/vsnavigation.h"
#include "gui/values/numbers/uscrollvalue.h"

namespace
{

// Records each notice it gets.
class Observer : public CmObject
{
public:
    // Keeps the notices in arrival order, so a test can check how many came as well as who sent
    // them.
    void update(CmObject* subject, int32_t message) override { notices.push_back({subject, message}); }
    struct Notice
    {
        CmObject* subject;
        int32_t message;
    };
    std::vector<Notice> notices;
};

// The four numbers of one scroll value, gathered so that a single comparison covers them all. The
// defaulted operator compares member by member.
struct Scroll
{
    int32_t maximum, viewSize, lineStep, pageStep;
    bool operator==(const Scroll&) const = default;
};

// Reads the live value at the moment of the call; a later change to the navigation needs a new
// call.
Scroll scrollOf(const VsNavigation& navigation, int32_t tag)
{
    UScrollValue* value = navigation.getScrollValue(tag);
    return {value->getMax(), value->getViewSize(), value->getLineStep(), value->getPageStep()};
}

// Lets a failed comparison print the four numbers, for example 375/125/12/62, in the order of the
// fields.
std::ostream& operator<<(std::ostream& out, const Scroll& s)
{
    return out << s.maximum << "/" << s.viewSize << "/" << s.lineStep << "/" << s.pageStep;
}

TEST(Navigation, ScrollSetUpInRangeUnits)
{
    CmRef<VsNavigation> navigation = CmRef<VsNavigation>::adopt(new VsNavigation());
    EXPECT_EQ(scrollOf(*navigation, VsNavigation::kHorizontalScroll), (Scroll{250, 250, 25, 125}));
    // With the range of 500, a fraction of 0.25 gives a view of 125, a maximum of 500 - 125 = 375,
    // a line step of a tenth (12) and a page step of half (62), all cut to whole numbers. Both
    // steps stay at 1 or more, even for an empty view. At 0.001 the view of 0.5 is cut to 0 and
    // the maximum of 499.5 to 499, so the two need not add up to the range.
    const struct
    {
        double fraction;
        Scroll expected;
    } cases[] = {
        {0.0, {500, 0, 1, 1}},
        {1.0, {0, 500, 50, 250}},
        {0.001, {499, 0, 1, 1}},
        {0.25, {375, 125, 12, 62}},
    };
    for (const auto& c : cases)
    {
        navigation->setHorizontalScroll(c.fraction);
        EXPECT_EQ(scrollOf(*navigation, VsNavigation::kHorizontalScroll), c.expected) << c.fraction;
    }
    navigation->setVerticalScroll(0.75);
    EXPECT_EQ(scrollOf(*navigation, VsNavigation::kVerticalScroll), (Scroll{125, 375, 37, 187}));
}

TEST(Navigation, ARangeChangeKeepsTheVisibleFractions)
{
    CmRef<VsNavigation> navigation = CmRef<VsNavigation>::adopt(new VsNavigation());
    navigation->setHorizontalScroll(0.25);
    navigation->setVerticalScroll(0.5);
    Observer observer;
    navigation->getScrollValue(VsNavigation::kHorizontalScroll)->setSyncNotify(true);
    navigation->getScrollValue(VsNavigation::kHorizontalScroll)->addDependent(&observer);
    // The observer hangs on both the scroll value and the navigation, so the empty list below
    // shows that neither of them spoke.
    navigation->addDependent(&observer);

    navigation->setScrollRange(500);
    EXPECT_TRUE(observer.notices.empty()) << "the current range changes nothing";
    EXPECT_EQ(scrollOf(*navigation, VsNavigation::kHorizontalScroll), (Scroll{375, 125, 12, 62}));

    navigation->setScrollRange(1000);
    EXPECT_FALSE(observer.notices.empty()) << "the new page size is announced";
    EXPECT_EQ(navigation->getScrollRange(), 1000);
    // The fraction survives and the units scale: 125 of 500 becomes 250 of 1000, and the steps
    // follow the new view size.
    EXPECT_EQ(scrollOf(*navigation, VsNavigation::kHorizontalScroll), (Scroll{750, 250, 25, 125}));
    EXPECT_EQ(scrollOf(*navigation, VsNavigation::kVerticalScroll), (Scroll{500, 500, 50, 250}));

    // A range of 0 would divide the next change by zero.
    navigation->setScrollRange(0);
    EXPECT_EQ(navigation->getScrollRange(), 1000);
    // The observer is declared after the navigation and so is destroyed first. Both links are cut
    // here, before its address goes stale.
    navigation->getScrollValue(VsNavigation::kHorizontalScroll)->removeDependent(&observer);
    navigation->removeDependent(&observer);
}

TEST(Navigation, VisibleAreaConversions)
{
    CmRef<VsNavigation> navigation = CmRef<VsNavigation>::adopt(new VsNavigation());
    Observer listener;
    Observer dependent;
    navigation->listener = &listener;
    navigation->addDependent(&dependent);
    // With this scale and offset, a vertical position of 0.55 stands for 0.1 + 0.9 * 0.5, the
    // middle of the scroll travel.
    navigation->scaleY = 0.9;
    navigation->offsetY = 0.1;

    navigation->updateFromView({0.5, 0.55, 0.25, 0.75}, true);
    ASSERT_EQ(listener.notices.size(), 1u);
    EXPECT_EQ(listener.notices[0].subject, navigation.get());
    EXPECT_EQ(listener.notices[0].message, VsNavigation::kAreaChanged);
    EXPECT_EQ(dependent.notices.size(), 1u);
    VsNavigation::Area area;
    navigation->getVisibleArea(area);
    // Positions pass through whole-number scroll values and come back rounded to a step, hence the
    // tolerance. The zooms must return exactly.
    EXPECT_NEAR(area.positionX, 0.5, 0.005);
    EXPECT_NEAR(area.positionY, 0.55, 0.005);
    EXPECT_DOUBLE_EQ(area.zoomX, 0.25);
    EXPECT_DOUBLE_EQ(area.zoomY, 0.75);
    // The level is the zoom divided by the unit of 0.5 and rounded, halves upwards: 0.25 gives 0.5
    // and so 1, 0.75 gives 1.5 and so 2.
    EXPECT_EQ(navigation->getHorizontalZoomSteps(), 1);
    EXPECT_EQ(navigation->getVerticalZoomSteps(), 2);

    // Without notify only the dependents hear; a scale of 0 leaves its
    // scroll value alone while the zooms still follow.
    navigation->scaleX = 0.0;
    const int32_t before = navigation->getScrollValue(VsNavigation::kHorizontalScroll)->getValue();
    // The requested 0.9 is far from the 0.5 set before, so an unchanged scroll value can only mean
    // that the horizontal position was skipped.
    navigation->updateFromView({0.9, 0.55, 0.5, 0.5}, false);
    EXPECT_EQ(listener.notices.size(), 1u);
    EXPECT_EQ(dependent.notices.size(), 2u);
    EXPECT_EQ(navigation->getScrollValue(VsNavigation::kHorizontalScroll)->getValue(), before);
    navigation->getVisibleArea(area);
    EXPECT_DOUBLE_EQ(area.zoomX, 0.5);
    EXPECT_DOUBLE_EQ(area.zoomY, 0.5);

    // Offsets that push the area off the map are held to 0..1.
    const struct
    {
        // From a scroll position near 0.5, an offset of 0.8 gives about 1.3, held to 1, and -2.0
        // gives about -1.5, held to 0. The last case stays inside the map; its negative expected
        // value means that only the bounds are checked.
        double scale, offset, expected;
    } clamps[] = {{1.0, 0.8, 1.0}, {1.0, -2.0, 0.0}, {0.5, 0.25, -1.0}};
    for (const auto& c : clamps)
    {
        navigation->scaleX = c.scale;
        navigation->offsetX = c.offset;
        navigation->scaleY = c.scale;
        navigation->offsetY = c.offset;
        navigation->getVisibleArea(area);
        EXPECT_GE(area.positionX, 0.0);
        EXPECT_LE(area.positionX, 1.0);
        EXPECT_GE(area.positionY, 0.0);
        EXPECT_LE(area.positionY, 1.0);
        if (c.expected >= 0.0)
        {
            EXPECT_EQ(area.positionX, c.expected);
        }
    }
    // A unit of 0 cannot divide the zoom, so the level is reported as 0.
    navigation->zoomUnitX = 0.0;
    EXPECT_EQ(navigation->getHorizontalZoomSteps(), 0);
    navigation->removeDependent(&dependent);
}

TEST(Navigation, ZoomButtonsStepTheZoomWhilePressed)
{
    CmRef<VsNavigation> navigation = CmRef<VsNavigation>::adopt(new VsNavigation());
    Observer listener;
    navigation->listener = &listener;
    UValueContainer& values = navigation->getValues();
    // One press moves the zoom by 0.5 and stops at 0 or 1: 0.25 goes up to 0.75, while 1.0 stays
    // at 1.0. The rows with a press of 0 are releases.
    const struct
    {
        const char* button;
        const char* zoom;
        float before;
        int32_t press;
        float after;
    } cases[] = {
        {"zoomInX", "xZ", 0.5f, 1, 1.0f},  {"zoomInX", "xZ", 1.0f, 1, 1.0f},   {"zoomOutX", "xZ", 0.5f, 1, 0.0f},
        {"zoomOutX", "xZ", 0.0f, 1, 0.0f}, {"zoomInY", "yZ", 0.25f, 1, 0.75f}, {"zoomOutY", "yZ", 1.0f, 1, 0.5f},
        {"zoomInX", "xZ", 0.5f, 0, 0.5f},  {"zoomOutY", "yZ", 0.5f, 0, 0.5f},
    };
    for (const auto& c : cases)
    {
        values.getValue(c.zoom)->setNormalized(c.before);
        // Drops whatever setting the start zoom may have reported, so the count below belongs to
        // the button alone. A press at the limit still counts as one notice, although the zoom
        // does not move.
        listener.notices.clear();
        values.getValue(c.button)->setValueAndNotify(c.press);
        EXPECT_FLOAT_EQ(values.getValue(c.zoom)->getNormalized(), c.after) << c.button << " at " << c.before;
        // A pressed button sets its zoom with notification, which tells the
        // listener as any zoom change does; a released one does nothing.
        EXPECT_EQ(listener.notices.size(), c.press ? 1u : 0u) << c.button;
    }
    EXPECT_EQ(values.getValue("zoomInX")->getTag(), VsNavigation::kZoomInX);
    EXPECT_EQ(values.getValue("zoomOutY")->getTag(), VsNavigation::kZoomOutY);
}

TEST(Navigation, ScrollAndZoomChangesTellListenerAndDependents)
{
    CmRef<VsNavigation> navigation = CmRef<VsNavigation>::adopt(new VsNavigation());
    Observer listener;
    Observer dependent;
    navigation->listener = &listener;
    navigation->addDependent(&dependent);
    for (const char* name : {"nX", "nY", "xZ", "yZ"})
        navigation->getValues().getValue(name)->setValueAndNotify(0);
    ASSERT_EQ(listener.notices.size(), 4u);
    // The subject is the navigation, not the value that changed, so a listener has to ask the
    // navigation for the new area.
    for (const Observer::Notice& notice : listener.notices)
    {
        EXPECT_EQ(notice.subject, navigation.get());
        EXPECT_EQ(notice.message, VsNavigation::kAreaChanged);
    }
    EXPECT_EQ(dependent.notices.size(), 4u);
    navigation->removeDependent(&dependent);

    // Zoom levels with the default unit of 0.5.
    const struct
    {
        float zoom;
        int32_t level;
    } levels[] = {{0.0f, 0}, {0.24f, 0}, {0.25f, 1}, {0.74f, 1}, {0.75f, 2}, {1.0f, 2}};
    // Each pair of neighbours brackets a rounding edge: 0.24 / 0.5 = 0.48 falls to 0, while 0.25 /
    // 0.5 = 0.5 rises to 1.
    for (const auto& l : levels)
    {
        navigation->getValues().getValue("xZ")->setNormalized(l.zoom);
        EXPECT_EQ(navigation->getHorizontalZoomSteps(), l.level) << l.zoom;
    }
}

}  // namespace
