#pragma once
// The command and category names of the editor's actions compare exactly,
// case included; a null text matches nothing.

#include <cstring>

inline bool editorActionIs(const char* text, const char* literal)
{
    return text && std::strcmp(text, literal) == 0;
}
