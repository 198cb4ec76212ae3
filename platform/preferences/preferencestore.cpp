/*
 * Layers unsaved changes over the content of each domain's file. A domain's state holds the values
 * last seen in the file, the values set since and the keys removed since; lookups try the set
 * values first, then the removals, then the file's values. The setters change only this state, and
 * synchronize() alone writes, by replaying the changes over a fresh read of the file. One mutex
 * guards the states of all domains and is held during file access too, so a slow disk delays
 * callers for other domains as well. The root folder is settled in the constructor and is read
 * without the lock.
 */
#include "platform/preferences/preferencestore.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/preferences/plistvalue.h"

namespace orv
{

namespace
{

std::string describe(const std::string& path, int code)
{
    return path + ": " + std::generic_category().message(code);
}

void setError(std::string* error, std::string text)
{
    if (error != nullptr)
        *error = std::move(text);
}

// Creates path and every missing folder above it (mode 0700, as the user's
// configuration folder should be).
bool makeFolders(const std::string& path, std::string* error)
{
    // The search starts at pos + 1, so the leading slash of an absolute path never yields an empty
    // prefix. For "/a/b" the prefixes are "/a" and then, once find() answers npos, the whole
    // "/a/b", which also ends the loop.
    std::size_t pos = 0;
    while (pos != std::string::npos)
    {
        pos = path.find('/', pos + 1);
        const std::string prefix = path.substr(0, pos);
        if (prefix.empty())
            continue;
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
        {
            setError(error, describe(prefix, errno));
            return false;
        }
    }
    // EEXIST is accepted above for anything that has the name, even a plain file, so the final
    // path still has to prove that it is a folder. stat() follows links, so a link to a folder
    // passes.
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        setError(error, path + ": not a folder");
        return false;
    }
    return true;
}

bool writeAll(int fd, const std::string& bytes)
{
    // write() may take fewer bytes than it was offered. The loop continues from the first byte not
    // yet taken, and an interrupted call is repeated. On false, errno still holds the reason,
    // which writeFile() reports.
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Shared by all stores in the process, so two stores on the same root do not draw the same
// temporary name.
std::atomic<unsigned> temporaryCounter{0};

}  // namespace

PreferenceStore::PreferenceStore(std::string root) : rootFolder(root.empty() ? userConfigRoot() : std::move(root))
{
    // Trailing slashes go so that paths can be joined with one "/": "/data//" becomes "/data". A
    // root of "/" alone is kept, and pathForDomain() and writeFile() treat it as a special case.
    while (rootFolder.size() > 1 && rootFolder.back() == '/')
        rootFolder.pop_back();
}

std::string PreferenceStore::userConfigRoot()
{
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules and is ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/.config";
    // sysconf() answers -1 when the system sets no limit, and the fixed size is used then. The
    // strings that entry points to live in buffer, so the result is copied out before buffer goes.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384u, '\0');
    struct passwd entry
    {
    };
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] != '\0')
    {
        return std::string(found->pw_dir) + "/.config";
    }
    return {};
}

bool PreferenceStore::isValidDomain(std::string_view domain)
{
    // With no slash allowed, the file always lies directly in the root folder, which is why
    // writeFile() can place its temporary there and synchronise just that folder.
    return !domain.empty() && domain != "." && domain != ".." && domain.find('/') == std::string_view::npos &&
           domain.find('\0') == std::string_view::npos;
}

std::string PreferenceStore::pathForDomain(std::string_view domain) const
{
    if (!isValidDomain(domain) || rootFolder.empty())
        return {};
    // Root "/" contributes nothing here, so domain "app" gives "/app.plist" and not "//app.plist".
    std::string path = rootFolder == "/" ? std::string() : rootFolder;
    path += '/';
    path += domain;
    path += ".plist";
    return path;
}

int PreferenceStore::checkDomain(const std::string& domain, std::string* error) const
{
    // The domain is judged before the root, so a bad name gives 2 even when no root is known.
    if (!isValidDomain(domain))
    {
        setError(error, "invalid preference domain \"" + domain + "\"");
        return 2;
    }
    if (rootFolder.empty())
    {
        setError(error, "no folder for preferences is known");
        return 5;
    }
    return 0;
}

