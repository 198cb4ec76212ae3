#pragma once

// Preference keys by domain: one XML property-list file per domain,
// "<root>/<domain>.plist", holding a flat <dict> of <key>/<string> pairs.
// The root is $XDG_CONFIG_HOME, or ~/.config when that is unset or empty.
//
// Values set here are seen at once by this store's readers; synchronize()
// re-reads the domain's file, applies the values set since, and writes the
// result beside the file before renaming it into place, so the file is
// always either the old or the new complete document.
//
// Results: 0 ok, 1 not found or the file could not be written, 2 invalid
// argument, 4 the domain's file cannot be read or does not parse (it is
// then never overwritten), 5 no root folder could be found. Where an error
// text is asked for, it names the file and the reason.
//
// All operations may be called from any thread.

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orv
{

// The scopes are kept for callers written against per-user and per-host
// preferences. Every scope reads and writes the current user's file: a
// store for any user would need administrator rights on this system.
enum class PreferenceUser
{
    Current,
    Any
};
enum class PreferenceHost
{
    Current,
    Any
};

class PreferenceStore
{
public:
    // Domain files larger than this are refused before they are read.
    static constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

    // root: the folder holding the domain files; empty means the user's
    // configuration folder as found at construction.
    explicit PreferenceStore(std::string root = {});

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // $XDG_CONFIG_HOME when set and not empty, else $HOME/.config, else the
    // password database's home folder + "/.config"; "" when none is known.
    static std::string userConfigRoot();

    // A domain names one file: not empty, no "/", no NUL, not "." or "..".
    static bool isValidDomain(std::string_view domain);

    const std::string& root() const { return rootFolder; }

    // "<root>/<domain>.plist", or "" for an invalid domain or a missing root.
    std::string pathForDomain(std::string_view domain) const;

    // Sets key to value in domain; written by the next synchronize(). Keys
    // and values must pass PlistValue::isXmlText (result 2 otherwise).
    int setValue(const std::string& key, const std::string& value, const std::string& domain, PreferenceUser user,
                 PreferenceHost host, std::string* error = nullptr);

    // Removes key from domain with the next synchronize(); 1 when the domain
    // has no such key.
    int removeValue(const std::string& key, const std::string& domain, PreferenceUser user, PreferenceHost host,
                    std::string* error = nullptr);

    // The value under key: 0 and value filled, 1 when the domain has no such
    // key. Reads the domain's file the first time the domain is used.
    int copyValue(const std::string& key, const std::string& domain, PreferenceUser user, PreferenceHost host,
                  std::string& value, std::string* error = nullptr);

    // Every key of the domain, sorted by byte value.
    int copyKeyList(const std::string& domain, PreferenceUser user, PreferenceHost host, std::vector<std::string>& keys,
                    std::string* error = nullptr);

    // Re-reads the domain's file, applies the values set since the last
    // synchronisation and writes the file when that changes it. On failure
    // the values set stay pending and the file keeps its old bytes.
    int synchronize(const std::string& domain, PreferenceUser user, PreferenceHost host, std::string* error = nullptr);

private:
    using Values = std::map<std::string, std::string>;
    struct Domain
    {
        bool loaded = false;
        Values stored;                  // as last read from or written to the file
        Values pending;                 // set since, not yet written
        std::set<std::string> removed;  // removed since, not yet written
    };

    int checkDomain(const std::string& domain, std::string* error) const;
    int readFile(const std::string& path, Values& values, std::string* error) const;
    int writeFile(const std::string& path, const Values& values, std::string* error) const;
    int loadLocked(const std::string& domain, Domain& state, std::string* error);

    std::mutex mutex;
    std::string rootFolder;
    std::map<std::string, Domain> domains;
};

}  // namespace orv
