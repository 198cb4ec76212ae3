#pragma once
// The faces of the host context that components reach the application
// through: its texts, bundle path, language and translations, named
// commands, opening files, and the start-up splash line.

#include <cstdint>

#include "base/object/funknown.h"

class IHostApplication : public FUnknown
{
public:
    // Size of the buffer getApplicationPath writes into, terminator included.
    static constexpr int32_t kPathBufferSize = 1024;
    // Size of the buffer getLanguage writes into: two letters and the end.
    static constexpr int32_t kLanguageBufferSize = 3;

    virtual const char* getApplicationTitle() = 0;
    virtual const char* getVersionText() = 0;
    virtual const char* getVersionText2() = 0;
    // *pathBuffer points to kPathBufferSize bytes; receives the bundle's
    // Contents folder, or an empty text when it does not fit. 0.
    virtual int32_t getApplicationPath(char** pathBuffer) = 0;
    virtual int32_t getHostFlags(int32_t* result) = 0;
    // buffer holds kLanguageBufferSize bytes; receives the two-letter code.
    virtual int32_t getLanguage(char* buffer) = 0;
    // The translation of key when shorter than size, else an empty text;
    // 2 for a null key or buffer or a size of 0.
    virtual int32_t translate(const char* key, char* buffer, int32_t size) = 0;
    // Runs (execute) or checks the command; the command manager's answer.
    virtual int32_t runCommand(const char* category, const char* name, bool execute) = 0;
    // Asks the application to open a file (project folder optional); 0.
    virtual int32_t openFile(const char* path, const char* projectDir) = 0;
    virtual int32_t setActiveObjectValue(int32_t* value) = 0;

    static const FUID iid;

protected:
    ~IHostApplication() = default;
};

// The primary face; it answers to a second, older identifier.
class IHostApplicationObsolete : public IHostApplication
{
public:
    static const FUID iid;

protected:
    ~IHostApplicationObsolete() = default;
};

class IHostApplication2 : public FUnknown
{
public:
    // path and projectDir are path objects of the program.
    virtual int32_t openFile(FUnknown* path, FUnknown* projectDir) = 0;

    static const FUID iid;

protected:
    ~IHostApplication2() = default;
};

class ISplashDisplay : public FUnknown
{
public:
    virtual int32_t showSplashText(const char* text) = 0;

    static const FUID iid;

protected:
    ~ISplashDisplay() = default;
};
