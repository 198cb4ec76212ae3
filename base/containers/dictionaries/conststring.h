#pragma once

#include <cstring>

// A borrowed, NUL-terminated text used as a key. Two ConstStrings are equal
// when their texts match byte for byte; a null text equals only another null
// text. The text is never owned or copied: whoever stores a ConstString keeps
// the characters alive for as long as the key is in use.
struct ConstString
{
    const char* text = nullptr;

    constexpr ConstString() = default;
    constexpr ConstString(const char* text) : text(text) {}

    constexpr operator const char*() const { return text; }

    friend bool operator==(const ConstString& a, const ConstString& b)
    {
        if (a.text == b.text)
            return true;
        if (!a.text || !b.text)
            return false;
        return std::strcmp(a.text, b.text) == 0;
    }
};
