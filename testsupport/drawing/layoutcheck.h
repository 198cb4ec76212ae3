#pragma once
// The layout check: what a user sees cut, covered or missing in a drawn
// window. It reads the texts a TextContrastWatcher saw during the pass that
// drew the picture, the controls of the window's views and the picture
// itself, and finds
// - a text cut by its view's visible bounds (the clip it was drawn in), or
//   reaching the window's edge (closer than four pixels);
// - a text painted over by what was drawn after it;
// - two texts that overlap, or run into each other on one line (less than
//   half a line apart);
// - a control whose frame lies partly outside its parent's client area;
// - a control that draws a symbol (a stepper's arrows, a drop-down's
//   arrow, a check mark) with no pixels that stand out from its background
//   where the symbol goes (3:1, the least contrast the WCAG asks of
//   graphical objects).

#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/drawing/snapshotcheck.h"
#include "testsupport/drawing/textcontrast.h"

class UView;

namespace testsupport
{

// A rectangle in window pixels, right and bottom outside.
struct LayoutBox
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool isEmpty() const { return left >= right || top >= bottom; }
};

// One control of a window as the check needs it.
struct LaidOutControl
{
    std::string what;  // its class and name
    LayoutBox frame;   // in window pixels
    // The frame meets its parent's client area without lying inside it.
    bool partlyOutside = false;
    // Where the control draws its symbols, in window pixels: each box must
    // hold pixels of a colour other than its background.
    std::vector<LayoutBox> symbols;
};

// The visible controls (views of class UControl and below) of a window.
std::vector<LaidOutControl> collectControls(UView* window);

struct LayoutFinding
{
    // "cut", "window", "covered", "overlap", "outside", "symbol".
    std::string kind;
    // The text (in double quotes) or the control it concerns.
    std::string subject;
    std::string detail;
};

// Every finding of the picture's texts and controls. Texts drawn on a
// surface of another width than the picture (offscreen pictures that views
// draw and copy into their window) are checked against their clip and each
// other, not against the picture.
std::vector<LayoutFinding> checkLayout(const std::vector<DrawnText>& texts, const std::vector<LaidOutControl>& controls,
                                       const SnapshotPicture& picture);

std::string describe(const LayoutFinding& finding);

}  // namespace testsupport
