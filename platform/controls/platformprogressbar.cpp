/*
 * Holds a progress bar's range and position and paints it through the theme. The setters keep the
 * bounds ordered and the value between them, which lets getFraction turn the position into the
 * share that draw passes on. display wraps draw in the window's beginDrawing and endDrawing.
 */
#include "platform/controls/platformprogressbar.h"

#include <algorithm>

#include "platform/graphics/platformgraphicscontext.h"
#include "platform/theme/platformtheme.h"
#include "platform/windows/platformwindow.h"

PlatformProgressBar* PlatformProgressBar::create(PlatformWindow* window, const PlatformFloatRect& frame, int32_t value,
                                                 int32_t minimum, int32_t maximum, bool indeterminate)
{
    if (!window || frame.width < 0 || frame.height < 0)
        return nullptr;
    PlatformProgressBar* bar = new PlatformProgressBar(window, frame, indeterminate);
    // The range goes in before the value, because a new bar spans 0 to 0 and would clamp the value
    // to 0. If minimum exceeds maximum, the later call wins: 10 and 5 end as 5 to 5.
    bar->setMinimum(minimum);
    bar->setMaximum(maximum);
    bar->setValue(value);
    return bar;
}

void PlatformProgressBar::dispose(PlatformProgressBar* bar)
{
    delete bar;
}

void PlatformProgressBar::setValue(int32_t number)
{
    value = std::clamp(number, minimum, maximum);
}

void PlatformProgressBar::setMinimum(int32_t number)
{
    minimum = number;
    // The bounds are put in order first, since std::clamp requires low <= high.
    maximum = std::max(maximum, minimum);
    value = std::clamp(value, minimum, maximum);
}

void PlatformProgressBar::setMaximum(int32_t number)
{
    maximum = number;
    minimum = std::min(minimum, maximum);
    value = std::clamp(value, minimum, maximum);
}

float PlatformProgressBar::getFraction() const
{
    if (maximum <= minimum)
        return 0;
    // A value of 30 in a range of 10 to 50 gives 20 / 40 = 0.5.
    return float(double(value - minimum) / double(maximum - minimum));
}

void PlatformProgressBar::draw(PlatformGraphicsContext& context) const
{
    const bool dimmed = !active || indeterminate;
    PlatformTheme::drawElement(context, PlatformTheme::kProgressBar, dimmed ? PlatformTheme::kInactive : 0u, frame.x,
                               frame.y, frame.width, frame.height, indeterminate ? 1.0f : getFraction());
}

void PlatformProgressBar::display()
{
    // Counted before the checks, so a request that can't paint still shows in the count.
    ++displays;
    if (!parent)
        return;
    PlatformGraphicsContext* context = parent->beginDrawing();
    if (!context)
        return;
    draw(*context);
    parent->endDrawing(context);
}
