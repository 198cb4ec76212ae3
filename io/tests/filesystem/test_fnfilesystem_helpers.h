#pragma once
// Shared helpers of the native path, native file system, archive manager and
// safe-save tests: a scratch folder per test, file contents, an environment
// variable or a file system installed for one scope.

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "io/paths/fnpath.h"

namespace nativetest
{

namespace fs = std::filesystem;

// A folder of its own under the temporary folder, removed with its content.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "orv_native_XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            root = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool isValid() const { return !root.empty(); }
    // The native text of name inside the folder.
    std::string at(const std::string& name) const { return (root / name).string(); }
    const fs::path& path() const { return root; }

private:
    fs::path root;
};

inline void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline FNPath nativePath(const std::string& text, int16_t type = FPath::kFile)
{
    return FNPath::FNPathFromNative(text.c_str(), type);
}

inline std::string fullText(const FPath& path)
{
    FTypes::String full;
    path.getFullPath(full);
    return full.text() ? full.text() : "";
}

inline std::string nativeText(const FNPath& path)
{
    char out[FNPath::kNativeSize];
    path.toNative(out);
    return out;
}

// The names in a folder, sorted.
inline std::vector<std::string> listFolder(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets (or, with nullopt, unsets) an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name(name)
    {
        if (const char* old = std::getenv(name))
            previous = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (previous)
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

// A file system of type System, constructed for one scope as the
// program-wide one (a native file system installs itself); the previous
// pointer is put back before the system goes.
template<class System>
class Installed
{
public:
    template<class... Args>
    explicit Installed(Args&&... args) : previous(FFileSystem::instance), system(std::forward<Args>(args)...)
    {
        FFileSystem::instance = &system;
    }
    ~Installed() { FFileSystem::instance = previous; }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

    System& operator*() { return system; }
    System* operator->() { return &system; }

private:
    FFileSystem* previous;
    System system;
};

// Hands out a fixed list of entries.
class ListIterator : public FFileIterator
{
public:
    ListIterator(FPath* folder, std::vector<FNPath> entries) : FFileIterator(folder), entries(std::move(entries)) {}
    FPath* current() override { return cursor < entries.size() ? &entries[cursor] : nullptr; }
    FPath* next() override { return cursor < entries.size() ? &entries[cursor++] : nullptr; }
    void reset() override { cursor = 0; }

private:
    std::vector<FNPath> entries;
    size_t cursor = 0;
};

}  // namespace nativetest
