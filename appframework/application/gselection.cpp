/*
 * Connects a selection's changes with its viewer. Derived classes call announceChange() after a
 * change; the notice is deferred, and its delivery reaches the viewer through onChanged().
 */
#include "appframework/application/gselection.h"

#include "base/notification/fdependencies.h"

CM_DEFINE_ABSTRACT_CLASS(GSelection, CmContainer)

GSelection::GSelection(const GSelection& other) : CmContainer(other), viewer(other.viewer), flags(other.flags)
{
    size = other.size;
    ownership = other.ownership;
}

GSelection::~GSelection()
{
    if (FDependencies* table = FDependencies::getInstance())
    {
        // A notice still queued would otherwise be delivered to a destroyed selection.
        table->removeDependent(this, nullptr);
        table->cancelDeferred(this);
    }
}

void GSelection::onChanged()
{
    if (viewer)
        viewer->update(this, 1);
}

bool GSelection::removeAt(int32_t)
{
    return false;
}

void GSelection::setNotifying(bool on)
{
    if (isNotifying() == on)
        return;
    if (on)
    {
        flags |= kNotify;
        // Sent only after the flag is set, and whether or not anything changed while notifying was
        // off.
        changed(1);
    }
    else
    {
        flags &= ~uint32_t(kNotify);
    }
}

void GSelection::viewerGone(CmObject* goneViewer)
{
    if (goneViewer && goneViewer == viewer)
        viewer = nullptr;
}

void GSelection::announceChange()
{
    if (isNotifying())
        deferChanged(1);
}
