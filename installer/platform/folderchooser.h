#pragma once

// The folder chooser: where the user names the folder to install into. The
// answer comes from the first command-line argument, else from a prompt
// showing the title when standard input is a terminal. An empty answer, the
// end of input or no terminal cancels. A "~" typed at the prompt stands for
// a home folder, as in the shell (which has already expanded an argument).
// Tests inject the answer.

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
    // line read from in after writing the title to prompt, when interactive,
    // with a leading "~" expanded.
    static AnswerSource commandLineAnswer(std::optional<std::string> firstArgument, std::istream& in,
                                          std::ostream& prompt, bool interactive);

    // The home folder of a user ("" for the one running), or none.
    using HomeLookup = std::function<std::optional<std::string>(const std::string& user)>;
    // The shell's tilde expansion of a typed path: "~" and "~/..." start at
    // the user's own home folder, "~name" and "~name/..." at that user's.
    // Anything else, or a name without a home folder, stays as typed.
    static std::string expandHome(const std::string& typed, const HomeLookup& homeOf);
    // $HOME for the running user (else the password database), the password
    // database for others.
    static std::optional<std::string> systemHome(const std::string& user);

    void setTitle(std::string title) { titleText = std::move(title); }
    void setCanChooseDirectories(bool can) { canChooseDirectories = can; }
    void setCanChooseFiles(bool can) { canChooseFiles = can; }
    void setCanCreateDirectories(bool can) { canCreateDirectories = can; }

    // 1 when a folder was chosen (see directory()), 0 when cancelled. An
    // answer naming something that exists but is no folder (while files may
    // not be chosen), or nothing when new folders may not be created, is
    // refused (see refusal()).
    int runModal();

    // The chosen folder: absolute, without a trailing "/" (except "/" itself).
    const std::string& directory() const { return chosenDirectory; }

    // Why the last answer was refused, "<path>: <reason>"; "" when it was
    // taken or there was no answer.
    const std::string& refusal() const { return refusalText; }

    // path made absolute against workingFolder, trailing "/" removed.
    static std::string absoluteFolderPath(const std::string& path, const std::string& workingFolder);

private:
    AnswerSource answerSource;
    std::string titleText;
    bool canChooseDirectories = true;
    bool canChooseFiles = false;
    bool canCreateDirectories = false;
    std::string chosenDirectory;
    std::string refusalText;
};

}  // namespace installer
