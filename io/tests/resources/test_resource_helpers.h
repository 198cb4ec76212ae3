#pragma once
// Shared set-up of the archive file system, resource file and virtual file
// system tests: a scratch folder, the native file system as the program-wide
// one, the platform's folders (the temporary folder inside the scratch
// folder, where archives keep their caches), the zlib engine found through
// the engine lookup, and copies of the resource-file fixtures.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/progress/iprogressvalue.h"
#include "io/progress/uprogresshook.h"
#include "io/streams/compression/fcompressionengine.h"
#include "io/streams/compression/fcompressionstream.h"
#include "io/streams/compression/pzlibengine.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"
#include "platform/files/platformfolders.h"

namespace resourcetest
{

namespace fs = std::filesystem;
using nativetest::Installed;
using nativetest::readFile;
using nativetest::ScopedEnv;
using nativetest::ScratchFolder;
using nativetest::writeFile;

inline std::string fixturePath(const std::string& name)
{
    return std::string(ORV_SOURCE_DIR) + "/io/tests/data/" + name;
}

// Finds the zlib engine by its class id, and as the default engine.
inline FCompressionEngine* zlibLookup(const FUID* classId)
{
    if (classId && *classId != PZlibEngine::classId)
        return nullptr;
    return new PZlibEngine;
}

class ResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        fs::create_directories(scratch.at("tmp"));
        PlatformFolders::start("OrveluneTests");
        PlatformFolders::setFolderOverride(FNPath::kTemporaryFolder, scratch.at("tmp").c_str());
        previousLookup = setCompressionEngineLookup(&zlibLookup);
        previousShow = getShowCompressionErrors();
    }
    void TearDown() override
    {
        setShowCompressionErrors(previousShow);
        setCompressionEngineLookup(previousLookup);
        PlatformFolders::stop();
        for (int32_t kind = 1; kind <= 4; ++kind)
            PlatformFolders::setFolderOverride(kind, nullptr);
    }

    // A copy of a fixture in the scratch folder, as a native path text.
    std::string copyFixture(const std::string& name)
    {
        const std::string target = scratch.at(name);
        fs::copy_file(fixturePath(name), target, fs::copy_options::overwrite_existing);
        return target;
    }
    // The caches of archives live here.
    std::string cacheRoot() const { return scratch.at("tmp/~Cache"); }

    ScratchFolder scratch;
    ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config")};
    Installed<FNFileSystem> native;
    CompressionEngineLookup previousLookup = nullptr;
    bool previousShow = true;
};

inline FNPath filePath(const std::string& text)
{
    return FNPath::FNPathFromNative(text.c_str(), FPath::kFile);
}

inline FNPath folderPath(const std::string& text)
{
    return FNPath::FNPathFromNative(text.c_str(), FPath::kFolder);
}

// A path inside an archive or a virtual file system.
inline FPath innerPath(const char* text, int16_t type = FPath::kFile)
{
    return FPath::FPathFromString(text, type);
}

// Everything a stream delivers from its position, read in small steps.
inline std::string readAll(FStream* stream)
{
    std::string out;
    char block[777];
    for (;;)
    {
        const int64_t got = stream->read(block, sizeof block);
        if (got <= 0)
            break;
        out.append(block, static_cast<size_t>(got));
    }
    return out;
}

// Records what a long operation reports.
class RecordingHook : public UProgressHook, public IProgressValue
{
public:
    RecordingHook() { setProgressValue(this); }

    int32_t begin() override
    {
        ++begins;
        return UProgressHook::begin();
    }
    void end() override
    {
        ++ends;
        UProgressHook::end();
    }
    void setText(const char* value) override { texts.push_back(value ? value : ""); }

    void setProgressMinimum(int32_t value) override { minimum = value; }
    void setProgressMaximum(int32_t value) override { maximum = value; }
    void setProgressPosition(int32_t value) override
    {
        position = value;
        if (cancelAt >= 0 && value >= cancelAt)
            cancel();
    }
    int32_t getProgressPosition() override { return position; }
    void setFromText(const char*) override {}

    int32_t begins = 0;
    int32_t ends = 0;
    int32_t minimum = -1;
    int32_t maximum = -1;
    int32_t position = 0;
    int32_t cancelAt = -1;
    std::vector<std::string> texts;
};

}  // namespace resourcetest
