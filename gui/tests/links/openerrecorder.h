#pragma once
// The desktop's opener replaced, for the life of the scope, by a script that
// writes its arguments, one a line, into a file of a scratch folder; the file
// appears only once the script is done.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files/platformlaunch.h"
#include "testsupport/tempfolder.h"

namespace orvtest
{

class OpenerRecorder
{
public:
    explicit OpenerRecorder(const TempFolder& folder) : script(folder.at("open.sh")), record(folder.at("opened"))
    {
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << record << ".tmp\"\nmv \"" << record
                              << ".tmp\" \"" << record << "\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        PlatformLaunch::setOpenerOverride(script.c_str());
    }
    ~OpenerRecorder() { PlatformLaunch::setOpenerOverride(nullptr); }
    OpenerRecorder(const OpenerRecorder&) = delete;
    OpenerRecorder& operator=(const OpenerRecorder&) = delete;

    // Whether the opener ran since the last take.
    bool ran() const { return std::filesystem::exists(record); }
    // The arguments of the next run, once it finished (bounded wait for the
    // child process).
    std::string take() const
    {
        for (int i = 0; i < 1000 && !std::filesystem::exists(record); ++i)
            ::usleep(5000);
        std::stringstream text;
        text << std::ifstream(record).rdbuf();
        std::filesystem::remove(record);
        return text.str();
    }

    std::string script;
    std::string record;
};

}  // namespace orvtest
