#pragma once
// FStdConsole: the console on C streams, the process's standard output and
// input when built. It neither positions a cursor nor shows colours; its size
// is 80 x 25 cells while its output is open. Without an output stream it
// writes nothing; without an input stream it reads nothing.

#include <cstdio>

#include "io/console/fconsole.h"

class FStdConsole : public FConsole
{
    CM_DECLARE_CLASS(FStdConsole, FConsole)
public:
    // Output stdout, input stdin.
    FStdConsole();
    // Copies the colours and both streams (the streams are shared, not
    // duplicated).
    FStdConsole(const FStdConsole& other) = default;

    // Writes the text's bytes as one item: 1 when written, 0 for a null or
    // empty text, no output or a failed write.
    int32_t write(const char* text) override;
    // One character of the input, 0 without input or at its end.
    char readChar() override;
    // (80, 25) while the output is open, else (0, 0).
    FTypes::Point& getSize(FTypes::Point& size) override;
    // With an output: a new line, then the cursor to (0, line).
    void moveToLine(int32_t line) override;
    // (0, 0).
    FTypes::Point& getCursor(FTypes::Point& position) override;
    bool isOpen() override;
    // Formats straight to the output, numbers in the "C" locale; the C
    // library's result, 0 without output.
    int32_t printv(const char* format, va_list arguments) override __attribute__((format(printf, 2, 0)));

protected:
    // Not owned: the console never closes them.
    FILE* output;
    FILE* input;
};
