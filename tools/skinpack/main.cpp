// orvelune-skinpack: packs a skin folder into a skin pack, the resource file
// that the toolkit mounts as the skin's file system and whose "skin.xml" at
// the root it reads. The bundle's build makes its "skin.kbw" with it.
//
//   orvelune-skinpack <skin folder> <output.kbw> <extension>...
//
// Only the files whose extension is one of those given (compared without
// regard to case, without the dot) go into the pack, with the folders that
// lead to them: the scripts that draw a skin's pictures stay out. The
// folder must hold "skin.xml". The pack is built under a temporary name
// beside the output, opened again to check that it reads and holds
// "skin.xml", and only then renamed over the output, so a failed run leaves
// an earlier pack as it was. Exits 0 on success, 1 when the pack cannot be
// made, 2 on wrong arguments.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/object/cmref.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/resources/fresourcearchive.h"

namespace fs = std::filesystem;

namespace
{

constexpr const char* kSkinFile = "skin.xml";

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isPacked(const fs::path& file, const std::vector<std::string>& extensions)
{
    const std::string extension = lowerCase(file.extension().string());
    return !extension.empty() &&
           std::find(extensions.begin(), extensions.end(), extension.substr(1)) != extensions.end();
}

// Copies the files of source to pack into staging, keeping their folders.
bool stageFiles(const fs::path& source, const fs::path& staging, const std::vector<std::string>& extensions)
{
    std::error_code error;
    fs::remove_all(staging, error);
    if (!fs::create_directories(staging, error))
        return false;
    for (fs::recursive_directory_iterator it(source, error), end; !error && it != end; it.increment(error))
    {
        if (!it->is_regular_file(error) || !isPacked(it->path(), extensions))
            continue;
        const fs::path target = staging / fs::relative(it->path(), source, error);
        if (error)
            return false;
        fs::create_directories(target.parent_path(), error);
        if (error || !fs::copy_file(it->path(), target, error))
            return false;
    }
    return !error;
}

// The pack at path opens as a resource file and holds the skin's XML.
bool holdsSkin(const fs::path& path)
{
    FNPath native = FNPath::FNPathFromNative(path.c_str(), FPath::kFile);
    CmRef<FResourceArchive> archive = CmRef<FResourceArchive>::adopt(createResourceArchive(&native));
    if (!archive)
        return false;
    FPath skin(kSkinFile, "", FPath::kFile);
    const bool found = archive->fileExists(skin);
    archive->close();
    return found;
}

int pack(const fs::path& source, const fs::path& output, const std::vector<std::string>& extensions)
{
    std::error_code error;
    if (!fs::is_regular_file(source / kSkinFile, error))
    {
        std::fprintf(stderr, "orvelune-skinpack: %s holds no %s\n", source.c_str(), kSkinFile);
        return 1;
    }
    const fs::path staging = output.string() + ".staging";
    const fs::path building = output.string() + ".part";
    bool ok = stageFiles(source, staging, extensions);
    if (!ok)
        std::fprintf(stderr, "orvelune-skinpack: cannot gather the files of %s\n", source.c_str());
    if (ok)
    {
        FNPath folder = FNPath::FNPathFromNative(staging.c_str(), FPath::kFolder);
        FNPath target = FNPath::FNPathFromNative(building.c_str(), FPath::kFile);
        CmRef<FResourceArchive> archive = CmRef<FResourceArchive>::adopt(new FResourceArchive(&target));
        ok =
            archive->buildFromFolder(folder, FResourceArchive::kIncludeSubfolders | FResourceArchive::kSkipEmptyFolders,
                                     nullptr, nullptr) &&
            archive->close();
        ok = ok && holdsSkin(building);
        if (!ok)
            std::fprintf(stderr, "orvelune-skinpack: cannot write %s\n", output.c_str());
    }
    if (ok)
    {
        fs::rename(building, output, error);
        ok = !error;
        if (!ok)
            std::fprintf(stderr, "orvelune-skinpack: cannot write %s: %s\n", output.c_str(), error.message().c_str());
    }
    fs::remove_all(staging, error);
    fs::remove(building, error);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: orvelune-skinpack <skin folder> <output.kbw> <extension>...\n");
        return 2;
    }
    FNFileSystem native;  // the program-wide file system while it lives
    std::vector<std::string> extensions;
    for (int i = 3; i < argc; ++i)
        extensions.push_back(lowerCase(argv[i]));
    return pack(fs::absolute(argv[1]), fs::absolute(argv[2]), extensions);
}
