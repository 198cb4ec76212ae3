// orvelune-views: draws the product's views with its skin and the converted
// piano loaded, one PNG per view.
//
//   orvelune-views [--skin FILE] [--content FOLDER] OUTDIR [VIEW...]
//   orvelune-views --list
//   orvelune-views --help
//
// Without VIEW names every view is drawn (OUTDIR/<view>.png). --skin
// defaults to the product's skin of the source tree, --content to the
// piano's content archives of the build tree (the "Orvelune Content" folder,
// or the folder holding it). Exits 0 when every picture was written (and
// for --help and --list), 1 when one could not be drawn or written, 2 on
// wrong arguments, said in one line.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/platformpngwriter.h"
#include "product/piano/pianomodels.h"
#include "tools/views/viewpictures.h"

namespace
{

const char kUsage[] = "usage: orvelune-views [--skin FILE] [--content FOLDER] OUTDIR [VIEW...]\n"
                      "       orvelune-views --list\n"
                      "       orvelune-views --help\n";

// A view's picture depends only on the view: the same on every run, drawn
// alone or among the others.
const char kHelp[] = "Draws the product's views with its skin and the converted piano loaded,\n"
                     "one PNG per view (OUTDIR/<view>.png); every view without VIEW names.\n"
                     "\n"
                     "  --skin FILE       the piano's skin document (default: the source tree's)\n"
                     "  --content FOLDER  the piano's content archives: the \"Orvelune Content\" folder, or\n"
                     "                    the folder orvelune-content --soundfont wrote it into\n"
                     "                    (default: the build tree's)\n"
                     "  --list            the names of the views\n"
                     "\n"
                     "A view's picture depends only on the view: it is the same on every run and\n"
                     "drawn alone as among the others. What would differ from machine to machine\n"
                     "is drawn as fixed values: the Options page's memory read-outs show a\n"
                     "machine of 8 GB with 4 GB free (6 GB available), the clock stands still\n"
                     "but for the steps the pictures take, the screen is 1920 x 1200, and the\n"
                     "settings are the factory settings (a configuration folder of the\n"
                     "program's own, removed afterwards). The volumes in the browser's tree and\n"
                     "the folder of the content archives are the machine's.\n"
                     "\n"
                     "Exits 0 when every picture was written, 1 when one could not be drawn or\n"
                     "written, 2 on wrong arguments (said in one line).\n";

// A usage error: one line, exit 2.
int usageError(const std::string& what)
{
    std::fprintf(stderr, "orvelune-views: %s; try --help\n", what.c_str());
    return 2;
}

// The folder of the content archives that folder names: itself, or the
// content folder inside it that orvelune-content --soundfont writes.
std::string contentArchiveFolder(const std::string& folder)
{
    std::error_code failure;
    const std::filesystem::path inner = std::filesystem::path(folder) / piano::kContentFolderName;
    return std::filesystem::is_directory(inner, failure) ? inner.string() : folder;
}

}  // namespace

int main(int argc, char** argv)
{
    viewpictures::Options options;
    options.skin = ORV_PRODUCT_SKIN;
    options.contentFolder = ORV_PIANO_CONTENT_FOLDER;
    std::vector<std::string> arguments;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-')
        {
            arguments.push_back(argument);
            continue;
        }
        if (argument == "--")
            optionsEnded = true;
        else if (argument == "--help" || argument == "-h")
        {
            std::printf("%s\n%s", kUsage, kHelp);
            return 0;
        }
        else if (argument == "--list")
        {
            for (const std::string& name : viewpictures::viewNames())
                std::printf("%s\n", name.c_str());
            return 0;
        }
        else if (argument == "--skin" || argument == "--content")
        {
            if (i + 1 >= argc || !argv[i + 1][0])
                return usageError("option " + argument + " needs a value");
            (argument == "--skin" ? options.skin : options.contentFolder) = argv[++i];
        }
        else
            return usageError("unknown option " + argument);
    }
    if (arguments.empty())
        return usageError("missing OUTDIR");
    options.contentFolder = contentArchiveFolder(options.contentFolder);
    const std::filesystem::path folder = std::filesystem::absolute(arguments.front());
    std::vector<std::string> views(arguments.begin() + 1, arguments.end());
    if (views.empty())
        views = viewpictures::viewNames();
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed)
    {
        std::fprintf(stderr, "orvelune-views: %s: %s\n", folder.c_str(), failed.message().c_str());
        return 1;
    }

    int result = 0;
    {
        viewpictures::ViewPictures pictures;
        std::string error;
        if (!pictures.open(options, error))
        {
            std::fprintf(stderr, "orvelune-views: %s\n", error.c_str());
            return 1;
        }
        for (const std::string& view : views)
        {
            viewpictures::Picture picture;
            const std::string file = (folder / (view + ".png")).string();
            if (!pictures.draw(view, picture, error))
            {
                std::fprintf(stderr, "orvelune-views: %s: %s\n", view.c_str(), error.c_str());
                result = 1;
            }
            else if (!PlatformPngWriter::write(file.c_str(), picture.pixels.data(), picture.width, picture.height,
                                               picture.rowBytes))
            {
                std::fprintf(stderr, "orvelune-views: cannot write %s\n", file.c_str());
                result = 1;
            }
            else
                std::printf("%s\n", file.c_str());
        }
    }
    return result;
}
