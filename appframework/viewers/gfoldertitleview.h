#pragma once
// GFolderTitleView: a one-line bar reading "Viewing: " and the path of the
// folder a GFolderViewer shows (the display names from the root down,
// joined by backslashes). It follows the folder viewer's change notices.
//
// GUI thread only.

#include "base/object/cmref.h"
#include "gui/views/uview.h"

class GFolderViewer;

class GFolderTitleView : public UView
{
    CM_DECLARE_CLASS_COMMON(GFolderTitleView, UView)
public:
    // The text starts at the scheme's margin; the title redraws from here.
    static constexpr int32_t kTextStart = 50;

    // The viewer (may be null) gets a reference and the view as dependent.
    GFolderTitleView(const FTypes::Rect& frame, GFolderViewer* folderViewer);
    GFolderTitleView();
    ~GFolderTitleView() override;
    // A title view of the same frame and folder viewer, with its own
    // reference.
    CmObject* clone() const override;

    GFolderViewer* getFolderViewer() const { return folderViewer.get(); }
    // The view's name becomes the shown folder's path.
    virtual void updateTitle();

    void update(CmObject* subject, int32_t message) override;
    bool draw(const FTypes::Rect& update) override;
    // The scheme's inset group-box frame around the bar.
    bool drawBackground(const FTypes::Rect& update) override;
    void updateSize() override;

private:
    CmRef<GFolderViewer> folderViewer;
};
