#pragma once
// HostContent: finds the piano's content for a render without a bank,
// program or region document.
//
// The instrument plays the content archives recorded for the user (one key
// per archive in the preference domain "com.morvalden.orvelune_content",
// under $XDG_CONFIG_HOME). When none of the recorded archives exists, the
// archives the build converted beside the bundle (the bundle's folder's
// "PianoContent/Orvelune Content/*.zov") are recorded in a private
// configuration folder made for the run, and XDG_CONFIG_HOME points there
// while the host runs; the folder goes when HostContent does. With neither,
// find says how to get the content.

#include <string>
#include <vector>

class HostContent
{
public:
    // The preference domain of the piano's content.
    static constexpr const char* kDomain = "com.morvalden.orvelune_content";
    // Below the folder that holds the build tree's bundle.
    static constexpr const char* kBuiltContentFolder = "PianoContent/Orvelune Content";

    HostContent() = default;
    ~HostContent();
    HostContent(const HostContent&) = delete;
    HostContent& operator=(const HostContent&) = delete;

    // Makes sure the instrument finds content for bundleFolder (absolute);
    // false with error set when there is none anywhere.
    bool find(const std::string& bundleFolder, std::string& error);

    // True when find used the archives built beside the bundle.
    bool usesBuiltContent() const { return !privateFolder.empty(); }
    // The archives the piano reads after find: those recorded for the user
    // (some may be missing), or those built beside the bundle.
    const std::vector<std::string>& archives() const { return recorded; }

private:
    std::vector<std::string> recorded;
    std::string privateFolder;
    std::string savedConfig;
    bool hadConfig = false;
};

// A new folder below $TMPDIR (else /tmp) that only the user may enter,
// named "<name>.XXXXXX"; "" when none can be made. Its maker removes it.
std::string makeTemporaryFolder(const std::string& name);
