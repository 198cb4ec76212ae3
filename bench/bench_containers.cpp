#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/trees/cmbtree.h"
#include "base/containers/hash/cmhashtable.h"

namespace
{

// Equal, ordered and hashed by an integer key.
class Key : public CmObject
{
public:
    explicit Key(int32_t key = 0) : key(key) {}
    bool isEqual(const CmObject& other) const override { return static_cast<const Key&>(other).key == key; }
    int32_t compare(const CmObject& other) const override
    {
        const int32_t o = static_cast<const Key&>(other).key;
        return key < o ? -1 : (key > o ? 1 : 0);
    }
    uint32_t hash(uint32_t size) const override { return size ? uint32_t(key) % size : 0; }
    int32_t key;
};

// Mode-0 elements shared by every run, so only the container's own work is
// measured.
std::vector<Key>& keys()
{
    static std::vector<Key> all = []
    {
        std::vector<Key> made(100000);
        for (size_t i = 0; i < made.size(); i++)
            made[i].key = int32_t(i);
        return made;
    }();
    return all;
}

// Appends 100000 elements; the growth step decides how often the block is
// reallocated and copied.
void BM_CmArrayAppend(benchmark::State& state)
{
    const int32_t step = int32_t(state.range(0));
    std::vector<Key>& objects = keys();
    for (auto _ : state)
    {
        CmArray array(0, step);
        for (Key& object : objects)
            array.add(&object);
        benchmark::DoNotOptimize(array.getCount());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(objects.size()));
}
BENCHMARK(BM_CmArrayAppend)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond);

// Looks up each of 1000 elements in a table whose bucket count stays as
// built: 10 buckets give chains of 100, 1000 buckets chains of 1.
void BM_CmHashTableLookup(benchmark::State& state)
{
    CmHashTable table(int32_t(state.range(0)));
    std::vector<Key>& objects = keys();
    for (int32_t i = 0; i < 1000; i++)
        table.add(&objects[size_t(i)]);
    for (auto _ : state)
    {
        for (int32_t i = 0; i < 1000; i++)
        {
            Key probe(i);
            benchmark::DoNotOptimize(table.findEqual(&probe));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CmHashTableLookup)->Arg(10)->Arg(1000);

// Searches each of 1000 elements of a B-tree built in random order.
void BM_CmBTreeSearch(benchmark::State& state)
{
    CmBTree tree(int32_t(state.range(0)));
    std::vector<Key>& objects = keys();
    uint32_t x = 12345;
    std::vector<int32_t> order(1000);
    for (int32_t i = 0; i < 1000; i++)
        order[size_t(i)] = i;
    for (int32_t i = 999; i > 0; i--)
    {
        x = x * 1103515245u + 12345u;
        std::swap(order[size_t(i)], order[x % uint32_t(i + 1)]);
    }
    for (int32_t i : order)
        tree.add(&objects[size_t(i)]);
    for (auto _ : state)
    {
        for (int32_t i = 0; i < 1000; i++)
        {
            Key probe(i);
            benchmark::DoNotOptimize(tree.findEqual(&probe));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CmBTreeSearch)->Arg(3)->Arg(16);

}  // namespace
