#pragma once

#include <cstdint>

// A code and a short text. The framework reports failures by return values
// and throws none; the application shell's event loop catches an FException
// around its idle work and shows the text.
class FException
{
public:
    static constexpr int kTextCapacity = 255;  // at most 254 characters and the terminator

    // Keeps the first 254 characters of the text; null keeps an empty text.
    FException(int32_t code, const char* text);
    virtual ~FException() = default;

    const char* getText() const { return text; }
    int32_t getCode() const { return code; }

private:
    int32_t code;
    char text[kTextCapacity];
};
