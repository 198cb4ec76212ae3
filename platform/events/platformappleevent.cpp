/*
 * Converts high-level events to and from window-system event records, and delivers them through a
 * process-wide table of handlers keyed by class and id. toEvent and fromEvent are inverses that
 * share the parameter names and types defined between them. send is separate from both: it looks
 * up the handler and calls it directly, without building an event record. The table and the
 * scripted install error are the shared state, held without a lock; reset clears both, and Scope
 * calls it on entry and exit.
 */
#include "platform/events/platformappleevent.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>

namespace
{

struct Entry
{
    uint32_t eventClass;
    uint32_t eventId;
    PlatformAppleEvents::Handler handler;
    void* context;
};

std::vector<Entry>& table()
{
    static std::vector<Entry> entries;
    return entries;
}

int32_t scriptedInstallError = PlatformAppleEvent::kNoError;

// The result points into the vector's storage, so adding or erasing an entry can invalidate it.
// Use it before the table changes.
Entry* find(uint32_t eventClass, uint32_t eventId)
{
    auto& entries = table();
    auto found =
        std::find_if(entries.begin(), entries.end(),
                     [&](const Entry& entry) { return entry.eventClass == eventClass && entry.eventId == eventId; });
    return found == entries.end() ? nullptr : &*found;
}

}  // namespace

PlatformAppleEvent PlatformAppleEvent::withFiles(uint32_t eventId, std::vector<std::string> nativePaths)
{
    PlatformAppleEvent event(kCoreClass, eventId);
    event.hasFileList = true;
    event.files = std::move(nativePaths);
    return event;
}

namespace
{

// The parameters of a high-level event record: its class and id, the file
// list (each native path ended by a NUL; present only when the event has a
// list) and the missed-required mark.
constexpr uint32_t kClassParam = platformFourCC("evcl");
constexpr uint32_t kIdParam = platformFourCC("evid");
constexpr uint32_t kFilesParam = platformFourCC("----");
constexpr uint32_t kMissedParam = platformFourCC("miss");
constexpr uint32_t kCodeType = platformFourCC("type");
constexpr uint32_t kPathsType = platformFourCC("utf8");
constexpr uint32_t kBooleanType = platformFourCC("bool");

}  // namespace

PlatformEvent PlatformAppleEvent::toEvent() const
{
    PlatformEvent event(kHighLevelEventClass, kHighLevelEventKind);
    event.set(kClassParam, kCodeType, eventClass);
    event.set(kIdParam, kCodeType, eventId);
    if (hasFileList)
    {
        std::string paths;
        for (const std::string& file : files)
            paths.append(file).push_back('\0');
        // Files "/a" and "/bc" give 7 bytes, 3 and 4 with their NULs. An empty list is still
        // stored, with size 0, so that fromEvent can tell it from an event without a list.
        event.setParameter(kFilesParam, kPathsType, paths.data(), uint32_t(paths.size()));
    }
    if (missedRequired)
        event.set(kMissedParam, kBooleanType, uint8_t(1));
    return event;
}

bool PlatformAppleEvent::fromEvent(const PlatformEvent& event, PlatformAppleEvent& out)
{
    if (!event.is({kHighLevelEventClass, kHighLevelEventKind}))
        return false;
    PlatformAppleEvent read(event.get<uint32_t>(kClassParam, kCodeType), event.get<uint32_t>(kIdParam, kCodeType));
    // get answers 0 for a parameter that is missing or of another type or size, so this also
    // rejects a record without a usable class or id.
    if (read.eventClass == 0 || read.eventId == 0)
        return false;
    uint32_t size = 0;
    // The first call passes no buffer and only learns the size; the second copies the bytes. When
    // it fails, the event simply has no list.
    if (event.getParameter(kFilesParam, kPathsType, nullptr, 0, &size) == kPlatformEventNoErr)
    {
        std::string paths(size, '\0');
        event.getParameter(kFilesParam, kPathsType, paths.data(), size);
        read.hasFileList = true;
        for (size_t start = 0; start < paths.size();)
        {
            // Without a final NUL, find answers npos and the minimum makes the rest of the bytes
            // the last path. For the 7 bytes of "/a" and "/bc", end is 2 and then 6, and start
            // reaches 7, which ends the loop.
            const size_t end = std::min(paths.find('\0', start), paths.size());
            read.files.push_back(paths.substr(start, end - start));
            start = end + 1;
        }
    }
    read.missedRequired = event.get<uint8_t>(kMissedParam, kBooleanType) != 0;
    out = std::move(read);
    return true;
}

int32_t PlatformAppleEvent::countItems() const
{
    return hasFileList ? int32_t(files.size()) : -1;
}

bool PlatformAppleEvent::getFileItem(int32_t index, std::string& nativePath) const
{
    if (!hasFileList || index < 1 || index > int32_t(files.size()))
        return false;
    const std::string& path = files[size_t(index - 1)];
    struct stat info
    {
    };
    // stat only has to succeed, so a directory passes too, while a symbolic link whose target is
    // gone fails.
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return false;
    nativePath = path;
    return true;
}

int32_t PlatformAppleEvents::installHandler(uint32_t eventClass, uint32_t eventId, Handler handler, void* context)
{
    if (!handler)
        return PlatformAppleEvent::kParameterError;
    // Tested after the null handler, which therefore answers kParameterError even while an error
    // is scripted. Handlers already in the table stay as they are.
    if (scriptedInstallError != PlatformAppleEvent::kNoError)
        return scriptedInstallError;
    // Replacing in place keeps one entry for a class and id, so the first match in find is the
    // only one.
    if (Entry* entry = find(eventClass, eventId))
    {
        entry->handler = handler;
        entry->context = context;
    }
    else
        table().push_back({eventClass, eventId, handler, context});
    return PlatformAppleEvent::kNoError;
}

int32_t PlatformAppleEvents::removeHandler(uint32_t eventClass, uint32_t eventId, Handler handler)
{
    Entry* entry = find(eventClass, eventId);
    // The context is not compared: the class, id and handler alone decide.
    if (!entry || entry->handler != handler)
        return PlatformAppleEvent::kEventNotHandled;
    auto& entries = table();
    entries.erase(entries.begin() + (entry - entries.data()));
    return PlatformAppleEvent::kNoError;
}

bool PlatformAppleEvents::isInstalled(uint32_t eventClass, uint32_t eventId)
{
    return find(eventClass, eventId) != nullptr;
}

int32_t PlatformAppleEvents::send(const PlatformAppleEvent& event)
{
    Entry* entry = find(event.eventClass, event.eventId);
    if (!entry)
        return PlatformAppleEvent::kEventNotHandled;
    // Copied first: the handler may change the table.
    const Entry target = *entry;
    return target.handler(event, target.context);
}

void PlatformAppleEvents::setScriptedInstallError(int32_t error)
{
    scriptedInstallError = error;
}

void PlatformAppleEvents::reset()
{
    table().clear();
    scriptedInstallError = PlatformAppleEvent::kNoError;
}

PlatformAppleEvents::Scope::Scope()
{
    reset();
}

PlatformAppleEvents::Scope::~Scope()
{
    reset();
}
