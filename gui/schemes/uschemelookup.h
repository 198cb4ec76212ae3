#pragma once
// USchemeLookup: the skin tree's view of the main scheme: the metric of a
// name for size expressions ("scheme.buttonwidth") and the colour of a name
// for colour attributes (a scheme colour name, else a skin colour). Without
// a main scheme every metric and colour name is unknown.

#include "gui/skin/tree/skinhooks.h"

class USchemeLookup : public ISkinSchemeLookup
{
public:
    bool getMetric(const char* name, int32_t& out) const override;
    bool getColor(const char* name, UColor& out) const override;

    // Registers the one lookup with the skin tree, and the window class's
    // scheme hooks; uninstall takes them back. Both answer true.
    static bool install();
    static bool uninstall();
};
