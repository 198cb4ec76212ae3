// The windows browser listing three open windows as a tree, drawn whole.

#include <gtest/gtest.h>

#include "appframework/windowsbrowser/gwindowsbrowserwindow.h"
#include "gui/tests/customviews/customviewtesthelpers.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/text/textsnapshothelpers.h"
#include "gui/windows/udocwindow.h"

namespace
{

class WindowsBrowserSnapshot : public texttest::SnapshotWindow
{
protected:
    // The closed windows leave their places in the pool.
    customviewtest::ScopedDefaults savedDefaults;
};

TEST_F(WindowsBrowserSnapshot, ThreeWindowsAsATree)
{
    // Fixed metrics keep the drawing the same whatever values the scheme held before.
    scheme->setMetric(0, 10);
    scheme->setMetric(1, 20);
    scheme->setMetric(2, 80);
    // The creator is set for the whole program, so the old one is kept here and put back at the
    // end.
    const auto savedButtons = UScheme::setControlCreator(0, &dialogtest::makeTextButton);
    window->setName("Session");
    auto* mixer = new UDocWindow(FTypes::Rect(40, 60, 240, 160), UWindow::kSizable, "Mixer");
    mixer->show();
    auto* strip = new UDocWindow(FTypes::Rect(60, 80, 260, 180), UWindow::kSizable, "Channel Strip");
    strip->show();
    // The strip hangs below the mixer, which gives the tree a nested level.
    mixer->addChildWindow(strip);
    auto* browser = new GWindowsBrowserWindow;
    // An expectation rather than an assertion, so the closing and restoring below still run when
    // the drawing differs.
    EXPECT_TRUE(drawWhole(browser));
    browser->close();
    strip->close();
    mixer->close();
    UScheme::setControlCreator(0, savedButtons);
}

}  // namespace
