/*
 * Shows the path of the folder that a folder viewer currently displays. The view registers as a
 * dependent of that viewer; each notice leads to updateTitle, which asks the master tree viewer
 * for folder and tree, stores the path as the view's name and requests a redraw. Drawing then
 * reads only the name, so it does not touch the tree.
 */
#include "appframework/viewers/gfoldertitleview.h"

#include <string>

#include "appframework/trees/gtree.h"
#include "appframework/viewers/gfolderviewer.h"
#include "appframework/viewers/gtreeviewer.h"
#include "base/text/ulanguageinfo.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/ucolor.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/uscheme.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS(GFolderTitleView, UView)

namespace
{

UTranslatableText kViewing = {"Viewing: "};

}  // namespace

GFolderTitleView::GFolderTitleView(const FTypes::Rect& frame, GFolderViewer* viewer)
    : UView(frame), folderViewer(CmRef<GFolderViewer>::retain(viewer))
{
    // Sets the size before the title, whose redraw request uses the width and height.
    updateSize();
    if (folderViewer)
    {
        // Later notices cover only changes, so the first title is fetched right here.
        folderViewer->addDependent(this);
        updateTitle();
    }
}

GFolderTitleView::GFolderTitleView() = default;

GFolderTitleView::~GFolderTitleView()
{
    // The viewer is still alive because of the counted reference; without this call it would keep
    // a pointer to a destroyed view.
    if (folderViewer)
        folderViewer->removeDependent(this);
}

CmObject* GFolderTitleView::clone() const
{
    // A derived class that does not override clone gets null instead of an object cut down to this
    // class.
    if (!copiesOwnClass(this))
        return nullptr;
    // The copy registers with the same viewer and works out its own title.
    return new GFolderTitleView(getRect(), folderViewer.get());
}

void GFolderTitleView::updateTitle()
{
    GTreeViewer* master = folderViewer ? folderViewer->getMasterViewer() : nullptr;
    GTreeEntry* folder = master ? master->getCurrentFolder() : nullptr;
    GTree* tree = master ? master->getTree() : nullptr;
    // With no master viewer, folder or tree the previous title stays on display.
    if (!folder || !tree)
        return;
    FString path;
    if (!tree->getPath(folder, path, '\\', nullptr))
        return;
    // Guards against a path without text, so the name is set to an empty string instead of null.
    setName(path.text() ? path.text() : "");
    invalidateRect(FTypes::Rect(kTextStart, 0, getWidth(), getHeight()));
}

void GFolderTitleView::update(CmObject* subject, int32_t message)
{
    // On kDestroyed the viewer is going away and must not be asked for its folder any more.
    if (subject && subject == folderViewer.get() && message != kDestroyed)
        updateTitle();
}

bool GFolderTitleView::draw(const FTypes::Rect& update)
{
    {
        // The inner block ends the port's life before the base class draws.
        UDrawPort port(this);
        if (UBrush* background = getBackground())
        {
            port.setBrush(*background);
            port.fillRect(URect(update));
        }
        UScheme* scheme = UScheme::getCurrentScheme();
        URect text = getClientRect();
        if (scheme)
        {
            text.left += scheme->getMetric(UScheme::kMetricMargin);
            if (UFont* label = scheme->getFont(UScheme::kFontLabel))
            {
                // Works on a copy, since setting the colour on the scheme's own font would change
                // it for all its users.
                UFont font(*label);
                font.setColor(UColor::UColorNamed(UColor::kBlack));
                port.setFont(font);
            }
        }
        // Translated at each draw, so the prefix is not part of the stored name.
        std::string line = getTranslatedText(kViewing);
        if (getName().text())
            line += getName().text();
        port.drawTextInRect(line.c_str(), text, 1, 0);
    }
    return UView::draw(update);
}

bool GFolderTitleView::drawBackground(const FTypes::Rect& update)
{
    UView::drawBackground(update);
    UScheme* scheme = UScheme::getCurrentScheme();
    if (!scheme)
        return true;
    UDrawPort port(this);
    port.enterClientArea();
    const URect& frame = getRect();
    // For a view of 200 by 20 the box is (1, 1, 200, 19).
    scheme->drawElement(port, URect(1, 1, frame.right - frame.left, frame.bottom - frame.top - 1),
                        UScheme::kInsetGroupBox, nullptr);
    return true;
}

void GFolderTitleView::updateSize()
{
    const URect& frame = getRect();
    // A frame of 200 by 20 gives (2, 2, 199, 18), one unit inside the box drawn by drawBackground
    // on each side.
    setSizeRect(FTypes::Rect(2, 2, frame.right - frame.left - 1, frame.bottom - frame.top - 2));
}
