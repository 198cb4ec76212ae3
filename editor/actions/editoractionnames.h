#pragma once
// What the editor's action handlers share: command and category names
// compare exactly, case included (a null text matches nothing), and the
// question before parameters are reset.

#include <cstring>

#include "gui/alerts/ualert.h"

inline bool editorActionIs(const char* text, const char* literal)
{
    return text && std::strcmp(text, literal) == 0;
}

// True when the user confirms "Reset Parameters".
inline bool confirmResetParameters()
{
    return UAlert::showCautionAlert("Are you sure you want to Reset Parameters?", "Reset Parameters", "Cancel") == 1;
}
