#pragma once
// IFileSystem and IFileSystem2: the face of the program-wide file system for
// components that know only FUnknown interfaces. The host classes hand it
// out under either identifier.
//
// Paths, streams and times arrive as FUnknown pointers; each must be backed
// by an object of the kind named (a native path, a stream of this file
// system, a time), else the result is 2. Results: 0 done, 1 not done or
// false, 2 invalid argument. Paths handed out (*path, *folder, *result)
// carry a reference for the caller.

#include <cstdint>

#include "base/object/funknown.h"

class IBStream;
struct FileTypeRecord;

class IFileSystem : public FUnknown
{
public:
    // The low four bits of flags are the open flags; *stream receives the
    // stream's IBStream face (1 when none).
    virtual int32_t createFile(FUnknown* path, uint32_t flags, IBStream** stream) = 0;
    virtual int32_t openFile(FUnknown* path, uint32_t flags, IBStream** stream) = 0;
    virtual int32_t closeStream(FUnknown* stream) = 0;
    // A folder path is removed with its content.
    virtual int32_t remove(FUnknown* path) = 0;
    // *exists (when given) receives the answer; 0 when the file exists.
    virtual int32_t exists(FUnknown* path, bool* exists) = 0;
    virtual int32_t rename(FUnknown* path, const char* newName) = 0;
    virtual int32_t move(FUnknown* from, FUnknown* to, bool updateFrom) = 0;
    // Makes name (at most 1024 characters and the terminator) legal in
    // place; 0 when that changed it, 1 when it was legal already.
    virtual int32_t makeLegalName(char* name) = 0;
    // A new native path from a native text or a "file" URL.
    virtual int32_t createPath(const char* text, FUnknown** path) = 0;
    virtual int32_t chooseFile(bool save, const char* title, const FileTypeRecord* type, FUnknown** path) = 0;
    virtual int32_t folderExists(FUnknown* path) = 0;
    virtual int32_t createFolder(FUnknown* path) = 0;
    virtual int32_t getPathFlags(FUnknown* path, int32_t* flags) = 0;
    virtual int32_t chooseFolder(bool mayCreate, const char* title, FUnknown* start, FUnknown** folder) = 0;
    // which 0: the creation date, 1: the modification date, into time.
    virtual int32_t getDate(FUnknown* path, int32_t which, FUnknown* time) = 0;

    // E75C4FCC-3E32494D-85F22763-851CEED4
    static const FUID iid;

protected:
    ~IFileSystem() = default;
};

class IFileSystem2 : public IFileSystem
{
public:
    // flags 0x04 saves, 0x02 opens one file, otherwise several; *result is
    // a host list of the chosen paths.
    virtual int32_t chooseFiles(const char* title, const FileTypeRecord* types, int32_t typeCount, int16_t typeIndex,
                                FUnknown* start, uint32_t flags, FUnknown** result) = 0;

    // A1EBF758-29F542BB-8C3F6165-A2284D4B
    static const FUID iid;

protected:
    ~IFileSystem2() = default;
};
