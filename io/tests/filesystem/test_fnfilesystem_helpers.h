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
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace nativetest
{

namespace fs = std::filesystem;

// A folder of its own under the temporary folder, removed with its content.
using ScratchFolder = orvtest::TempFolder;
using orvtest::ScopedEnv;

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
