#pragma once
// UComparer: the one comparer of the process, handed out by the host classes
// under the comparer identifier. It lives from load to unload and is not
// reference counted (addRef and release answer 1).

#include "gui/hostcontext/icomparer.h"

class UComparer final : public IComparer
{
public:
    static UComparer& get();

    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }

    int32_t isSameObject(FUnknown* a, FUnknown* b) override;
    int32_t compare(FUnknown* a, FUnknown* b, int32_t* result) override;

    // Registers the comparer with the host classes under its identifier.
    static void registerHostClass();

private:
    UComparer() = default;
};
