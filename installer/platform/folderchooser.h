#pragma once

// The folder chooser: where the user names the folder to install into. The
// answer comes from the first command-line argument, else from a prompt
// showing the title when standard input is a terminal. An empty answer, the
// end of input or no terminal cancels. Tests inject the answer.

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace installer
{

class FolderChooser
{
public:
    // Gives the user's answer for a chooser with this title, or none.
    using AnswerSource = std::function<std::optional<std::string>(const std::string& title)>;

    explicit FolderChooser(AnswerSource answer);

    // The answer source of the program: firstArgument when given, else one
    // line read from in after writing the title to prompt, when interactive.
    static AnswerSource commandLineAnswer(std::optional<std::string> firstArgument, std::istream& in,
                                          std::ostream& prompt, bool interactive);

    void setTitle(std::string title) { titleText = std::move(title); }
    void setCanChooseDirectories(bool can) { canChooseDirectories = can; }
    void setCanChooseFiles(bool can) { canChooseFiles = can; }
    void setCanCreateDirectories(bool can) { canCreateDirectories = can; }

    // 1 when a folder was chosen (see directory()), 0 when cancelled. An
    // answer naming something that exists but is no folder (while files may
    // not be chosen), or nothing when new folders may not be created, cancels.
    int runModal();

    // The chosen folder: absolute, without a trailing "/" (except "/" itself).
    const std::string& directory() const { return chosenDirectory; }

    // path made absolute against workingFolder, trailing "/" removed.
    static std::string absoluteFolderPath(const std::string& path, const std::string& workingFolder);

private:
    AnswerSource answerSource;
    std::string titleText;
    bool canChooseDirectories = true;
    bool canChooseFiles = false;
    bool canCreateDirectories = false;
    std::string chosenDirectory;
};

}  // namespace installer
