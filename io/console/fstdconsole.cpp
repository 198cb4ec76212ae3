/*
 * Passes text and characters straight to C streams, stdout and stdin after construction. With a
 * null output, writing, moving and formatting do nothing.
 */
#include "io/console/fstdconsole.h"

#include <cstring>

#include "io/console/consolelocale.h"

CM_DEFINE_CLASS(FStdConsole, FConsole)

namespace
{

constexpr int32_t kColumns = 80;
constexpr int32_t kLines = 25;

}  // namespace

FStdConsole::FStdConsole() : output(stdout), input(stdin) {}

int32_t FStdConsole::write(const char* text)
{
    if (!output || !text || !*text)
        return 0;
    // The whole text counts as one item, so "abc" gives 1, not 3.
    return static_cast<int32_t>(std::fwrite(text, std::strlen(text), 1, output));
}

char FStdConsole::readChar()
{
    if (!input)
        return 0;
    // Kept as int until the test, so that byte 0xFF is not mistaken for EOF.
    const int c = std::fgetc(input);
    return c == EOF ? 0 : static_cast<char>(c);
}

FTypes::Point& FStdConsole::getSize(FTypes::Point& size)
{
    size = output ? FTypes::Point(kColumns, kLines) : FTypes::Point(0, 0);
    return size;
}

void FStdConsole::moveToLine(int32_t line)
{
    if (!output)
        return;
    newLine();
    setCursor(FTypes::Point(0, line));
}

FTypes::Point& FStdConsole::getCursor(FTypes::Point& position)
{
    position = FTypes::Point(0, 0);
    return position;
}

bool FStdConsole::isOpen()
{
    return output != nullptr;
}

int32_t FStdConsole::printv(const char* format, va_list arguments)
{
    if (!output || !format)
        return 0;
    // Overrides the buffered base version, so long text is not cut at 4095 characters.
    const consolelocale::Scope cLocale;
    return std::vfprintf(output, format, arguments);
}
