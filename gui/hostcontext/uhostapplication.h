#pragma once
// UHostApplication: the application as components see it through the host
// context. It carries no data: every answer comes from the platform layer,
// the translator, the command manager or the application object
// (UApplication, and IFrameworkApplication where the application offers
// it). The texts are the process-wide ones ("Uninitialized" until an
// application sets them). Without an application a document path is
// refused (1), there is no active object (1) and the splash text goes
// nowhere. Documents are path objects of any kind (FPath: a native path or
// a URL). The FUnknown operations are left to the context that contains
// it.
//
// The bounded forms (getApplicationPath and getLanguage with a size) are for
// new callers; the interface forms write at most their documented sizes.

#include <cstdint>

#include "gui/hostcontext/ihostapplication.h"

class FPath;

class UHostApplication : public IHostApplicationObsolete, public IHostApplication2, public ISplashDisplay
{
public:
    const char* getApplicationTitle() override;
    const char* getVersionText() override;
    const char* getVersionText2() override;
    int32_t getApplicationPath(char** pathBuffer) override;
    int32_t getHostFlags(int32_t* result) override;
    int32_t getLanguage(char* buffer) override;
    int32_t translate(const char* key, char* buffer, int32_t size) override;
    int32_t runCommand(const char* category, const char* name, bool execute) override;
    int32_t openFile(const char* path, const char* projectDir) override;
    int32_t setActiveObjectValue(int32_t* value) override;

    int32_t openFile(FUnknown* path, FUnknown* projectDir) override;

    int32_t showSplashText(const char* text) override;

    // The Contents folder into size bytes; an empty text when it needs size
    // bytes or more. 0; nothing written for a null buffer or size <= 0.
    static int32_t getApplicationPath(char* buffer, int32_t size);
    // The language code, cut to size - 1 bytes. 0; nothing written for a
    // null buffer or size <= 0.
    static int32_t getLanguage(char* buffer, int32_t size);
    // The command manager's execute (execute) or check answer for the
    // command; 1 without a command manager.
    static int32_t runNamedCommand(const char* category, const char* name, bool execute);

    // The message posted to the application object to open a document:
    // "Command" "OpenFile", "Path" and, when given, "ProjectDir" (copies
    // that the message owns).
    static constexpr const char* kServiceActionMessage = "ServiceAction";

protected:
    ~UHostApplication() = default;

private:
    static void postOpenFile(const FPath& path, const FPath* projectDir);
};
