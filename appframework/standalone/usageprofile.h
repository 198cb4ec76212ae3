#pragma once
// UsageProfile: one counter of the usage profile, how often an item of a
// kind was used (for commands: kind "GCommandFire-" + the category, name the
// command's name). Its profile text, as the profile file keeps it, is kind,
// "-//A//-", name, "-//B//-" and the count in decimal; reading also accepts
// "///" for either separator.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class UsageProfile : public CmObject
{
    CM_DECLARE_CLASS(UsageProfile, CmObject)
public:
    static constexpr const char* kKindSeparator = "-//A//-";
    static constexpr const char* kNameSeparator = "-//B//-";
    static constexpr const char* kShortSeparator = "///";

    UsageProfile() = default;
    UsageProfile(const char* kindText, const char* nameText, int32_t count);
    UsageProfile(const UsageProfile& other) = default;
    UsageProfile& operator=(const UsageProfile&) = delete;
    ~UsageProfile() override = default;

    const FString& getKind() const { return kind; }
    const FString& getName() const { return name; }
    int32_t getCount() const { return count; }
    // Adds amount unless the sum would pass INT32_MAX (the count then stays).
    void addCount(int32_t amount);

    void toProfileText(FString& out) const;
    // False (this unchanged) when a separator is missing or stands first.
    bool fromProfileText(const char* text);

private:
    FString kind;
    FString name;
    int32_t count = 0;
};
