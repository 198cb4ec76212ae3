/*
 * Forwards typed reads and writes to the program's defaults pool under one group name. The name is
 * the only state kept: each operation asks FDefaultPool::get() anew, so an object made before the
 * pool exists works as soon as there is one. Without a pool a setter drops its value.
 */
#include "plugin/system/defaultsgroupref.h"

#include "io/settings/defaults/fdefaultpool.h"

DefaultsGroupRef::DefaultsGroupRef(const char* name) : groupName(name ? name : "defaults") {}

void DefaultsGroupRef::setInt(const char* key, int32_t value)
{
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->setInt(groupName.c_str(), key, value);
}

bool DefaultsGroupRef::getInt(const char* key, int32_t& value)
{
    FDefaultPool* pool = FDefaultPool::get();
    return pool && pool->getInt(groupName.c_str(), key, &value);
}

// A stored 0 and a missing key give the same answer; getInt, with its bool, tells them apart.
int64_t DefaultsGroupRef::getInt64(const char* key)
{
    int64_t value = 0;
    FDefaultPool* pool = FDefaultPool::get();
    if (!pool || !pool->getInt64(groupName.c_str(), key, &value))
        return 0;
    return value;
}

void DefaultsGroupRef::setFloat(const char* key, double value)
{
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->setFloat(groupName.c_str(), key, value);
}

bool DefaultsGroupRef::getFloat(const char* key, double& value)
{
    FDefaultPool* pool = FDefaultPool::get();
    return pool && pool->getFloat(groupName.c_str(), key, &value);
}

// Builds on getFloat and, like getInt64, cannot tell a stored 0 from a missing key.
double DefaultsGroupRef::getFloatValue(const char* key)
{
    double value = 0.0;
    return getFloat(key, value) ? value : 0.0;
}

void DefaultsGroupRef::setString(const char* key, const char* text)
{
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->setString(groupName.c_str(), key, text);
}

const char* DefaultsGroupRef::getString(const char* key)
{
    FDefaultPool* pool = FDefaultPool::get();
    return pool ? pool->getString(groupName.c_str(), key) : nullptr;
}
