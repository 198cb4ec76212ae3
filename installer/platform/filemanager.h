#pragma once

// The file operations of the installer's copy, on POSIX calls. Every
// operation that can fail says why in *error ("<path>: <reason>"). Tests
// derive from it to make one operation fail.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace installer
{

struct FileAttributes
{
    enum class Type
    {
        Regular,
        Directory,
        SymbolicLink,
        Other
    };
    Type type = Type::Other;
    std::uint64_t size = 0;  // bytes
};

class FileManager
{
public:
    virtual ~FileManager() = default;

    // True when anything exists at path, links followed; *isDirectory tells
    // whether it is a folder.
    virtual bool fileExistsAtPath(const std::string& path, bool* isDirectory) const;

    // The names directly inside a folder ("." and ".." left out), in the order
    // the system lists them. False when the folder cannot be read.
    virtual bool directoryContentsAtPath(const std::string& path, std::vector<std::string>& names,
                                         std::string* error) const;

    // Creates one folder.
    virtual bool createDirectoryAtPath(const std::string& path, std::string* error);

    // Type and size of what is at path; with traverseLink a symbolic link
    // gives what it leads to. False when nothing is there (or the link leads
    // nowhere).
    virtual bool fileAttributesAtPath(const std::string& path, bool traverseLink, FileAttributes& attributes,
                                      std::string* error) const;

    // Opens a regular file for reading; -1 otherwise. Never waits on a pipe
    // or device.
    virtual int openForReading(const std::string& path, std::string* error);

    // Creates a new empty file in the folder of target, under a name of its
    // own (".contentcopier-<process id>-<n>.tmp"), for writing; -1 on failure.
    virtual int createTemporaryBeside(const std::string& target, std::string& temporaryPath, std::string* error);

    // Removes from folder the temporary files that copies of processes no
    // longer running left there (a copy killed outright cannot remove its
    // own). Only regular files named as createTemporaryBeside names them go;
    // those of this process and of any running process stay. The number
    // removed.
    virtual int removeLeftoverTemporaries(const std::string& folder);

    // Up to length bytes; 0 at the end of the file, -1 on failure.
    virtual long readData(int fd, char* buffer, std::size_t length, std::string* error);

    // Writes all of data.
    virtual bool writeData(int fd, const char* data, std::size_t length, std::string* error);

    // Flushes the file to its device.
    virtual bool synchronizeFile(int fd, std::string* error);

    virtual bool closeFile(int fd, std::string* error);

    // Renames from over to, replacing a file there.
    virtual bool moveItemAtPath(const std::string& from, const std::string& to, std::string* error);

    virtual bool removeItemAtPath(const std::string& path);

protected:
    // "<path>: <the system's text for code>".
    static std::string describe(const std::string& path, int code);
};

}  // namespace installer
