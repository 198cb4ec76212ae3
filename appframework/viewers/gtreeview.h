#pragma once
// GTreeView: a scroll view showing a GTreeViewer of an informer, with a
// column header when the viewer options ask for one (GTreeViewer::
// kColumnHeaderArg). The browser, the key-command editor, the preference
// editor and the windows browser create their trees as GTreeViews.
//
// GUI thread only.

#include <cstdint>

#include "appframework/viewers/gtreeviewbase.h"

class GTreeInformer;
class GTreeViewer;

class GTreeView : public GTreeViewBase
{
    CM_DECLARE_CLASS_COMMON(GTreeView, GTreeViewBase)
public:
    // viewerOptions: GTreeViewer constructor bits; kColumnHeaderArg adds
    // the scroll option kTitle and a header, the viewer's kTransparent the
    // scroll option kTransparentViewerOption.
    GTreeView(const FTypes::Rect& frame, GTreeInformer* informer, uint32_t viewerOptions, uint32_t scrollOptions,
              int32_t headerHeight);
    // For creation by class name.
    GTreeView();

    GTreeViewer* getTreeViewer() const;
};
