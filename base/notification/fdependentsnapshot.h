#pragma once

#include <atomic>
#include <cstdint>
#include <new>

// The private list of dependents that one notification tells, copied from
// its table under the table's lock and then walked without it.
//
// At most kMaxEntries dependents are told per notification; those registered
// beyond are left out. The first kInlineEntries live inside the object, so
// a notification of a few dependents allocates nothing; a longer one takes a
// heap block (when none can be had, only the inline part is filled). Keeping
// the entries off the stack matters because notifications nest: a dependent's
// update may change another subject.
//
// Entries are atomics because a removal on another thread clears them (under
// the table's lock) while the notifying thread reads them (without it).
template<class T>
class FDependentSnapshot
{
public:
    static constexpr int32_t kMaxEntries = 5000;
    static constexpr int32_t kInlineEntries = 16;

    FDependentSnapshot() = default;
    FDependentSnapshot(const FDependentSnapshot&) = delete;
    FDependentSnapshot& operator=(const FDependentSnapshot&) = delete;
    ~FDependentSnapshot()
    {
        if (entries != inlineEntries)
            delete[] entries;
    }

    // Makes room for `wanted` entries, at most kMaxEntries; answers the room
    // now available. Called once, before the first append().
    int32_t reserve(int32_t wanted)
    {
        if (wanted > kMaxEntries)
            wanted = kMaxEntries;
        if (wanted > capacity)
        {
            if (std::atomic<T>* block = new (std::nothrow) std::atomic<T>[wanted])
            {
                entries = block;
                capacity = wanted;
            }
        }
        return capacity;
    }

    // False once the room is used up.
    bool append(T value)
    {
        if (count >= capacity)
            return false;
        entries[count++].store(value, std::memory_order_relaxed);
        return true;
    }

    int32_t getCount() const { return count; }
    T at(int32_t index) const { return entries[index].load(std::memory_order_relaxed); }
    std::atomic<T>* data() { return entries; }

    // Clears every entry equal to `value` in `count` entries at `entries`.
    static void clear(std::atomic<T>* entries, int32_t count, T value)
    {
        for (int32_t i = 0; i < count; i++)
            if (entries[i].load(std::memory_order_relaxed) == value)
                entries[i].store(T{}, std::memory_order_relaxed);
    }

private:
    std::atomic<T> inlineEntries[kInlineEntries]{};
    std::atomic<T>* entries = inlineEntries;
    int32_t capacity = kInlineEntries;
    int32_t count = 0;
};
