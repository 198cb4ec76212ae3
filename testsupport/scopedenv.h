#pragma once
// Process-wide environment for the length of a test, restored when the scope
// ends, so that tests never depend on the machine's settings.

#include <optional>
#include <string>

namespace orvtest
{

// Sets one environment variable (a null pointer or nullopt unsets it, an
// empty text sets it empty) and puts the old value, or its absence, back.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value);
    ScopedEnv(const char* name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};

// The locale of date, time and other texts, through LC_ALL (null unsets it).
class ScopedLocale
{
public:
    explicit ScopedLocale(const char* name) : all("LC_ALL", name) {}

private:
    ScopedEnv all;
};

}  // namespace orvtest
