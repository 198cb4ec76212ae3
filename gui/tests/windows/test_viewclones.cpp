// Copies of windows and views: a clone is an object of the same class with
// the original's settings (frame, name, style) and none of its links (native
// window, child views, pending timer), and it lives and dies on its own.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/colors/ucolorselectordialog.h"
#include "gui/combobox/ucombobox.h"
#include "gui/controls/hoverpad/uhoverpad.h"
#include "gui/dialogs/uaboutdialog.h"
#include "gui/dialogs/udialog.h"
#include "gui/filedialogs/uaddedwindow.h"
#include "gui/overlays/upopupwindow.h"
#include "gui/plugviews/uhostview.h"
#include "gui/shell/ucontroller.h"
#include "gui/texteditor/utexteditorpanel.h"
#include "gui/texteditor/utexteditorwindow.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/upanel.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/windows/platformscreens.h"

namespace
{

// Makes an object, gives it settings of its own, clones it and compares the two. The windows go
// through one table, where a maker for each class feeds the same checks; the controls are handled
// one by one, because what they share with their copy differs. A copy refers to the same value
// objects as its original but has its own parts, and the caller owns the reference that clone
// returns. The controller of the fixture has to exist while the windows do.
class ViewClones : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
    }
    void TearDown() override
    {
        UWindowHooks::get() = savedHooks;
        delete controller;
    }

    PlatformScreens::Scope screens;
    UWindowHooks savedHooks = UWindowHooks::get();
    UController* controller = nullptr;
};

}  // namespace

TEST_F(ViewClones, WindowsCopyTheirSettingsWithoutNativeWindowOrViews)
{
    const FTypes::Rect frame(120, 140, 420, 340);
    struct Case
    {
        const char* className;
        // A function and not a ready window, so that each window is made in its own round and
        // disposed of before the next one.
        std::function<UWindow*()> make;
    };
    const Case cases[] = {
        {"UDocWindow", [&] { return new UDocWindow(frame, UWindow::kCloseBox, "title"); }},
        {"UDialog", [&] { return new UDialog(frame, UWindow::kCloseBox, "title"); }},
        {"UPanel", [&] { return new UPanel(frame, UWindow::kCloseBox, "title"); }},
        {"UPopupWindow", [&] { return new UPopupWindow(frame, 0, "title"); }},
        {"UAddedWindow",
         [&]
         {
             // The adopted reference ends with the lambda, so the view lives on only as far as the
             // new window holds it.
             CmRef<UView> content = CmRef<UView>::adopt(new UView(frame));
             return new UAddedWindow(content.get());
         }},
        {"UAboutDialog", [&] { return new UAboutDialog(false, "title", nullptr, true); }},
        {"UColorSelectorDialog", [&] { return new UColorSelectorDialog(frame, nullptr); }},
        {"UTextEditorWindow", [&] { return new UTextEditorWindow(frame, "title", nullptr, 0, nullptr); }},
        {"UTextEditorPanel", [&] { return new UTextEditorPanel(frame, "title", nullptr, 0, nullptr); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        UWindow* original = c.make();
        // Set after construction, so the copy can have it only by taking it over from the
        // original; building a second window with the same arguments would not be enough.
        original->setHelpTopic("help");
        CmObject* copied = original->clone();
        ASSERT_NE(copied, nullptr);
        auto* copy = cmCast<UWindow>(copied);
        ASSERT_NE(copy, nullptr);
        // Catches a class that inherits clone from its base: the copy would then carry the base's
        // name and not the one in the table.
        EXPECT_STREQ(copy->getClassName(), c.className);
        EXPECT_NE(copy, original);
        EXPECT_TRUE(copy->getRect().equals(original->getRect()));
        // A name without text gives a null pointer, from which std::string must not be built. Both
        // sides turn it into an empty string, so two nameless windows compare equal.
        EXPECT_EQ(std::string(copy->getName().text() ? copy->getName().text() : ""),
                  std::string(original->getName().text() ? original->getName().text() : ""));
        EXPECT_EQ(copy->getStyle(), original->getStyle());
        EXPECT_STREQ(copy->getHelpTopic().text(), "help");
        EXPECT_EQ(copy->getNativeWindow(), nullptr);
        EXPECT_EQ(copy->getChildCount(), 0);
        EXPECT_FALSE(copy->isShown());
        // The copy has no native window and was never shown, so giving up its reference is enough.
        // The original goes through dispose.
        copy->release();
        original->dispose();
    }
}

TEST_F(ViewClones, ControlsCopyTheirSettingsAndValueWithoutPendingState)
{
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    CmRef<UHoverPad> pad = CmRef<UHoverPad>::adopt(new UHoverPad(FTypes::Rect(5, 5, 55, 25), value.get(), 0x3));
    pad->setName("pad");
    CmRef<UHoverPad> padCopy = CmRef<UHoverPad>::adopt(cmCast<UHoverPad>(pad->clone()));
    ASSERT_TRUE(padCopy);
    // The value is shared and not copied: pad and copy point at the same object, so a change
    // through one would reach the other.
    EXPECT_EQ(padCopy->getValue(), value.get());
    EXPECT_EQ(padCopy->getOptions(), 0x3u);
    EXPECT_STREQ(padCopy->getName().text(), "pad");
    EXPECT_FALSE(padCopy->hasPendingTimer());

    CmRef<UStringValue> text = CmRef<UStringValue>::adopt(new UStringValue("text"));
    CmRef<UIntValue> list = CmRef<UIntValue>::adopt(new UIntValue(0, 3));
    CmRef<UComboBox> box =
        CmRef<UComboBox>::adopt(new UComboBox(FTypes::Rect(0, 0, 120, 20), 0, text.get(), list.get(), "combo", 0));
    // Changed after construction, so the copy has to carry the present flags over.
    box->setFlags(0);
    CmRef<UComboBox> boxCopy = CmRef<UComboBox>::adopt(cmCast<UComboBox>(box->clone()));
    ASSERT_TRUE(boxCopy);
    EXPECT_EQ(boxCopy->getValue(), text.get());
    EXPECT_EQ(boxCopy->getListValue(), list.get());
    EXPECT_EQ(boxCopy->getFlags(), 0u);
    EXPECT_TRUE(boxCopy->getRect().equals(box->getRect()));
    EXPECT_EQ(boxCopy->getTextField(), nullptr) << "the text field stays with the original";
    // Unlike the text field, the button is there in the copy at once, and it has to be a separate
    // object. Sharing it would tie the two boxes together when one is destroyed.
    ASSERT_NE(boxCopy->getButton(), nullptr);
    EXPECT_NE(boxCopy->getButton(), box->getButton());

    CmRef<UHostView> host = CmRef<UHostView>::adopt(new UHostView);
    // The rectangle is set by hand because the host view is made without one, which gives the copy
    // something to take over.
    host->setRect(FTypes::Rect(1, 2, 30, 40), false);
    CmRef<UHostView> hostCopy = CmRef<UHostView>::adopt(cmCast<UHostView>(host->clone()));
    ASSERT_TRUE(hostCopy);
    EXPECT_TRUE(hostCopy->getRect().equals(host->getRect()));
    EXPECT_EQ(hostCopy->getClient(), nullptr);
}
