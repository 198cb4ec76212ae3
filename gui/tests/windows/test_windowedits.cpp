// An edit open in a shown window under a platform controller and what ends
// it from the window's side: a click on another view or on the background,
// and a change of the native bounds.

#include <gtest/gtest.h>

#include <string>

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/controls/knobs/uknob.h"
#include "gui/keys/ukeycode.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/events/eventtesthelpers.h"
#include "gui/text/utextedit.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminputscript.h"
#include "platform/windows/platformwindow.h"

namespace
{

class WindowEditTest : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        ControlWindow::SetUp();
        field = new UTextEdit(FTypes::Rect(10, 10, 110, 30), UTextDisplay::kSizeDisplay, value.get(), "", 0);
        window->addChild(field);
    }
    // Opens the edit and types over the whole text.
    void typeIntoField(const char* text)
    {
        controller->setFocusView(field);
        ASSERT_TRUE(field->getCell().isEditing());
        ASSERT_EQ(controller->getCaptureView(), field);
        for (; *text; ++text)
            controller->routeKeyDown(UKeyCode(*text, 0, 0));
        ASSERT_EQ(committed(), "old") << "nothing is committed while typing";
    }
    std::string committed() const
    {
        FString text;
        value->toString(text);
        return text.text() ? text.text() : "";
    }

    CmRef<UStringValue> value = CmRef<UStringValue>::adopt(new UStringValue("old"));
    UTextEdit* field = nullptr;
};

}  // namespace

TEST_F(WindowEditTest, AClickBesideTheEditCommitsAndClosesItFirst)
{
    CmRef<UIntValue> level = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
    window->addChild(new UTextButton(FTypes::Rect(10, 60, 90, 82), 0, nullptr, "OK"));
    window->addChild(new UKnob(FTypes::Rect(150, 20, 210, 80), 0, level.get()));
    const struct
    {
        const char* name;
        FTypes::Point where;
    } cases[] = {
        {"a button", {40, 70}},
        {"a knob", {180, 50}},
        {"the background", {250, 150}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        value->fromString("old");
        typeIntoField("new");
        PlatformInputScript::push({at(window, 0, 1, c.where.x, c.where.y), at(window, 10, 0, c.where.x, c.where.y)});
        press();
        // The press as the window system delivers it: a primary click.
        PlatformEvent down = eventtest::eventAt("mous", 1, window, c.where.x, c.where.y);
        down.setTarget(&window->getNativeWindow()->getEventTarget());
        PlatformEventLoop::dispatchEvent(down);
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
        EXPECT_FALSE(field->getCell().isEditing());
        EXPECT_EQ(committed(), "new");
        EXPECT_EQ(controller->getCaptureView(), nullptr);
    }
}

TEST_F(WindowEditTest, NewNativeBoundsCommitAndCloseTheEdit)
{
    typeIntoField("sized");
    PlatformRect bounds = window->getNativeWindow()->getContentBounds();
    bounds.right = int16_t(bounds.right + 40);
    window->getNativeWindow()->setBounds(bounds);
    EXPECT_EQ(window->getWidth(), 340);
    EXPECT_FALSE(field->getCell().isEditing());
    EXPECT_EQ(committed(), "sized");
    EXPECT_EQ(controller->getCaptureView(), nullptr);
}

namespace
{

class FocusRecorder : public UView
{
public:
    explicit FocusRecorder(const FTypes::Rect& frame) : UView(frame, "") { setWantsFocus(true); }
    void onLostFocus() override { ++lost; }
    int32_t lost = 0;
};

}  // namespace

TEST_F(WindowEditTest, ClosingTheWindowThatHoldsTheInputPutsTheFocusAside)
{
    // The capture view keeps the input through the window's detaching (a
    // plain view lets go of nothing): the focus view is told it lost the
    // focus, whether the capture lies in the closing window or not.
    const struct
    {
        const char* name;
        bool captureInWindow;
        int32_t lost;
    } cases[] = {
        {"capture in the closing window", true, 1},
        {"capture elsewhere", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* closing = new controltest::LoggingWindow(FTypes::Rect(120, 120, 320, 260));
        closing->show();
        auto* focus = new FocusRecorder(FTypes::Rect(10, 10, 60, 30));
        closing->addChild(focus);
        CmRef<FocusRecorder> keep = CmRef<FocusRecorder>::retain(focus);
        auto* holder = new UView(FTypes::Rect(10, 40, 60, 60), "");
        (c.captureInWindow ? static_cast<UView*>(closing) : static_cast<UView*>(window))->addChild(holder);
        controller->setFocusView(focus);
        controller->setCaptureView(holder);
        focus->lost = 0;
        closing->dispose();
        EXPECT_EQ(focus->lost, c.lost);
        EXPECT_NE(controller->getFocusView(), focus);
        controller->setCaptureView(nullptr);
    }
}
