/*
 * Checks schemes that answer from another scheme rather than from their own tables, and one that
 * redirects indexes within itself. The fixture prepares a parent whose window and dialog
 * backgrounds differ, so the colour read through a delegating scheme tells which parent entry it
 * came from. Pens, brushes and fonts are compared as pointers, which shows that the parent's own
 * objects are handed out and not equal copies. The other cases cover a null delegate, where a
 * scheme answers from its own values, and clones, which keep what the source was set to.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/schemes/udelegatingscheme.h"
#include "gui/schemes/udialogscheme.h"
#include "gui/schemes/usystemscheme.h"
#include "gui/tests/schemes/schemetesthelpers.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

// Neither colour is 0xDEDEDE, the default of both backgrounds, so an answer from a scheme's own
// defaults cannot pass for the parent's.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGrey = 0x808080;

}  // namespace

class DelegatingSchemeTest : public SchemeTest
{
protected:
    // The SchemeTest base is constructed before parent, so its setup is in place when
    // initialised() runs.
    DelegatingSchemeTest() : parent(initialised())
    {
        parent->setColor(UScheme::kWindowBack, UColor::UColorFromRGB24(kRed));
        parent->setColor(UScheme::kDialogBack, UColor::UColorFromRGB24(kGrey));
    }

    CmRef<UScheme> parent;
};

TEST_F(DelegatingSchemeTest, DialogSchemeAnswersDialogBackAndTabFont)
{
    CmRef<UDialogScheme> dialog = CmRef<UDialogScheme>::adopt(new UDialogScheme(parent.get()));
    // The dialog scheme redirects this index to kDialogBack, so grey comes back although the
    // parent's window background is red.
    EXPECT_EQ(dialog->getColor(UScheme::kWindowBack).getRGB24(), kGrey);
    EXPECT_EQ(dialog->getBrush(UScheme::kWindowBack), parent->getBrush(UScheme::kDialogBack));
    EXPECT_EQ(dialog->getPen(UScheme::kWindowBack), parent->getPen(UScheme::kDialogBack));
    EXPECT_EQ(dialog->getColor(UScheme::kDialogBack).getRGB24(), kGrey);
    // Apart from the redirected index, each one must pass through unchanged, down to the same
    // brush and pen objects.
    for (int32_t index = 0; index < UScheme::kColorCount; ++index)
        if (index != UScheme::kWindowBack)
        {
            EXPECT_EQ(dialog->getBrush(index), parent->getBrush(index)) << index;
            EXPECT_EQ(dialog->getPen(index), parent->getPen(index)) << index;
        }
    EXPECT_EQ(dialog->getFont(UScheme::kFontLabel), parent->getFont(UScheme::kFontTab));
    EXPECT_EQ(dialog->getFont(UScheme::kFontTab), parent->getFont(UScheme::kFontTab));
    EXPECT_EQ(dialog->getFont(0), parent->getFont(0));
    EXPECT_TRUE(dialog->isKindOf("UDelegatingScheme"));
    EXPECT_TRUE(dialog->isKindOf("UScheme"));
}

TEST_F(DelegatingSchemeTest, EveryQuestionReachesTheDelegate)
{
    CmRef<UDelegatingScheme> first = CmRef<UDelegatingScheme>::adopt(new UDelegatingScheme(parent.get()));
    CmRef<UDialogScheme> second = CmRef<UDialogScheme>::adopt(new UDialogScheme(parent.get()));

    // A write through one delegating scheme lands in the parent, so the second scheme, which
    // shares that parent, reads 13 as well.
    first->setMetric(UScheme::kMetricMargin, 13);
    EXPECT_EQ(parent->getMetric(UScheme::kMetricMargin), 13);
    EXPECT_EQ(second->getMetric(UScheme::kMetricMargin), 13);

    parent->setSkinColor("kbUsedKey1", UColor::UColorFromRGB24(0x010203));
    UColor found;
    EXPECT_TRUE(second->findSkinColor("kbUsedKey1", found));
    EXPECT_EQ(found.getRGB24(), 0x010203u);

    // Element drawing uses the delegate's colours: a progress bar below 0
    // fills with the delegate's window background.
    RecordingDrawDevice device;
    first->drawProgressBar(device, URect(0, 0, 10, 10), -1, nullptr, UBrush(), UFont());
    // The assertion ends the test on a wrong count, because the next line indexes the first
    // recorded call.
    ASSERT_EQ(device.callsNamed("setBrush").size(), 1u);
    EXPECT_EQ(uint32_t(device.callsNamed("setBrush")[0].arguments[1]), kRed);

    // The theme loads answer false and leave the delegate alone.
    EXPECT_FALSE(first->loadThemeColors());
    EXPECT_FALSE(second->loadThemeFonts());
    EXPECT_EQ(parent->getColor(UScheme::kWindowBack).getRGB24(), kRed);

    // A clone shares the delegate.
    CmRef<UDelegatingScheme> copy = CmRef<UDelegatingScheme>::adopt(cmCast<UDelegatingScheme>(first->clone()));
    ASSERT_TRUE(copy);
    // This has to come before parent.reset(), after which parent.get() no longer gives the
    // delegate.
    EXPECT_EQ(copy->getDelegate(), parent.get());
    parent.reset();
    EXPECT_EQ(copy->getColor(UScheme::kWindowBack).getRGB24(), kRed);  // still alive through the copies
}

TEST_F(SchemeTest, DelegatingSchemesWithoutDelegateAnswerTheirOwnDefaults)
{
    CmRef<UDelegatingScheme> lone = CmRef<UDelegatingScheme>::adopt(new UDelegatingScheme(nullptr));
    CmRef<UDialogScheme> dialog = CmRef<UDialogScheme>::adopt(new UDialogScheme(nullptr));
    UScheme plain;
    // The casts give both pointers one type, which the braced list needs for its elements.
    for (UScheme* scheme : {static_cast<UScheme*>(lone.get()), static_cast<UScheme*>(dialog.get())})
    {
        EXPECT_TRUE(scheme->getColor(UScheme::kWindowBack).equals(plain.getColor(UScheme::kWindowBack)));
        EXPECT_NE(scheme->getBrush(3), nullptr);
        EXPECT_NE(scheme->getFont(1), nullptr);
        // The second pass expects 8 again, so the 5 stored through the first scheme must have
        // stayed in that scheme.
        EXPECT_EQ(scheme->getMetric(UScheme::kMetricMargin), 8);
        scheme->setMetric(UScheme::kMetricMargin, 5);
        EXPECT_EQ(scheme->getMetric(UScheme::kMetricMargin), 5);
        UColor out;
        EXPECT_FALSE(scheme->findSkinColor("x", out));
        EXPECT_EQ(scheme->createControl(0, URect(), 0, nullptr, nullptr), nullptr);
        RecordingDrawDevice device;
        EXPECT_EQ(scheme->drawElement(device, URect(0, 0, 10, 10), -1, nullptr), 1);
        UPoint size;
        USchemeMenuItem separator;
        separator.title = "~-~";
        scheme->measureMenuItem(separator, size);
        EXPECT_EQ(size.x, 1);
    }
}

TEST_F(SchemeTest, SystemSchemeMapsFrameBottomAndDataFonts)
{
    CmRef<USystemScheme> scheme = initialised<USystemScheme>();
    scheme->setColor(UScheme::kFrameBottom, UColor::UColorFromRGB24(0x111111));
    scheme->setColor(UScheme::kWindowBack, UColor::UColorFromRGB24(0x222222));

    EXPECT_FALSE(scheme->getWindowBackForFrameBottom());
    EXPECT_EQ(scheme->getColor(UScheme::kFrameBottom).getRGB24(), 0x111111u);
    EXPECT_EQ(scheme->mapIndex(UScheme::kFrameBottom), UScheme::kFrameBottom);
    // From here on colour, pen, brush and mapIndex() must all follow the redirect together, or
    // frames would mix 0x111111 with 0x222222.
    scheme->setWindowBackForFrameBottom(true);
    EXPECT_EQ(scheme->getColor(UScheme::kFrameBottom).getRGB24(), 0x222222u);
    EXPECT_EQ(scheme->getPen(UScheme::kFrameBottom)->getColor().getRGB24(), 0x222222u);
    EXPECT_EQ(scheme->getBrush(UScheme::kFrameBottom), scheme->getBrush(UScheme::kWindowBack));
    EXPECT_EQ(scheme->mapIndex(UScheme::kFrameBottom), UScheme::kWindowBack);
    EXPECT_EQ(scheme->mapIndex(3), 3);

    EXPECT_EQ(scheme->getFont(UScheme::kFontData), scheme->getFont(0));
    EXPECT_EQ(scheme->getFont(UScheme::kFontSmallData), scheme->getFont(0));
    // Guards against a mapping that sends every font index to font 0, which would satisfy the two
    // checks above.
    EXPECT_NE(scheme->getFont(1), scheme->getFont(0));

    CmRef<USystemScheme> copy = CmRef<USystemScheme>::adopt(cmCast<USystemScheme>(scheme->clone()));
    ASSERT_TRUE(copy);
    // The redirect switch is part of the cloned state; without it the copy would answer 0x111111
    // below.
    EXPECT_TRUE(copy->getWindowBackForFrameBottom());
    EXPECT_EQ(copy->getColor(UScheme::kFrameBottom).getRGB24(), 0x222222u);
}
