#pragma once
// PlatformAppleEvent: the high-level events the system sends a stand-alone
// application (open the application, open or print documents, show the
// preferences, quit, the display configuration changed), and the process's
// table of their handlers. An event carries its class and id as
// four-character codes and, as its direct parameter, a list of files named
// by native paths. Nothing here reaches a real system: tests and the
// headless host build events and send them.
//
// A file item reads as a file reference only while the file exists (a
// reference names an existing file), so an item naming a missing file
// fails to read.
//
// GUI thread only; the handler table is process-wide state that tests reset
// with Scope.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/events/platformevent.h"

struct PlatformAppleEvent
{
    // Results.
    static constexpr int32_t kNoError = 0;
    static constexpr int32_t kParameterError = -50;
    static constexpr int32_t kUserCanceled = -128;
    static constexpr int32_t kEventNotHandled = -1708;

    static constexpr uint32_t kCoreClass = platformFourCC("aevt");
    static constexpr uint32_t kOpenApplication = platformFourCC("oapp");
    static constexpr uint32_t kOpenDocuments = platformFourCC("odoc");
    static constexpr uint32_t kPrintDocuments = platformFourCC("pdoc");
    static constexpr uint32_t kQuitApplication = platformFourCC("quit");
    static constexpr uint32_t kShowPreferences = platformFourCC("pref");
    static constexpr uint32_t kDisplayConfiguration = platformFourCC("cnfg");

    uint32_t eventClass = kCoreClass;
    uint32_t eventId = 0;
    // Whether the direct parameter is a list; an event without one (or with
    // a direct parameter of another type) has none to read.
    bool hasFileList = false;
    std::vector<std::string> files;
    // The sender marked required parameters the receiver did not read.
    bool missedRequired = false;

    PlatformAppleEvent() = default;
    PlatformAppleEvent(uint32_t eventClass, uint32_t eventId) : eventClass(eventClass), eventId(eventId) {}
    // An open- or print-documents event whose direct parameter lists files.
    static PlatformAppleEvent withFiles(uint32_t eventId, std::vector<std::string> nativePaths);

    // The window-system event ("eppc"/1) that brings this event to the
    // program's event loop, and the event record read back from it: false
    // (out unchanged) when the event carries no high-level event.
    static constexpr uint32_t kHighLevelEventClass = platformFourCC("eppc");
    static constexpr uint32_t kHighLevelEventKind = 1;
    PlatformEvent toEvent() const;
    static bool fromEvent(const PlatformEvent& event, PlatformAppleEvent& out);

    // The number of items of the direct parameter list; -1 without a list.
    int32_t countItems() const;
    // Item index (1-based) as a file: true with its native path when the
    // item exists and names an existing file; false otherwise.
    bool getFileItem(int32_t index, std::string& nativePath) const;
};

class PlatformAppleEvents
{
public:
    // A handler answers a result code (kNoError when it handled the event).
    using Handler = int32_t (*)(const PlatformAppleEvent& event, void* context);

    // Installs (or replaces) the handler of that class and id: kNoError, or
    // kParameterError for a null handler, or the scripted install error.
    static int32_t installHandler(uint32_t eventClass, uint32_t eventId, Handler handler, void* context);
    // kNoError when that handler was installed there, else kEventNotHandled.
    static int32_t removeHandler(uint32_t eventClass, uint32_t eventId, Handler handler);
    static bool isInstalled(uint32_t eventClass, uint32_t eventId);
    // Delivers the event to its handler: the handler's answer, or
    // kEventNotHandled when none is installed.
    static int32_t send(const PlatformAppleEvent& event);

    // Tests: every later installation answers error (kNoError ends that).
    static void setScriptedInstallError(int32_t error);

    // Empties the table and the scripted error, and does it again when it
    // goes.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    static void reset();
};
