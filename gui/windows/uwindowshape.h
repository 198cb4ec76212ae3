#pragma once
// UWindowShape: the plain window shape; it reads the window and changes
// nothing. It stands in for "no shape" when a window drops its shape.
//
// Reference counted from 1; counted in the process-wide count of interface
// objects while it lives. GUI thread only.

#include <atomic>
#include <cstdint>

#include "gui/windows/iwindowshape.h"

class UBitmap;
class UColor;

class UWindowShape : public IWindowShape
{
public:
    UWindowShape();
    // The bitmap and colour describe the outline; they are not kept.
    UWindowShape(UBitmap* bitmap, const UColor& color);
    UWindowShape(const UWindowShape&) = delete;
    UWindowShape& operator=(const UWindowShape&) = delete;

    // FUnknown's and IWindowShape's identifiers; else null and kNoInterface.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override;
    int32_t release() override;

    void apply(UWindow*) override;
    void onResized(UWindow*) override {}

protected:
    virtual ~UWindowShape();

private:
    std::atomic<int32_t> references{1};
};
