#pragma once
// Informer, listener and builders that the tree tests share: an informer
// that answers from tables and records the consent it was asked for, a
// dependent that keeps the change notices it receives, and named model
// objects to put into trees.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "appframework/application/gmodel.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeinformer.h"
#include "appframework/trees/gtreeinformerbase.h"
#include "base/object/cmref.h"

// Adds the children the table lists for object; false when it lists none.
bool addChildrenFromTable(const std::map<const CmObject*, std::vector<CmObject*>>& table, CmObject* object,
                          CmContainer& list);

// Answers from its tables: folders are the objects in `folders`, children
// those listed in `children`; removal and moving are refused on request,
// `rejected` entries fail acceptEntry, `substitutes` replace data objects in
// selections. Every consent asked is logged ("remove", "move", "load").
class RecordingInformer : public GTreeInformerBase
{
    CM_DECLARE_CLASS(RecordingInformer, GTreeInformerBase)
public:
    explicit RecordingInformer(GTree* tree = nullptr, int32_t flags = 0) : GTreeInformerBase(tree, flags) {}
    RecordingInformer(const RecordingInformer&) = default;

    bool isFolderObject(CmObject* object, GTreeEntry* parent) override;
    bool acceptEntry(GTreeEntry* entry) override;
    bool collectChildObjects(CmObject* object, CmContainer& children, int32_t& outFlags) override;
    bool removeObjects(CmContainer& objects, CmObject* parentObject) override;
    bool moveObjects(CmContainer& objects, CmObject* oldParent, CmObject* newParent) override;
    CmObject* getSelectionObject(CmObject* object) override;

    std::set<const CmObject*> folders;
    std::map<const CmObject*, std::vector<CmObject*>> children;
    std::set<const GTreeEntry*> rejected;
    std::map<const CmObject*, CmObject*> substitutes;
    bool refuseRemove = false;
    bool refuseMove = false;
    std::vector<std::string> log;
};

// Folders and children from a table, names through the GModel default.
class TableInformer : public GTreeInformer
{
    CM_DECLARE_CLASS(TableInformer, GTreeInformer)
public:
    explicit TableInformer(GTree* tree = nullptr) : GTreeInformer(tree) {}
    TableInformer(const TableInformer&) = default;
    bool isFolderObject(CmObject* object, GTreeEntry*) override { return children.count(object) > 0; }
    bool collectChildObjects(CmObject* object, CmContainer& list, int32_t&) override
    {
        return addChildrenFromTable(children, object, list);
    }
    int32_t hasChildObjects(CmObject* object, bool) override { return children.count(object) ? 1 : -1; }
    const char* getObjectName(CmObject* object) override
    {
        auto found = names.find(object);
        return found == names.end() ? nullptr : found->second;
    }
    std::map<const CmObject*, std::vector<CmObject*>> children;
    std::map<const CmObject*, const char*> names;
};

// Keeps (subject, message) of every update it receives.
class NoticeRecorder : public CmObject
{
    CM_DECLARE_CLASS(NoticeRecorder, CmObject)
public:
    NoticeRecorder() = default;
    NoticeRecorder(const NoticeRecorder&) = default;
    void update(CmObject* subject, int32_t message) override { notices.emplace_back(subject, message); }

    std::vector<std::pair<CmObject*, int32_t>> notices;
};

// A named model object (the caller's reference).
inline CmRef<GModel> model(const char* name)
{
    return CmRef<GModel>::adopt(new GModel(name));
}

// The display names of the entry's children, in order ("<name>" for data
// objects through the tree, the own name otherwise).
std::vector<std::string> childNames(const GTree& tree, const GTreeEntry* entry);
