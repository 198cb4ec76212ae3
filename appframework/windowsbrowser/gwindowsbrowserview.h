#pragma once
// GWindowsBrowserView: the windows browser's content, shared by the floating
// window and the modal dialog. A tree of the desktop's windows (a
// GWindowsInformer) on the left; on the right a column of buttons: "OK"
// (passed on to the frame), the "Mode" choice ("Selected", "Cascaded",
// "All"), "Activate" (only in the modal form, application kind 0),
// "Minimize", "Restore" and "Close Windows", and, when the program has
// online help, a help button on the topic "window/windows".
//
// The actions work on a snapshot of their windows held with counted
// references, so a window that closes itself (or another one) meanwhile is
// never touched after it was freed; the window class's all-windows switch is
// set for the action ("Cascaded") and put back on every path.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/views/uview.h"

class GTreeView;
class GWindowsInformer;
class UStringListValue;

class GWindowsBrowserView : public UView
{
    CM_DECLARE_CLASS_COMMON(GWindowsBrowserView, UView)
public:
    // Button tags.
    static constexpr int32_t kOkTag = 1;
    static constexpr int32_t kCancelTag = -1;
    static constexpr int32_t kMinimizeTag = 1000;
    static constexpr int32_t kRestoreTag = 1001;
    static constexpr int32_t kCloseTag = 1002;
    static constexpr int32_t kAllWindowsTag = 1003;
    static constexpr int32_t kActivateTag = 1004;
    // Positions of the "Mode" choice.
    static constexpr int32_t kModeSelected = 0;
    static constexpr int32_t kModeCascaded = 1;
    static constexpr int32_t kModeAll = 2;
    static constexpr const char* kHelpTopic = "window/windows";

    explicit GWindowsBrowserView(const FTypes::Rect& frame);
    GWindowsBrowserView(const GWindowsBrowserView&) = delete;
    GWindowsBrowserView& operator=(const GWindowsBrowserView&) = delete;
    ~GWindowsBrowserView() override;
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* subject, int32_t message) override;

    GWindowsInformer* getInformer() const { return informer.get(); }
    GTreeView* getTreeView() const { return treeView; }
    UStringListValue* getMode() const { return mode; }

private:
    void runAction(int32_t tag);

    CmRef<GWindowsInformer> informer;
    GTreeView* treeView = nullptr;
    UStringListValue* mode = nullptr;
};
