#pragma once
// UHostList: the list object the host classes make for components (and for
// the native file system's chosen paths) under the list identifier. It holds
// one reference to every element, in the order they were added; an object
// added twice is held twice. Reference counted through CmObject.

#include <cstdint>
#include <vector>

#include "base/object/cmobject.h"
#include "gui/hostcontext/ilist.h"

class UHostList : public IList, public CmObject
{
    CM_DECLARE_CLASS(UHostList, CmObject)
public:
    UHostList() = default;
    // The elements of other, in order, each with a reference of this list.
    explicit UHostList(IList& other);
    UHostList(const UHostList& other);
    UHostList& operator=(const UHostList&) = delete;
    ~UHostList() override;

    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    // 0; 2 for null (nothing added).
    int32_t add(FUnknown* object) override;
    int32_t getCount() override { return static_cast<int32_t>(elements.size()); }
    FUnknown* getAt(int32_t index) override;
    int32_t remove(FUnknown* object) override;

    // Registers the list's factory with the host classes under its
    // identifier; the registration runs when the application object starts.
    static void registerHostClass();

private:
    std::vector<FUnknown*> elements;
};
