#pragma once
// IPath and IPath2: the face of a path object for components that know only
// FUnknown interfaces. Every operation returns a result code (0 ok). Type
// codes cross the interface as 0 file, 1 folder, 2 other, 3 package; any
// other value is taken as 0.
//
// Texts copied out (path, name, folder, name without extension) are cut at
// kMaxTextLength characters plus a terminator, so a caller's buffer of
// kTextBufferSize bytes always suffices.

#include <cstdint>

#include "base/object/funknown.h"

struct FileTypeRecord;

class IPath : public FUnknown
{
public:
    static constexpr int32_t kTextBufferSize = 1024;
    static constexpr int32_t kMaxTextLength = kTextBufferSize - 1;

    // The full text (folder text followed by the name).
    virtual int32_t getPath(char* out) = 0;
    // Parses text as a path of the given type.
    virtual int32_t setPath(const char* text, int32_t type) = 0;
    virtual int32_t setName(const char* name) = 0;
    virtual int32_t getName(char* out) = 0;
    virtual int32_t getFolder(char* out) = 0;
    // 0 to 3; *out is left alone for a type outside them.
    virtual int32_t getType(int32_t* out) = 0;
    virtual int32_t descend(const char* name, int32_t type) = 0;
    // Steps to the containing folder; the result is always 0.
    virtual int32_t ascend() = 0;
    // The path's file type, detected first when it is not known yet.
    virtual int32_t getFileType(FileTypeRecord* out) = 0;
    virtual int32_t setFileType(const FileTypeRecord* in) = 0;
    virtual int32_t makeUnique() = 0;
    // *out = a new path (the caller holds its reference), or null.
    virtual int32_t clone(IPath** out) = 0;

    // A1C994FE-749E4BFD-AE8F5A05-5AFE8B5E
    static const FUID iid;

protected:
    ~IPath() = default;
};

class IPath2 : public IPath
{
public:
    static constexpr int32_t kExtensionBufferSize = 32;

    virtual int32_t appendExtension(bool replace) = 0;
    // 0 with the extension copied into out (kExtensionBufferSize bytes) when
    // it has fewer than 32 characters; 1 when there is none or it is longer.
    virtual int32_t getExtension(char* out) = 0;
    virtual int32_t getNameWithoutExtension(char* out) = 0;

    // 6A5B5808-6DF24D23-9BE7B86E-0540D4BC
    static const FUID iid;

protected:
    ~IPath2() = default;
};
