#include "installer/platform/folderchooser.h"

#include <cerrno>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace installer
{

namespace
{

std::string workingFolder()
{
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr)
    {
        if (errno != ERANGE || buffer.size() >= 1024u * 1024u)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

}  // namespace

FolderChooser::FolderChooser(AnswerSource answer) : answerSource(std::move(answer)) {}

FolderChooser::AnswerSource FolderChooser::commandLineAnswer(std::optional<std::string> firstArgument, std::istream& in,
                                                             std::ostream& prompt, bool interactive)
{
    return [firstArgument = std::move(firstArgument), &in, &prompt,
            interactive](const std::string& title) -> std::optional<std::string>
    {
        if (firstArgument)
            return firstArgument;
        if (!interactive)
            return std::nullopt;
        prompt << title << ": " << std::flush;
        std::string line;
        if (!std::getline(in, line))
            return std::nullopt;
        return line;
    };
}

std::string FolderChooser::absoluteFolderPath(const std::string& path, const std::string& workingFolder)
{
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/')
    {
        absolute = workingFolder + (workingFolder.empty() || workingFolder.back() != '/' ? "/" : "") + absolute;
    }
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    return absolute;
}

int FolderChooser::runModal()
{
    if (!answerSource || !canChooseDirectories)
        return 0;
    const std::optional<std::string> answer = answerSource(titleText);
    if (!answer || answer->empty())
        return 0;
    std::string chosen = *answer;
    if (chosen[0] != '/')
    {
        const std::string here = workingFolder();
        if (here.empty())
            return 0;
        chosen = absoluteFolderPath(chosen, here);
    }
    else
    {
        chosen = absoluteFolderPath(chosen, {});
    }
    struct stat info
    {
    };
    if (::stat(chosen.c_str(), &info) == 0)
    {
        if (!S_ISDIR(info.st_mode) && !canChooseFiles)
            return 0;
    }
    else if (!canCreateDirectories)
    {
        return 0;
    }
    chosenDirectory = std::move(chosen);
    return 1;
}

}  // namespace installer
