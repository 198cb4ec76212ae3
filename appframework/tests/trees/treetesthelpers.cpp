/*
 * Answers the informer calls of the tree tests from maps and sets that a test fills beforehand,
 * and reads a tree back as a list of names. What a table doesn't mention gets a neutral answer:
 * not a folder, accepted, no children, or the object itself.
 */
#include "treetesthelpers.h"

#include "base/containers/cmcontainer.h"

CM_DEFINE_CLASS(RecordingInformer, GTreeInformerBase)
CM_DEFINE_CLASS(NoticeRecorder, CmObject)
CM_DEFINE_CLASS(TableInformer, GTreeInformer)

bool addChildrenFromTable(const std::map<const CmObject*, std::vector<CmObject*>>& table, CmObject* object,
                          CmContainer& list)
{
    auto found = table.find(object);
    if (found == table.end())
        return false;
    for (CmObject* child : found->second)
        list.add(child);
    // An object listed with an empty vector still answers true.
    return true;
}

bool RecordingInformer::isFolderObject(CmObject* object, GTreeEntry*)
{
    return folders.count(object) > 0;
}

bool RecordingInformer::acceptEntry(GTreeEntry* entry)
{
    return rejected.count(entry) == 0;
}

bool RecordingInformer::collectChildObjects(CmObject* object, CmContainer& list, int32_t&)
{
    // Logged before the answer is known, so a request that fails leaves its mark too.
    log.push_back("load");
    return addChildrenFromTable(children, object, list);
}

bool RecordingInformer::removeObjects(CmContainer&, CmObject*)
{
    log.push_back("remove");
    return !refuseRemove;
}

bool RecordingInformer::moveObjects(CmContainer&, CmObject*, CmObject*)
{
    log.push_back("move");
    return !refuseMove;
}

CmObject* RecordingInformer::getSelectionObject(CmObject* object)
{
    auto found = substitutes.find(object);
    return found == substitutes.end() ? object : found->second;
}

std::vector<std::string> childNames(const GTree& tree, const GTreeEntry* entry)
{
    std::vector<std::string> names;
    for (GTreeEntry* child = entry ? entry->firstChild() : nullptr; child;
         child = static_cast<GTreeEntry*>(child->getNext()))
    {
        const char* name = tree.getEntryName(child);
        // The cast is unchecked: data objects the tree has no name for must be GModel objects.
        if (!name && child->getDataObject())
            name = static_cast<GModel*>(child->getDataObject())->getName().text();
        names.emplace_back(name ? name : "");
    }
    return names;
}
