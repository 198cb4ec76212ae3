#include "platform/events/platformappleevent.h"

#include <sys/stat.h>

#include <algorithm>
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
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return false;
    nativePath = path;
    return true;
}

int32_t PlatformAppleEvents::installHandler(uint32_t eventClass, uint32_t eventId, Handler handler, void* context)
{
    if (!handler)
        return PlatformAppleEvent::kParameterError;
    if (scriptedInstallError != PlatformAppleEvent::kNoError)
        return scriptedInstallError;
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
