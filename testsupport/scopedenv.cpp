/*
 * Saves the variable's value, or its absence, before changing it and writes that state back on
 * destruction, so scopes on one variable have to end in reverse order.
 */
#include "testsupport/scopedenv.h"

#include <stdlib.h>

#include <cstdlib>

namespace orvtest
{

ScopedEnv::ScopedEnv(const char* name, const char* value)
    : ScopedEnv(name, value ? std::optional<std::string>(value) : std::nullopt)
{
}

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name(name)
{
    // The old value is copied first because setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name))
        previous = old;
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (previous)
        ::setenv(name.c_str(), previous->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

}  // namespace orvtest
