#pragma once
// USelectAllNoneView: a transparent companion view as large as a matrix view
// that adds "Select All" and "Select None" to the matrix view's context menu
// and carries them out: on the matrix view's selection, or on a bit set the
// caller keeps instead (one bit per row).
//
// GUI thread only.

#include <cstdint>

#include "gui/views/uview.h"

class CmBitSet;
class UMatrixView;

class USelectAllNoneView : public UView
{
    CM_DECLARE_CLASS_COMMON(USelectAllNoneView, UView)
public:
    static constexpr int32_t kSelectAllTag = 0;
    static constexpr int32_t kSelectNoneTag = 1;

    // Neither is owned; both must outlive the view.
    USelectAllNoneView(UMatrixView* matrixView, CmBitSet* selection = nullptr);
    CmObject* clone() const override
    {
        return copiesOwnClass(this) ? new USelectAllNoneView(matrixView, selection) : nullptr;
    }

    // "ContextMenu": adds the two items (2; -1 without a menu or a point);
    // "MenuSelect": carries out the tag (1); anything else 0.
    int32_t handleMessage(FMessage* message) override;

private:
    // Selected rows and rows in all.
    void count(int32_t& selected, int32_t& rows) const;

    UMatrixView* matrixView;
    CmBitSet* selection;
};
