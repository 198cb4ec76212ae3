#pragma once
// The user-interface text of an English text: its translation, else the
// English text the translation files give for it, else the text itself
// (UTranslator::lookup); null for null.

#include "gui/language/utranslator.h"

inline const char* translated(const char* text)
{
    return UTranslator::get().lookup(text);
}
