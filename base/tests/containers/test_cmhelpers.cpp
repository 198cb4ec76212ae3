/*
 * Supplies the probe object and the walking helpers that the container tests share. The walkers go
 * through the container's own iterator, so they check its iteration along with its content.
 * ProbeSet holds one reference to each probe it makes and drops it at the end of the test unless
 * the probe was handed over.
 */
#include "base/tests/containers/test_cmhelpers.h"

#include <algorithm>

CM_DEFINE_CLASS(CmValueProbe, CmObject)

int CmValueProbe::alive = 0;

bool CmValueProbe::isEqual(const CmObject& other) const
{
    return other.isKindOf("CmValueProbe") && static_cast<const CmValueProbe&>(other).key == key;
}

int32_t CmValueProbe::compare(const CmObject& other) const
{
    if (!other.isKindOf("CmValueProbe"))
        return CmObject::compare(other);
    const int o = static_cast<const CmValueProbe&>(other).key;
    // The keys are compared, not subtracted, because a difference of two distant ints could
    // overflow.
    return key < o ? -1 : (key > o ? 1 : 0);
}

namespace
{
int keyOf(const CmObject* object)
{
    return object && object->isKindOf("CmValueProbe") ? static_cast<const CmValueProbe*>(object)->key : -1;
}
}  // namespace

std::vector<int> keysOf(const CmContainer& container)
{
    std::vector<int> keys;
    std::unique_ptr<CmIterator> it(container.newIterator());
    while (!it->isDone())
        keys.push_back(keyOf(it->next()));
    return keys;
}

std::vector<int> keysBackwards(const CmContainer& container)
{
    std::vector<int> keys;
    std::unique_ptr<CmIterator> it(container.newIterator());
    it->last();
    // previous() returns the current element before stepping back, so the head is still collected.
    while (!it->isDone())
        keys.push_back(keyOf(it->previous()));
    return keys;
}

std::vector<CmObject*> elementsOf(const CmContainer& container)
{
    std::vector<CmObject*> elements;
    std::unique_ptr<CmIterator> it(container.newIterator());
    while (!it->isDone())
        elements.push_back(it->next());
    return elements;
}

ProbeSet::~ProbeSet()
{
    // This drops one reference only, so a probe that a sharing container still holds survives.
    for (CmValueProbe* probe : held)
        probe->decrementRefCount();
}

CmValueProbe* ProbeSet::make(int key)
{
    CmValueProbe* probe = new CmValueProbe(key);
    held.push_back(probe);
    return probe;
}

std::vector<CmValueProbe*> ProbeSet::make(std::initializer_list<int> keys)
{
    std::vector<CmValueProbe*> probes;
    for (int key : keys)
        probes.push_back(make(key));
    return probes;
}

void ProbeSet::handOver(CmObject* probe)
{
    auto it = std::find(held.begin(), held.end(), probe);
    // A probe the set does not hold is ignored.
    if (it != held.end())
        held.erase(it);
}
