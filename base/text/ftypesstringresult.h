#pragma once
// FTypes::StringResult: the ordinary IStringResult, holding the text handed
// back in an FTypes::String. Reference counted (atomically, so it may cross
// threads); created with count 1 and deleted by the release that takes the
// last reference. Counted among the live interface objects while it exists.

#include <atomic>
#include <cstdint>

#include "base/text/ftypesstring.h"
#include "base/text/istringresult.h"

namespace FTypes
{

class StringResult final : public IStringResult
{
public:
    StringResult();
    StringResult(const StringResult&) = delete;
    StringResult& operator=(const StringResult&) = delete;

    // FUnknown's and IStringResult's identifiers: a reference is taken and the
    // object stored, result 0. Any other: null stored, -1.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override;
    int32_t release() override;

    // Assigns the whole text; nothing when text is the own buffer.
    void setText(const char* text) override;

    const String& getText() const { return text; }

private:
    ~StringResult();

    std::atomic<int32_t> refCount{1};
    String text;
};

}  // namespace FTypes
