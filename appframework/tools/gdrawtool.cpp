/*
 * Makes a direct manipulator without flags for each press, so its points are neither snapped nor
 * axis-locked but stay within the visible part of the view.
 */
#include "appframework/tools/gdrawtool.h"

#include "appframework/tools/gcrosshaircursormaniphook.h"
#include "appframework/tools/gdirectmanipulator.h"
#include "base/text/ulanguageinfo.h"
#include "gui/preferences/crosshairsettings.h"

CM_DEFINE_CLASS(GDrawTool, GTool)

namespace
{
UTranslatableText displayName{"Draw"};
}

GDrawTool::GDrawTool(UView* view) : GTool(view)
{
    flags = kCrossHair;
}

const char* GDrawTool::getDisplayName()
{
    return getTranslatedText(displayName);
}

GManipulator* GDrawTool::createManipulator(UView* target, const FTypes::Point& point)
{
    auto* manipulator = new GDirectManipulator(target, point, 0);
    // Asked at every press, so a changed setting applies from the next gesture; the manipulator
    // owns the hook.
    if (CrossHairSettings::isEnabled())
        manipulator->addHook(new GCrossHairCursorManipHook);
    return manipulator;
}
