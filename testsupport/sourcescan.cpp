#include "testsupport/sourcescan.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testsupport/sourcedir.h"

namespace orvtest
{

std::string withoutComments(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '"' || c == '\'')
        {
            const size_t start = i;
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\')
                    ++i;
            out.append(text, start, i - start + 1);
        }
        else if (text.compare(i, 2, "//") == 0)
            i = std::min(text.find('\n', i), text.size()) - 1;
        else if (text.compare(i, 2, "/*") == 0)
            i = std::min(text.find("*/", i + 2), text.size() - 2) + 1;
        else
            out += c;
    }
    return out;
}

std::vector<SourceFile> programSources(std::initializer_list<const char*> folders)
{
    std::vector<SourceFile> files;
    const std::filesystem::path root(sourceDir());
    for (const char* folder : folders)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder))
        {
            const std::string path = std::filesystem::relative(entry.path(), root).generic_string();
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h") ||
                path.find("/tests/") != std::string::npos)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            files.push_back({path, withoutComments(text.str())});
        }
    // The directory's order is the file system's; a stable order keeps the
    // failure messages the same from run to run.
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

}  // namespace orvtest
