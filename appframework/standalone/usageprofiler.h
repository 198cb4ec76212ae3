#pragma once
// UsageProfiler: the adapter that writes a list of UsageProfile counters
// into the profile file's attribute tree and reads them back. Written:
// "Application Name", "Application Version", "Profiles" (one profile text
// per counter, in list order) and "Total Actions" (64-bit sum); only
// "Profiles" is read, and read profiles are appended to what the list
// holds (malformed texts are skipped one by one).

#include "base/object/cmobject.h"

class CmLinkedList;

class UsageProfiler : public CmObject
{
    CM_DECLARE_CLASS(UsageProfiler, CmObject)
public:
    static constexpr const char* kRootName = "UsageProfile";
    static constexpr const char* kFileName = "Usage Profile";
    static constexpr const char* kSentFileName = "Sent Usage Profile";

    // The list (not owned) must outlive the profiler.
    explicit UsageProfiler(CmLinkedList* list = nullptr) : list(list) {}
    UsageProfiler(const UsageProfiler& other) = default;
    UsageProfiler& operator=(const UsageProfiler&) = delete;
    ~UsageProfiler() override = default;

    // False without a toolkit application or list.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

private:
    CmLinkedList* list;
};
