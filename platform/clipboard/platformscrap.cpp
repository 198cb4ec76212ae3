/*
 * Keeps one process-wide clipboard: byte blocks filed by flavour code, plus a generation number
 * saying which scrap they belong to. A caller takes a reference from GetCurrentScrap or ClearScrap
 * and passes it to the put and get calls, which compare it with the current generation under the
 * lock before they touch the table. Clearing empties the table and raises the generation, so
 * references handed out earlier stop matching. Bytes are copied in and out, so callers keep their
 * own buffers.
 */
#include "platform/clipboard/platformscrap.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

// A scrap is identified by its generation: a reference is the generation
// number it was taken at, never dereferenced.
namespace
{

struct ScrapState
{
    // Guards both fields below. The helpers startNew and isCurrent don't take it themselves; their
    // caller must already hold it.
    std::mutex lock;
    // Starts at 1, so a null reference doesn't match the first scrap.
    uintptr_t generation = 1;
    std::map<ScrapFlavorType, std::vector<uint8_t>> flavors;
};

ScrapState& state()
{
    static ScrapState scrap;
    return scrap;
}

ScrapRef refOf(uintptr_t generation)
{
    return reinterpret_cast<ScrapRef>(generation);
}

bool isCurrent(ScrapState& scrap, ScrapRef ref)
{
    return reinterpret_cast<uintptr_t>(ref) == scrap.generation;
}

// For example, a reference taken at generation 1 no longer matches once this has moved the scrap
// to 2.
void startNew(ScrapState& scrap)
{
    scrap.flavors.clear();
    ++scrap.generation;
}

}  // namespace

int32_t GetCurrentScrap(ScrapRef* scrap)
{
    if (scrap == nullptr)
        return kScrapParameterError;
    ScrapState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    *scrap = refOf(s.generation);
    return kScrapNoError;
}

int32_t ClearCurrentScrap()
{
    ScrapState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    startNew(s);
    return kScrapNoError;
}

int32_t ClearScrap(ScrapRef* scrap)
{
    if (scrap == nullptr)
        return kScrapParameterError;
    ScrapState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    startNew(s);
    *scrap = refOf(s.generation);
    return kScrapNoError;
}

int32_t PutScrapFlavor(ScrapRef scrap, ScrapFlavorType type, uint32_t, int32_t size, const void* data)
{
    // Size 0 with null data is accepted and stores an empty flavour, which still counts as
    // present.
    if (size < 0 || size > kScrapMaxFlavorSize || (size > 0 && data == nullptr))
        return kScrapParameterError;
    ScrapState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!isCurrent(s, scrap))
        return kScrapStale;
    // Must come before the operator[] below, which would reuse the existing entry and overwrite
    // its bytes.
    if (s.flavors.count(type) != 0)
        return kScrapDuplicateFlavor;
    const auto* bytes = static_cast<const uint8_t*>(data);
    s.flavors[type].assign(bytes, bytes + size);
    return kScrapNoError;
}

namespace
{

// Runs use on the bytes of the current scrap's flavour, under the lock.
template<typename Use>
int32_t withFlavor(ScrapRef scrap, ScrapFlavorType type, Use use)
{
    ScrapState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!isCurrent(s, scrap))
        return kScrapStale;
    const auto found = s.flavors.find(type);
    if (found == s.flavors.end())
        return kScrapNoFlavor;
    // The lock is held here and isn't recursive, so use must not call back into the scrap
    // functions.
    use(found->second);
    return kScrapNoError;
}

}  // namespace

int32_t GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType type, int32_t* size)
{
    if (size == nullptr)
        return kScrapParameterError;
    return withFlavor(scrap, type, [&](const std::vector<uint8_t>& bytes) { *size = int32_t(bytes.size()); });
}

int32_t GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType type, int32_t* size, void* data)
{
    if (size == nullptr || *size < 0 || (*size > 0 && data == nullptr))
        return kScrapParameterError;
    return withFlavor(scrap, type,
                      [&](const std::vector<uint8_t>& bytes)
                      {
                          // With 4 bytes stored, a capacity of 10 copies 4 and a capacity of 3
                          // copies 3; *size then reports that count.
                          const int32_t count = std::min<int32_t>(*size, int32_t(bytes.size()));
                          if (count > 0)
                              std::memcpy(data, bytes.data(), size_t(count));
                          *size = count;
                      });
}
