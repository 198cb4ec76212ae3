#pragma once
// The piano's content as the piano tests build it: both models' archives in
// the scratch folder "content", each holding a tone and the four character
// programs "<model>/<character>", each with a keyboard zone on the tone and
// kFixtureLayerZones zones in every layer sub-program (the older layout,
// notes at the program's root); and the mount of both archives under their
// ids. The content the build converted is mounted by its own helper.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "base/object/cmref.h"
#include "engine/programs/vstsamplerpatch.h"
#include "io/paths/fnpath.h"
#include "io/resources/fresourcearchive.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "product/piano/pianomodels.h"
#include "product/tests/piano/hostedvellor.h"
#include "testsupport/sinewave.h"
#include "testsupport/tempfolder.h"

namespace pianotest
{

inline constexpr int32_t kFixtureLayerZones = 2;
// The instrument id that model 1's archive names ("VstUniqueID"); model 0's
// names none.
inline constexpr char kFixtureModelOneId[] = "QtNp";

inline std::string archiveFileOf(const std::string& folder, int32_t model)
{
    return folder + "/" + piano::kModelArchiveNames[model] + piano::kArchiveExtension;
}

// The name of the piano's current program ("" without one).
inline std::string soundProgramName(Vellor& piano)
{
    return piano.getCurrentPatch() ? piano.getCurrentPatch()->getNameText() : "";
}

inline void buildPianoContent(orvtest::TempFolder& scratch, int32_t block)
{
    namespace fs = std::filesystem;
    std::unique_ptr<HostedVellor> writer = openHostedVellor(48000.0f, block);
    VstSamplerPatch* program = writer->getCurrentPatch();
    ASSERT_NE(program, nullptr);
    const std::string out = scratch.at("content");
    for (int32_t model = 0; model < piano::kModelCount; ++model)
    {
        const std::string id = piano::kModelArchiveIds[model];
        const fs::path staged = scratch.path() / "stage" / id;
        fs::create_directories(staged / "Samples");
        fs::create_directories(scratch.path() / "cache" / id);
        fs::create_directories(out);
        testsupport::writeSineWave((staged / "Samples" / "tone.wav").string(), 220.0 * (model + 1), 48000);
        const VstPath tone(("archive://" + id + "/Samples/tone.wav").c_str());
        for (int32_t character = 0; character < piano::kCharacterCount; ++character)
        {
            program->clear(false);
            program->setName((std::to_string(model) + "/" + piano::kCharacterNames[character]).c_str());
            ASSERT_NE(addKeyboardZone(*writer, program, tone), nullptr);
            for (const char* layer : piano::kLayerNames)
            {
                VstSamplerPatch* child = program->addChildFolder();
                ASSERT_NE(child, nullptr);
                child->setName(layer);
                for (int32_t zone = 0; zone < kFixtureLayerZones; ++zone)
                    ASSERT_NE(addKeyboardZone(*writer, child, tone), nullptr);
            }
            const fs::path file = staged / (std::string(piano::kCharacterNames[character]) + ".fxp");
            ASSERT_TRUE(writer->saveProgramFile(VstPath(file.string().c_str()), program));
        }
        FNPath stagedFolder(FPath::kFolder), archivePath(FPath::kFile), cache(FPath::kFolder);
        stagedFolder.fromNative(staged.string().c_str());
        archivePath.fromNative(archiveFileOf(out, model).c_str());
        cache.fromNative((scratch.path() / "cache" / id).string().c_str());
        auto archive = CmRef<FResourceArchive>::adopt(new FResourceArchive(&archivePath));
        archive->setLocalCacheFolder(&cache);
        auto info = CmRef<ArchiveInfo>::adopt(new ArchiveInfo(&archivePath));
        info->setValue("FriendlyName", piano::kModelArchiveNames[model]);
        info->setValue("ShortName", piano::kModelArchiveNames[model]);
        const std::string guid = "{" + id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" +
                                 id.substr(16, 4) + "-" + id.substr(20, 12) + "}";
        info->setValue("GUID", guid.c_str());
        if (model == 1)
            info->setValue("VstUniqueID", kFixtureModelOneId);
        ASSERT_TRUE(archive->buildFromFolder(stagedFolder, FResourceArchive::kIncludeSubfolders, nullptr, nullptr));
        ASSERT_TRUE(archive->close());
        ASSERT_TRUE(archive->open());
        ASSERT_TRUE(info->saveToArchive(archive.get()));
        ASSERT_TRUE(archive->save(0, nullptr, nullptr));
        archive->close();
    }
}

// Mounts both models' archives in folder under their ids.
inline void mountContentFolder(FVstFileSystem& fileSystem, const std::string& folder)
{
    for (int32_t model = 0; model < piano::kModelCount; ++model)
    {
        FNPath path(FPath::kFile);
        path.fromNative(archiveFileOf(folder, model).c_str());
        FString token;
        ASSERT_TRUE(fileSystem.mount(path, token, false)) << archiveFileOf(folder, model);
        ASSERT_STREQ(token.text(), piano::kModelArchiveIds[model]);
    }
}

// Builds the content once and mounts both archives under their ids.
inline void mountPianoContent(FVstFileSystem& fileSystem, orvtest::TempFolder& scratch, int32_t block)
{
    if (!std::filesystem::exists(archiveFileOf(scratch.at("content"), 0)))
    {
        ASSERT_NO_FATAL_FAILURE(buildPianoContent(scratch, block));
    }
    mountContentFolder(fileSystem, scratch.at("content"));
}

#ifdef ORV_PIANO_CONTENT
// Mounts the content the build converted from the piano's sound font.
inline void mountConvertedContent(FVstFileSystem& fileSystem)
{
    mountContentFolder(fileSystem, std::string(ORV_PIANO_CONTENT) + "/" + piano::kContentFolderName);
}
#endif

}  // namespace pianotest
