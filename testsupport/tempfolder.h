#pragma once
// A scratch folder of a test's own under the temporary folder.

#include <filesystem>
#include <string>

namespace orvtest
{

// Made with mkdtemp under the temporary folder ($TMPDIR, else /tmp) and
// removed with its content when the scope ends. When the folder cannot be
// made, path() is empty and isValid() false.
class TempFolder
{
public:
    // prefix starts the folder's name; six random characters follow it.
    explicit TempFolder(const char* prefix = "orv_test_");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool isValid() const { return !root.empty(); }
    const std::filesystem::path& path() const { return root; }
    // The native text of name (which may hold slashes) inside the folder.
    std::string at(const std::string& name) const { return (root / name).string(); }

private:
    std::filesystem::path root;
};

}  // namespace orvtest
