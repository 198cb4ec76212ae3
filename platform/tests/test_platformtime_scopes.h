#pragma once
// Process-wide time zone and locale for the length of a test, restored when
// the scope ends, so that date and time tests never depend on the machine.

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/time/cftimezone.h"

namespace orvtest
{

// Sets one environment variable (null unsets it) and puts the old value, or
// its absence, back.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value) : name(name)
    {
        if (const char* old = std::getenv(name))
            saved = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (saved)
            setenv(name.c_str(), saved->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name;
    std::optional<std::string> saved;
};

// TZ for the C library and ICU's default zone; both are re-read when the
// scope starts and again once TZ is back.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone) : tz("TZ", zone) { CFTimeZoneResetSystem(); }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    struct ResetAfterwards
    {
        ~ResetAfterwards() { CFTimeZoneResetSystem(); }
    };
    // Members go in reverse order: TZ is restored first, then re-read.
    ResetAfterwards reset;
    ScopedEnvironment tz;
};

// The locale of date and time texts, through LC_ALL.
class ScopedLocale
{
public:
    explicit ScopedLocale(const char* name) : all("LC_ALL", name) {}

private:
    ScopedEnvironment all;
};

}  // namespace orvtest
