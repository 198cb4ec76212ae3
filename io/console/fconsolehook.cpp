/*
 * Draws progress on a console from two value objects, a clamped number and a text, which the
 * constructor registers with the UProgressHook base. Each override lets the base act first and
 * draws afterwards, so the drawing reads the values as the base left them. The drawing turns the
 * position into a fraction from 0 to 1 and shows it as a bar, a text line or a spinner, depending
 * on the mode.
 */
#include "io/console/fconsolehook.h"

#include <charconv>
#include <cstring>
#include <string>

#include "io/console/fconsole.h"

namespace
{

// The full block of the console's code page.
constexpr char kBlock = '\xDB';
constexpr char kSpinnerCharacters[] = "|/-\\|/-\\";
constexpr uint32_t kSpinnerLength = 8;

}  // namespace

// ----- values ---------------------------------------------------------------

void FConsoleHook::RangeValue::setProgressMinimum(int32_t newMinimum)
{
    minimum = newMinimum;
    // Setting the held value again clamps it to the new limit: a value of 0 becomes 10 when the
    // minimum rises to 10.
    setProgressPosition(value);
}

void FConsoleHook::RangeValue::setProgressMaximum(int32_t newMaximum)
{
    maximum = newMaximum;
    setProgressPosition(value);
}

void FConsoleHook::RangeValue::setProgressPosition(int32_t position)
{
    // An inverted range holds its minimum.
    value = position > maximum ? maximum : position;
    // The minimum is applied last and therefore wins: in a range from 10 to 5, position 7 becomes
    // 5 and then 10.
    value = value < minimum ? minimum : value;
}

void FConsoleHook::RangeValue::setFromText(const char* text)
{
    if (!text)
        return;
    int32_t number = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, number);
    // The number must fill the whole text and fit 32 bits: "42" is taken, while "42%", " 42" and
    // "" change nothing.
    if (error == std::errc() && stop == end)
        setProgressPosition(number);
}

float FConsoleHook::RangeValue::getNormalized() const
{
    if (maximum <= minimum)
        return 0.0f;
    // Subtracting as double keeps a very wide range from overflowing int32_t; position 25 in 0 to
    // 100 gives 0.25.
    return static_cast<float>((static_cast<double>(value) - minimum) / (static_cast<double>(maximum) - minimum));
}

// ----- hook -----------------------------------------------------------------

FConsoleHook::FConsoleHook(FConsole* console, int32_t mode, const char* title)
    : console(console), mode(mode), title(title)
{
    setProgressValue(&progressValue);
    setTextValue(&textValue);
    if (console)
        console->getCursor(origin);
}

FConsoleHook::~FConsoleHook()
{
    // The base holds pointers to members that are destroyed before its own destructor runs, so
    // they are withdrawn first.
    setProgressValue(nullptr);
    setTextValue(nullptr);
}

int32_t FConsoleHook::begin()
{
    const bool wasActive = isActive();
    UProgressHook::begin();
    if (!wasActive && isActive())
        draw();
    return 0;
}

void FConsoleHook::end()
{
    const bool wasActive = isActive();
    UProgressHook::end();
    if (wasActive && !isActive())
    {
        // The values are set directly, since setProgress and setText would each draw once more.
        progressValue.setProgressPosition(progressValue.getMaximum());
        textValue.setFromText("");
        draw();
    }
}

void FConsoleHook::setText(const char* text)
{
    UProgressHook::setText(text);
    draw();
}

void FConsoleHook::setProgress(int32_t progress)
{
    UProgressHook::setProgress(progress);
    draw();
}

void FConsoleHook::advance(int32_t delta)
{
    UProgressHook::advance(delta);
    draw();
}

void FConsoleHook::draw()
{
    if (!console)
        return;
    const float fraction = progressValue.getNormalized();
    const float percent = fraction * 100.0f;
    switch (mode)
    {
        case kBar:
        {
            console->moveToLine(origin.y);
            FTypes::Point size;
            const int32_t width = console->getSize(size).x;
            // Rounded in single precision; with the fraction at most 1 the count
            // never passes the width.
            const float scaled = static_cast<float>(width) * fraction + 0.5f;
            // With 80 columns, a fraction of 0.5 gives 40.5 and so 40 blocks, and a fraction of 1
            // gives 80.5, held to 80. A width of 0 gives no blocks.
            const int32_t blocks = scaled < 1.0f                         ? 0
                                   : scaled >= static_cast<float>(width) ? width
                                                                         : static_cast<int32_t>(scaled);
            console->write(std::string(static_cast<size_t>(blocks), kBlock).c_str());
            // The percentage stands over the middle of the bar; where the bar
            // already reaches it, it is drawn in swapped colours.
            const int32_t column = width / 2 - 4;
            console->setCursor(FTypes::Point(column, origin.y));
            // On 80 columns the percentage starts at column 36, so it is swapped as a whole from
            // 37 blocks on.
            const bool swapped = blocks > column;
            if (swapped)
                console->swapColors();
            console->printf("%.2f %%", static_cast<double>(percent));
            // The second swap restores the console's colours, so the two calls must stay paired.
            if (swapped)
                console->swapColors();
            break;
        }
        case kTextLine:
            console->moveToLine(origin.y);
            console->printf("(%.2f %%) %s %s...", static_cast<double>(percent), title.isEmpty() ? "" : title.text(),
                            textValue.getText());
            break;
        case kSpinner:
        {
            // The unsigned remainder keeps the index within 0 to 7 even for a negative step; step
            // 9 shows index 1, the '/'.
            const char character[2] = {kSpinnerCharacters[static_cast<uint32_t>(spinnerStep) % kSpinnerLength], '\0'};
            // Unsigned addition wraps where int32_t would overflow, and as 8 divides the wrap
            // length the turning order is not broken.
            spinnerStep = static_cast<int32_t>(static_cast<uint32_t>(spinnerStep) + 1);
            console->setCursor(origin);
            console->write(character);
            break;
        }
        default:
            break;
    }
}
