#pragma once
// Translated format texts: a translation is used only when its conversion
// specifiers ("%d", "%s", ...; "%%" is no specifier) are the same, in the
// same order, as those of its English key, so that a faulty translation
// cannot make a formatting call read arguments it was not given.

#include <string>

// The translation of key when its specifiers match, else key itself.
const char* translatedFormat(const char* key);
// The conversion specifiers of text, in order ("%-5d%s" gives "%-5d%s").
std::string formatSpecifiers(const char* text);
