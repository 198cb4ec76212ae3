/*
 * Decides by file type which nodes a tree shows, from an owned list of type records. accepts reads
 * the list; setFileTypeEnabled and clear edit it and then report through changed, which does
 * nothing while the filter is suspended.
 */
#include "browser/nodes/browsernodefilter.h"

#include "base/filetypes/ffiletype.h"
#include "browser/nodes/browsernode.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS(BrowserNodeFilter, CmObject)

BrowserNodeFilter::BrowserNodeFilter()
{
    fileTypes.setOwnership(CmContainer::kOwned);
}

BrowserNodeFilter::BrowserNodeFilter(const BrowserNodeFilter& other)
    : CmObject(other), changeCounter(other.changeCounter), suspended(other.suspended)
{
    fileTypes.setOwnership(CmContainer::kOwned);
    // Cloned, because both filters own their entries and would otherwise destroy the same objects.
    for (int32_t i = 0; i < other.fileTypes.getCount(); i++)
        fileTypes.add(other.fileTypes.at(i)->clone());
}

bool BrowserNodeFilter::accepts(BrowserNode* node)
{
    FPath* path = node ? node->getPath() : nullptr;
    if (!path || !path->isFile())
        return true;
    return isFileTypeEnabled(path->getFileType());
}

bool BrowserNodeFilter::isFileTypeEnabled(const FFileType& fileType) const
{
    return fileTypes.findEqual(&fileType) != nullptr;
}

const FFileType* BrowserNodeFilter::getFileTypeAt(int32_t index) const
{
    return index >= 0 && index < fileTypes.getCount() ? static_cast<const FFileType*>(fileTypes.at(index)) : nullptr;
}

void BrowserNodeFilter::setFileTypeEnabled(const FFileType& fileType, bool enabled)
{
    if (enabled)
    {
        if (!isFileTypeEnabled(fileType))
            fileTypes.add(new FFileType(fileType));
    }
    else
    {
        while (CmObject* listed = fileTypes.findEqual(&fileType))
            fileTypes.remove(listed);
    }
    changed(0);
}

void BrowserNodeFilter::clear()
{
    fileTypes.removeAll();
    changed(0);
}

void BrowserNodeFilter::changed(int32_t message)
{
    if (suspended)
        return;
    // A node that cached 4 (accepted) or 5 (rejected) matches neither value once the counter moves
    // from 4 to 6.
    changeCounter += 2;
    CmObject::changed(message);
}
