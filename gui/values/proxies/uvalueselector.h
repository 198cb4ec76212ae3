#pragma once
// UValueSelector: a proxy whose target is picked from a list of candidate
// values by the integer of its selector value: index i targets candidate i,
// an index with no candidate leaves the proxy without a target. The selector
// value (an integer, range 0 ... candidates - 1) is made and owned by the
// selector; the candidates are shared (each holds a reference of the list).
//
// The selector follows its selector value as one of its dependents, so a new
// index takes effect when the value's change is delivered. A clone shares the
// selector value, with a reference and a dependency of its own.

#include "base/containers/arrays/cmarray.h"
#include "gui/values/proxies/uvalueproxy.h"

class UIntValue;

class UValueSelector : public UValueProxy
{
    CM_DECLARE_CLASS(UValueSelector, UValueProxy)
public:
    UValueSelector();
    UValueSelector(const UValueSelector& other);
    ~UValueSelector() override;

    // Appends the candidate (null is ignored) and widens the selector value's
    // range to cover it.
    void addCandidate(UValue* value);
    int32_t getCandidateCount() const { return candidates.getCount(); }
    // The value whose integer picks the target (owned by the selector).
    UIntValue* getSelectorValue() const { return selector; }

    // A change of the selector value retargets; other notices as the proxy.
    void update(CmObject* subject, int32_t message) override;

private:
    UIntValue* selector;
    CmArray candidates;
};
