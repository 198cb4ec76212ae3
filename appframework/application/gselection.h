#pragma once
// GSelection: the abstract container of the objects a viewer has selected.
// It does not own its objects (ownership mode 0) and keeps the count of
// selected objects in the container's size field. While notifying (bit 0x1
// of the flags, set at construction) every change of the contents is
// announced as a deferred change with message 1; on delivery the selection
// tells its viewer update(selection, 1). The viewer is not counted: a viewer
// that goes away first calls viewerGone(), so that a notice still queued
// never reaches it.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/containers/cmcontainer.h"

class GSelection : public CmContainer
{
    CM_DECLARE_ABSTRACT_CLASS(GSelection, CmContainer)
public:
    enum Flags : uint32_t
    {
        kNotify = 0x1,
    };

    // Empty, mode 0, notifying.
    explicit GSelection(CmObject* viewer = nullptr) : viewer(viewer) {}
    GSelection(const GSelection& other);
    GSelection& operator=(const GSelection&) = delete;
    // Drops the queued notices and the dependents of the selection.
    ~GSelection() override;

    // Tells the viewer update(this, 1), whatever change was announced.
    void onChanged() override;

    // Removal by index is not offered.
    bool removeAt(int32_t index) override;
    // Empties the selection; what clear() answers is dropped.
    void removeAll() override { clear(); }
    // Empties the selection; true when the selection kinds say the contents
    // changed (each kind documents its answer).
    virtual bool clear() = 0;
    // The iterator a drop target walks; newIterator() here.
    virtual CmIterator* newSelectionIterator() const { return newIterator(); }
    // Whether a viewer may keep this selection when its informer is replaced.
    virtual bool canKeepOnInformerChange() const = 0;
    // Hooks a viewer calls around selection changes; nothing here.
    virtual void beginSelectionChange() {}
    virtual void endSelectionChange() {}

    // Switching notification on announces one change at once (not deferred),
    // so a batch made while it was off ends in a single notice. Nothing when
    // the state does not change.
    void setNotifying(bool on);
    bool isNotifying() const { return (flags & kNotify) != 0; }
    uint32_t getFlags() const { return flags; }

    CmObject* getViewer() const { return viewer; }
    void setViewer(CmObject* newViewer) { viewer = newViewer; }
    // The viewer is going away: forget it when it is this selection's.
    void viewerGone(CmObject* goneViewer);

protected:
    // deferChanged(1) while notifying.
    void announceChange();

    CmObject* viewer = nullptr;
    uint32_t flags = kNotify;
};
