#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/containers/cmcontainer.h"

// A small value-keyed object for the container tests: equal, ordered and
// hashed by its key, counting the instances alive.
class CmValueProbe : public CmObject
{
    CM_DECLARE_CLASS(CmValueProbe, CmObject)
public:
    explicit CmValueProbe(int key = 0) : key(key) { alive++; }
    CmValueProbe(const CmValueProbe& other) : CmObject(other), key(other.key) { alive++; }
    ~CmValueProbe() override { alive--; }

    bool isEqual(const CmObject& other) const override;
    int32_t compare(const CmObject& other) const override;
    uint32_t hash(uint32_t size) const override { return size ? uint32_t(key) % size : 0; }

    int key;
    static int alive;
};

// The keys of a container's elements in iteration order (elements that are
// not probes give -1).
std::vector<int> keysOf(const CmContainer& container);
// The same, walking back from last().
std::vector<int> keysBackwards(const CmContainer& container);
// The elements in iteration order.
std::vector<CmObject*> elementsOf(const CmContainer& container);

// Probes made for one test; the fixture's destructor drops the references it
// still holds (those the test handed to an owning container are given up).
class ProbeSet
{
public:
    ProbeSet() = default;
    ProbeSet(const ProbeSet&) = delete;
    ProbeSet& operator=(const ProbeSet&) = delete;
    ~ProbeSet();

    CmValueProbe* make(int key);
    // Several probes with these keys, in order.
    std::vector<CmValueProbe*> make(std::initializer_list<int> keys);
    // Gives up the set's reference to a probe (the caller passed it on).
    void handOver(CmObject* probe);

private:
    std::vector<CmValueProbe*> held;
};