int PreferenceStore::readFile(const std::string& path, Values& values, std::string* error) const
{
    // O_NONBLOCK keeps open() from waiting for a writer when the path is a FIFO; the S_ISREG test
    // below then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        // A domain without a file is an empty domain, not an error; the first synchronize() with
        // something to store creates the file.
        if (errno == ENOENT)
        {
            values.clear();
            return 0;
        }
        setError(error, describe(path, errno));
        return 4;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        setError(error, path + ": not a regular file");
        return 4;
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes)
    {
        ::close(fd);
        setError(error, path + ": larger than a preference file may be");
        return 4;
    }
    std::string bytes;
    char buffer[16384];
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            // close() may change errno, so the code is saved first.
            const int code = errno;
            ::close(fd);
            setError(error, describe(path, code));
            return 4;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // The size from fstat() is only a first test. The file can grow while it is read, so the
        // running total is held to the same limit.
        if (bytes.size() > kMaxFileBytes)
        {
            ::close(fd);
            setError(error, path + ": larger than a preference file may be");
            return 4;
        }
    }
    ::close(fd);

    PlistValue document;
    std::string reason;
    if (PlistValue::parseXml(bytes, document, &reason) != 0)
    {
        setError(error, path + ": does not parse: " + reason);
        return 4;
    }
    if (document.kind != PlistValue::Kind::Dictionary)
    {
        setError(error, path + ": does not hold a dictionary");
        return 4;
    }
    // Entries are gathered in a local map and handed over at the end, so a bad value halfway
    // leaves the caller's map as it was. A key given twice keeps its later value, in line with
    // PlistValue::find().
    Values read;
    for (const auto& [key, value] : document.entries)
    {
        if (value.kind != PlistValue::Kind::String)
        {
            setError(error, path + ": value of \"" + key + "\" is not a string");
            return 4;
        }
        read[key] = value.text;
    }
    values = std::move(read);
    return 0;
}

