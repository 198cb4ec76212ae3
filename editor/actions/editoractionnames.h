#pragma once
// What the editor's action handlers share: command and category names
// compare exactly, case included (a null text matches nothing), and the
// question before parameters are reset.

#include <cstring>

#include "editor/startup/vexoratext.h"
#include "gui/alerts/ualert.h"

inline bool editorActionIs(const char* text, const char* literal)
{
    return text && std::strcmp(text, literal) == 0;
}

// True when the user confirms "Reset Parameters" (the question and its
// buttons in the user's language).
inline bool confirmResetParameters()
{
    return UAlert::showCautionAlert(VexoraText::translate("Are you sure you want to Reset Parameters?"),
                                    VexoraText::translate("Reset Parameters"),
                                    VexoraText::text(VexoraText::kCancel)) == 1;
}
