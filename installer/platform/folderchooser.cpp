/*
 * Turns a user's answer into an absolute folder path, or into a cancellation or refusal. runModal
 * fetches the answer from the injected source, completes a relative path with the working folder
 * and checks the result against the permission flags. The source built by commandLineAnswer
 * expands a typed "~" before runModal sees it. The flags and title must therefore be set before
 * runModal, and directory() is meaningful after it has returned 1.
 */
#include "installer/platform/folderchooser.h"

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace installer
{

namespace
{

std::string workingFolder()
{
    std::vector<char> buffer(4096);
    // ERANGE means the buffer is too small, so it doubles from 4096 bytes up to 1 MiB; beyond
    // that, or on another error, the result is "".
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
    // The two streams are captured by reference and must outlive the returned function. The
    // argument is held by value, so repeated calls give the same answer.
    return [firstArgument = std::move(firstArgument), &in, &prompt,
            interactive](const std::string& title) -> std::optional<std::string>
    {
        if (firstArgument)
            return firstArgument;
        if (!interactive)
            return std::nullopt;
        // Flushed because the prompt ends without a newline and could otherwise stay in the buffer
        // while the user is awaited.
        prompt << title << ": " << std::flush;
        std::string line;
        if (!std::getline(in, line))
            return std::nullopt;
        return expandHome(line, &FolderChooser::systemHome);
    };
}

std::string FolderChooser::expandHome(const std::string& typed, const HomeLookup& homeOf)
{
    if (typed.empty() || typed[0] != '~' || !homeOf)
        return typed;
    const std::size_t slash = typed.find('/');
    // "~ab/docs" has its slash at 3, giving user "ab" and rest "/docs"; "~/docs" gives an empty
    // user, meaning the running one.
    const std::string user = typed.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    const std::optional<std::string> home = homeOf(user);
    if (!home || home->empty())
        return typed;
    const std::string rest = slash == std::string::npos ? std::string() : typed.substr(slash);
    // "/" as home with "/x" after it gives "/x", not "//x".
    if (*home == "/" && !rest.empty())
        return rest;
    return *home + rest;
}

std::optional<std::string> FolderChooser::systemHome(const std::string& user)
{
    if (user.empty())
    {
        // An empty HOME counts as unset and falls through to the password database.
        if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
            return std::string(home);
    }
    std::vector<char> buffer(16384);
    struct passwd entry
    {
    };
    struct passwd* found = nullptr;
    const int code = user.empty() ? ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)
                                  : ::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found);
    // An unknown user gives code 0 with found left null, so both are tested.
    if (code != 0 || found == nullptr || found->pw_dir == nullptr)
        return std::nullopt;
    // pw_dir points into the local buffer, so the text is copied out before returning.
    return std::string(found->pw_dir);
}

std::string FolderChooser::absoluteFolderPath(const std::string& path, const std::string& workingFolder)
{
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/')
    {
        absolute = workingFolder + (workingFolder.empty() || workingFolder.back() != '/' ? "/" : "") + absolute;
    }
    // "docs/" against "/srv" becomes "/srv/docs". The size test keeps "/" itself from shrinking to
    // nothing. "." and ".." parts are not resolved.
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    return absolute;
}

int FolderChooser::runModal()
{
    // Cleared first so that a plain cancellation does not show the previous refusal. The chosen
    // directory changes only on success.
    refusalText.clear();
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
        {
            refusalText = chosen + ": not a folder";
            return 0;
        }
    }
    else if (!canCreateDirectories)
    {
        refusalText = chosen + ": no such folder";
        return 0;
    }
    // A path that does not exist yet gets here when new folders are allowed; it is accepted but
    // not created.
    chosenDirectory = std::move(chosen);
    return 1;
}

}  // namespace installer