int PreferenceStore::writeFile(const std::string& path, const Values& values, std::string* error) const
{
    if (!makeFolders(rootFolder, error))
        return 1;

    const std::string document = PlistValue::xmlForStringDictionary(
        std::vector<std::pair<std::string, std::string>>(values.begin(), values.end()));

    // A short fixed name keeps the temporary within the name length limit
    // whatever the domain; pid and counter keep writers apart.
    std::string temporary;
    int fd = -1;
    // O_EXCL refuses a name that exists, such as a leftover of an earlier process with the same
    // pid, and the next counter value is tried. Other errors would not go away with a new name, so
    // they end the loop at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temporary = (rootFolder == "/" ? std::string() : rootFolder) + "/.preferences-" + std::to_string(::getpid()) +
                    "-" + std::to_string(temporaryCounter++) + ".tmp";
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    // Errors name the domain's file, the one the user knows, not the
    // temporary beside it.
    if (fd < 0)
    {
        setError(error, describe(path, errno));
        return 1;
    }
    struct stat existing
    {
    };
    // Without this, replacing the file would reset its mode to 0666 less the umask. A first write
    // has no file to copy from and keeps that default.
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    {
        // Keep the permissions the user gave the file; failing to is harmless.
        (void)::fchmod(fd, existing.st_mode & 07777);
    }

    // Takes the error code as an argument because unlink() may overwrite errno. The descriptor
    // must already be closed by the caller.
    const auto abandon = [&](int code)
    {
        ::unlink(temporary.c_str());
        setError(error, describe(path, code));
        return 1;
    };
    // The data is flushed before the rename. In the other order, a crash could leave the domain's
    // name on a file whose content never reached the disk.
    if (!writeAll(fd, document) || ::fsync(fd) != 0)
    {
        const int code = errno;
        ::close(fd);
        return abandon(code);
    }
    if (::close(fd) != 0)
        return abandon(errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
    {
        const int code = errno;
        ::unlink(temporary.c_str());
        setError(error, describe(path, code));
        return 1;
    }
    // Make the rename itself durable; the new file is already complete, so a
    // folder that cannot be synchronised changes nothing about the result.
    const int folder = ::open(rootFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        (void)::fsync(folder);
        ::close(folder);
    }
    return 0;
}

// The caller must hold the mutex. After a failed read loaded stays false, so the next call tries
// the file again.
int PreferenceStore::loadLocked(const std::string& domain, Domain& state, std::string* error)
{
    if (state.loaded)
        return 0;
    Values stored;
    const int result = readFile(pathForDomain(domain), stored, error);
    if (result != 0)
        return result;
    state.stored = std::move(stored);
    state.loaded = true;
    return 0;
}

int PreferenceStore::setValue(const std::string& key, const std::string& value, const std::string& domain,
                              PreferenceUser, PreferenceHost, std::string* error)
{
    if (const int result = checkDomain(domain, error); result != 0)
        return result;
    if (!PlistValue::isXmlText(key))
    {
        setError(error, "preference key is not UTF-8 text that XML allows");
        return 2;
    }
    if (!PlistValue::isXmlText(value))
    {
        setError(error, "preference value of \"" + key + "\" is not UTF-8 text that XML allows");
        return 2;
    }
    // The file is not read here, so a value can be set while the file is unreadable; that failure
    // appears at synchronize(). Taking the key out of removed keeps the two change sets disjoint,
    // which copyKeyList() relies on.
    std::lock_guard<std::mutex> lock(mutex);
    domains[domain].pending[key] = value;
    domains[domain].removed.erase(key);
    return 0;
}

int PreferenceStore::removeValue(const std::string& key, const std::string& domain, PreferenceUser, PreferenceHost,
                                 std::string* error)
{
    if (const int result = checkDomain(domain, error); result != 0)
        return result;
    std::lock_guard<std::mutex> lock(mutex);
    Domain& state = domains[domain];
    if (const int result = loadLocked(domain, state, error); result != 0)
        return result;
    // A key counts as known if it was set since the last synchronisation, or is in the file and
    // not yet removed. Removing a stored key twice therefore gives 0, then 1.
    const bool known = state.pending.erase(key) > 0 || (state.stored.count(key) > 0 && !state.removed.count(key));
    // Recorded even for an unknown key: if another program adds it to the file before the next
    // synchronize(), it is removed there too.
    state.removed.insert(key);
    return known ? 0 : 1;
}

int PreferenceStore::copyValue(const std::string& key, const std::string& domain, PreferenceUser, PreferenceHost,
                               std::string& value, std::string* error)
{
    if (const int result = checkDomain(domain, error); result != 0)
        return result;
    std::lock_guard<std::mutex> lock(mutex);
    Domain& state = domains[domain];
    if (const int result = loadLocked(domain, state, error); result != 0)
        return result;
    if (const auto it = state.pending.find(key); it != state.pending.end())
    {
        value = it->second;
        return 0;
    }
    // A removed key may still be in stored, so this test has to come before the lookup there.
    if (state.removed.count(key))
        return 1;
    if (const auto it = state.stored.find(key); it != state.stored.end())
    {
        value = it->second;
        return 0;
    }
    return 1;
}

int PreferenceStore::copyKeyList(const std::string& domain, PreferenceUser, PreferenceHost,
                                 std::vector<std::string>& keys, std::string* error)
{
    if (const int result = checkDomain(domain, error); result != 0)
        return result;
    std::lock_guard<std::mutex> lock(mutex);
    Domain& state = domains[domain];
    if (const int result = loadLocked(domain, state, error); result != 0)
        return result;
    // The set drops duplicates and sorts. With a and b stored, b removed and a and c pending, the
    // result is a, c. Pending keys need no check against removed.
    std::set<std::string> all;
    for (const auto& entry : state.stored)
        if (!state.removed.count(entry.first))
            all.insert(entry.first);
    for (const auto& entry : state.pending)
        all.insert(entry.first);
    keys.assign(all.begin(), all.end());
    return 0;
}

int PreferenceStore::synchronize(const std::string& domain, PreferenceUser, PreferenceHost, std::string* error)
{
    if (const int result = checkDomain(domain, error); result != 0)
        return result;
    std::lock_guard<std::mutex> lock(mutex);
    Domain& state = domains[domain];
    const std::string path = pathForDomain(domain);
    // Read afresh even when the domain is loaded, so changes by other programs survive. If the
    // file now holds a=1 and b=2 and only a=3 is pending, the result is a=3, b=2.
    Values base;
    if (const int result = readFile(path, base, error); result != 0)
        return result;
    Values merged = base;
    for (const std::string& key : state.removed)
        merged.erase(key);
    for (const auto& [key, value] : state.pending)
        merged[key] = value;
    // Set before writing, so that after a failed write readers see the file's current content with
    // the pending changes still over it.
    state.stored = base;
    state.loaded = true;
    // Equal maps mean no write: the file keeps its timestamp, and a domain with nothing to store
    // gets no file.
    if (merged != base)
    {
        if (const int result = writeFile(path, merged, error); result != 0)
            return result;
        state.stored = std::move(merged);
    }
    // Reached only when the file holds the merged values; the early returns above keep the changes
    // for another try.
    state.pending.clear();
    state.removed.clear();
    return 0;
}

}  // namespace orv
