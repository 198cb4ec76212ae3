#pragma once
// What the custom view classes add to their settings objects. The settings
// sit below the custom views, their setup dialog and the floating item
// windows, which register these functions when they start; a test that
// installs its own restores the previous set.
//
// GUI thread only.

#include "base/geometry/ftypesrect.h"

class UCustomSettingsItem;
class UCustomViewSettings;
class UExtCustomViewSettings;

struct CustomViewHooks
{
    // Places the items' views into the settings' custom view; bounds comes
    // in empty and goes out as the union of the item frames. Without it no
    // item view is placed.
    void (*arrangeItems)(UCustomViewSettings& settings, FTypes::Rect& bounds) = nullptr;
    // Shows or hides one item of extended settings in place. Without it the
    // item's hidden bit changes and the view is rebuilt.
    void (*setItemVisible)(UExtCustomViewSettings& settings, UCustomSettingsItem* item, bool visible) = nullptr;
    // Closes the windows of the floating items before a reset.
    void (*closeFloatingWindows)(UExtCustomViewSettings& settings) = nullptr;
    // Runs the "Setup..." dialog on the settings. Without it the menu offers
    // no "Setup..." entry.
    void (*runSetupDialog)(UCustomViewSettings& settings) = nullptr;
};

// Answers the previous set.
CustomViewHooks setCustomViewHooks(const CustomViewHooks& hooks);
const CustomViewHooks& getCustomViewHooks();
