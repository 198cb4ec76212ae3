// Frames: the client area of each kind and title, whose background shows,
// the surface that takes mouse presses, what each kind draws, and resizing
// to a client size.

#include <gtest/gtest.h>

#include <string>

#include "base/object/cmref.h"
#include "gui/controls/uframe.h"
#include "gui/schemes/uscheme.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

// Gives "left,top,right,bottom", so an expected rectangle can stand in a table as text and a
// mismatch prints readably.
std::string describe(const FTypes::Rect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A current scheme for the test's life.
class FrameTest : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the scheme exists by now; the destructor's body
    // likewise runs before the members go.
    FrameTest() { UScheme::setCurrentScheme(scheme.get()); }
    ~FrameTest() override { UScheme::setCurrentScheme(nullptr); }

    // Declared before the scheme, so it is built first and destroyed last.
    texttest::FixedMeasurer measurer;  // text 16 high
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
};

TEST_F(FrameTest, ClientAreaFollowsKindAndTitle)
{
    struct Case
    {
        int32_t kind;
        const char* title;
        const char* client;
    };
    // The frames are 100 x 60. A plain inset of 2 gives 2,2,98,58, which the unlisted kind 25 gets
    // as well; the solid and outlined rectangles have no inset. Only the group and dialog frames
    // make room for a title.
    const Case cases[] = {
        {UFrame::kGroupFrame, "Tone", "2,20,98,58"},  // below the title: 16 + 4
        {UFrame::kGroupFrame, "", "2,2,98,58"},         {UFrame::kDialogFrame, "Tone", "2,20,98,58"},
        {UFrame::kWorkArea, "Tone", "2,2,98,58"},       {UFrame::kSolidRect, "Tone", "0,0,100,60"},
        {UFrame::kFrameRect, nullptr, "0,0,100,60"},    {UFrame::kInvisible, nullptr, "2,2,98,58"},
        {UFrame::kMouseDownTrue, nullptr, "2,2,98,58"}, {25, "Tone", "2,2,98,58"},
    };
    for (const Case& test : cases)
    {
        CmRef<UFrame> frame = CmRef<UFrame>::adopt(new UFrame(URect(10, 10, 110, 70), test.kind, test.title));
        // The frame sits at (10, 10), yet the expected areas start at 0 or 2: getSize() answers in
        // the frame's own coordinates.
        EXPECT_EQ(describe(frame->getSize()), test.client) << test.kind << " " << (test.title ? test.title : "null");
    }

    // A title given later moves the client area; a resize keeps the rule.
    CmRef<UFrame> group = CmRef<UFrame>::adopt(new UFrame(URect(0, 0, 100, 60), UFrame::kGroupFrame, nullptr));
    // The title alone moves the top from 2 to 20; no resize is needed to bring the client area up
    // to date.
    group->setName("Tone");
    EXPECT_EQ(describe(group->getSize()), "2,20,98,58");
    group->setRect(URect(0, 0, 120, 80), false);
    EXPECT_EQ(describe(group->getSize()), "2,20,118,78");

    // Resizing to a client size moves the right and bottom edges only.
    group->resizeToClient(URect(0, 0, 50, 30), false);
    // Width 2 + 50 + 2 = 54 and height 20 + 30 + 2 = 52, so the client area is again 50 x 30 below
    // the title.
    EXPECT_EQ(describe(group->getRect()), "0,0,54,52");
    EXPECT_EQ(describe(group->getSize()), "2,20,52,50");
}

TEST_F(FrameTest, BackgroundAndMousePressesByKind)
{
    CmRef<viewtest::RecordingRoot> root = CmRef<viewtest::RecordingRoot>::adopt(new viewtest::RecordingRoot);
    UFrame* styled = new UFrame(URect(0, 0, 50, 50), UFrame::kGroupFrame, "x");
    UFrame* solid = new UFrame(URect(0, 0, 50, 50), UFrame::kSolidRect, nullptr);
    UFrame* surface = new UFrame(URect(0, 0, 50, 50), UFrame::kMouseDownTrue, nullptr);
    root->addChild(styled);
    root->addChild(solid);
    root->addChild(surface);

    // A group frame shows its parent's background, a solid one its own. The work area below has no
    // parent and falls back on its own brush.
    EXPECT_EQ(styled->getBackground(), root->getBackground());
    EXPECT_EQ(solid->getBackground(), &solid->getOwnBackground());
    CmRef<UFrame> alone = CmRef<UFrame>::adopt(new UFrame(URect(0, 0, 50, 50), UFrame::kWorkArea, nullptr));
    EXPECT_EQ(alone->getBackground(), &alone->getOwnBackground());
    // No colour was given, so the brush must have come from the scheme the fixture made current.
    EXPECT_TRUE(solid->getOwnBackground().getColor().equals(scheme->getBrush(UFrame::kDefaultBrush)->getColor()));

    EXPECT_TRUE(surface->onMouseDown(FTypes::Point(5, 5)));
    EXPECT_FALSE(solid->onMouseDown(FTypes::Point(5, 5)));
}

TEST_F(FrameTest, DrawsItsKindOverTheWholeFrame)
{
    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    CmRef<viewtest::RecordingRoot> root = CmRef<viewtest::RecordingRoot>::adopt(new viewtest::RecordingRoot);
    root->setDrawDevice(device.get());
    struct Case
    {
        int32_t kind;
        const char* call;  // the call that must draw over (10, 20, 110, 80), or null for none
    };
    const Case cases[] = {
        {UFrame::kSolidRect, "fillRect"},
        {UFrame::kFrameRect, "frameRect"},
        {UFrame::kInvisible, nullptr},
        {UFrame::kMouseDownTrue, nullptr},
        {30, nullptr},
    };
    for (const Case& test : cases)
    {
        UFrame* frame = new UFrame(URect(10, 20, 110, 80), test.kind, nullptr);
        // An unusual colour, so that the pen check further down can tell the outline is drawn in
        // the background's colour.
        frame->setBackground(UBrush::UBrushFromColor(UColor::UColorFromRGB24(0x3366CC)));
        root->addChild(frame);
        // Drops what adding the frame may have recorded; the count below covers the one draw()
        // call.
        device->clearCalls();
        frame->draw(URect(0, 0, 200, 200));
        int32_t drawn = 0;
        for (const RecordingDrawDevice::Call& call : device->getCalls())
        {
            // Other recorded calls, such as a change of pen, are passed over.
            if (call.name == "fillRect" || call.name == "frameRect" || call.name == "drawText")
            {
                ++drawn;
                // For a kind that draws nothing the expected name is "", which matches none of the
                // three names, so a stray draw fails here and in the count.
                EXPECT_EQ(call.name, test.call ? test.call : "") << test.kind;
                EXPECT_EQ(call.arguments, (std::vector<int32_t>{10, 20, 110, 80})) << test.kind;
            }
        }
        EXPECT_EQ(drawn, test.call ? 1 : 0) << test.kind;
        if (test.kind == UFrame::kFrameRect)
        {
            EXPECT_EQ(device->getPen().getColor().getRGB24(), 0x3366CCu);
        }
        // Removing the frame hands its reference back, so the test releases it; the next round
        // then starts with an empty root.
        root->removeChild(frame);
        frame->release();
    }
}

}  // namespace
