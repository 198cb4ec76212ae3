#pragma once
// GWindowsInformer: the desktop's windows as a tree. The root stands for the
// desktop; its children are the windows without a parent window (every
// plane but the pop-ups), and each window's children are its child windows.
// The informer is a dependent of the desktop for its whole life: each change
// notice of the desktop (a window opened, closed, renamed or re-parented)
// empties the viewers' selections and rebuilds the tree, so the tree never
// shows a window that has gone.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "appframework/trees/gtreeinformer.h"

class UWindow;

class GWindowsInformer : public GTreeInformer
{
    CM_DECLARE_CLASS_COMMON(GWindowsInformer, GTreeInformer)
public:
    // Flags of a double click that opens an entry.
    static constexpr int32_t kOpenClick = 0x1;
    static constexpr int32_t kOpenRefused = 0x2;

    GWindowsInformer();
    GWindowsInformer(const GWindowsInformer& other);
    GWindowsInformer& operator=(const GWindowsInformer&) = delete;
    ~GWindowsInformer() override;
    CmObject* clone() const override { return new GWindowsInformer(*this); }

    // The desktop's change notices rebuild the tree.
    void update(CmObject* subject, int32_t message) override;

    // A window's title; null for anything else.
    const char* getObjectName(CmObject* object) override;
    bool isFolderObject(CmObject* object, GTreeEntry* parent) override;
    int32_t hasChildObjects(CmObject* object, bool foldersOnly) override;
    bool collectChildObjects(CmObject* object, CmContainer& children, int32_t& outFlags) override;
    // Windows have no icon here.
    bool getObjectIcon(CmObject* object, bool open, UBitmap*& out) override;
    // A double click on a row opens its window.
    bool clickCell(GTreeEntry* entry, intptr_t value, int32_t column, CmObject* viewer, int32_t clickFlags) override;

    // Brings the entry's window to the front and gives the keyboard focus
    // back to the first viewer; false when flags hold kOpenRefused or lack
    // kOpenClick, or the entry shows no window.
    bool openEntry(GTreeEntry* entry, int32_t flags);
    // Only windows are shown.
    static bool accepts(CmObject* object);

    // Every window of the desktop's planes but the pop-ups, child windows
    // included, the top plane's windows first.
    static std::vector<UWindow*> desktopWindows();
    // Every window of the tree (the desktop left out), in tree order.
    std::vector<UWindow*> treeWindows() const;
    // The windows of the selected entries of the viewers, in order.
    std::vector<UWindow*> selectedWindows();

    // Drops every entry and fills the tree again.
    void rebuild();
};
