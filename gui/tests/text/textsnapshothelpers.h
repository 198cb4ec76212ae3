#pragma once
// The window of the text snapshot tests: the control window with the
// fixture fonts, real text measures and a scheme whose colours and fonts are
// filled, current and main while the test runs. drawWhole draws the
// whole window into its pixels.

#include <filesystem>
#include <string>

#include "base/object/cmref.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/schemes/uscheme.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/views/uscreen.h"
#include "platform/windows/platformwindow.h"

namespace texttest
{

class SnapshotWindow : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        controltest::ControlWindow::SetUp();
        startuptables::acquireMeasuringDevice();
        scheme->initColors();
        scheme->initFonts();
        savedCurrent = UScheme::setCurrentScheme(scheme.get());
        savedMain = UScheme::getMainScheme();
        UScheme::setMainScheme(scheme.get());
    }
    void TearDown() override
    {
        UScheme::setMainScheme(savedMain);
        UScheme::setCurrentScheme(savedCurrent);
        startuptables::releaseMeasuringDevice();
        controltest::ControlWindow::TearDown();
    }
    // The scheme's font of that index at a size, in a colour.
    UFont schemeFont(int32_t index, int32_t size, const UColor& color)
    {
        UFont font = *scheme->getFont(index);
        font.setSize(size);
        font.setColor(color);
        return font;
    }
    // Draws the whole window (or shown) into its pixels; false when it has
    // no native window to hold them.
    bool drawWhole(UWindow* shown = nullptr)
    {
        UWindow* target = shown ? shown : window;
        UScreen* screen = new UScreen(target, nullptr);
        target->draw(FTypes::Rect(0, 0, target->getWidth(), target->getHeight()));
        screen->release();
        return target->getNativeWindow() != nullptr;
    }

    FixtureFonts fonts;
    FixedLanguage language{ULanguageInfo::kEnglish};
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    UScheme* savedCurrent = nullptr;
    UScheme* savedMain = nullptr;
};

}  // namespace texttest
