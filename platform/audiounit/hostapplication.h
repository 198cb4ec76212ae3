#pragma once
// The host application that loaded the units of this process, as the
// platform reports it from the process's main bundle: its bundle identifier,
// its version text (the bundle's short version string) and its version as
// the platform's packed version word.
//
// A process that is no application bundle (a Linux host, a test) has none of
// them until its host sets them: the command-line host sets its own at
// start-up, tests set what they need and put the old value back. Set it
// before units are opened; units read it on the audio thread without a lock.

#include <cstdint>
#include <string>

struct HostApplicationInfo
{
    std::string bundleIdentifier;  // empty: the host has none
    std::string versionText;       // empty: the host has none
    uint32_t packedVersion = 0;
};

// The current host application; all empty and 0 until set.
const HostApplicationInfo& GetHostApplicationInfo();
void SetHostApplicationInfo(const HostApplicationInfo& info);
