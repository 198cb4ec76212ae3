#pragma once
// The user's locale for date and time texts, with the Core Foundation calls
// our code makes.
//
// The current locale is taken from the environment at each call, the way the
// C library would choose the time category: LC_ALL, else LC_TIME, else LANG,
// the first that is set and not empty. Only the name counts; the C library
// need not have the locale installed (ICU carries its own data). The
// encoding and modifier parts are dropped ("de_DE.UTF-8@euro" is "de_DE");
// "C", "POSIX" or no setting at all give "en_US_POSIX". Tests set LC_ALL to
// choose a locale and restore it afterwards.

struct OrvCFLocale;
using CFLocaleRef = const OrvCFLocale*;

// A new locale object (caller releases) of the current locale.
CFLocaleRef CFLocaleCopyCurrent();

// Drops the caller's reference; null is ignored.
void CFRelease(CFLocaleRef locale);

// The ICU locale name of the object ("de_DE"); "" for null. Lives as long as
// the object.
const char* OrvCFLocaleGetName(CFLocaleRef locale);
