#pragma once
// DefaultsGroupRef: a typed view on one group of the program's defaults
// pool. Every operation finds the group (making it when missing) and
// forwards; without a pool the answers are false, 0 or null.

#include <cstdint>
#include <string>

class DefaultsGroupRef
{
public:
    // The group's name is copied; null names the group "defaults".
    explicit DefaultsGroupRef(const char* groupName);

    const char* getGroupName() const { return groupName.c_str(); }

    void setInt(const char* key, int32_t value);
    bool getInt(const char* key, int32_t& value);
    // The value, 0 when missing.
    int64_t getInt64(const char* key);
    void setFloat(const char* key, double value);
    bool getFloat(const char* key, double& value);
    // The value, 0 when missing.
    double getFloatValue(const char* key);
    void setString(const char* key, const char* text);
    // The text (owned by the pool), null when missing.
    const char* getString(const char* key);

private:
    std::string groupName;
};
