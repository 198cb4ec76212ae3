#pragma once
// GRecentDocumentPaths: the recently used documents, most recent first. The
// list owns clones of the native paths it was given. After every insertion
// it holds at most maxCount - 1 paths (9 with the default 10): addPath trims
// before it looks the path up, so re-adding a listed path to a full list
// still drops the oldest entry.
//
// One process-wide instance (getGlobal) lives for the whole process; while
// a GApplication exists it is the list's target, which opens the entry a
// recent-document menu item chose ("MenuSelect" with the 0-based "Tag").
// The defaults pool saves and restores it as an auto-saver (attribute form:
// one "Paths" sub-tree per path); paths whose files vanished are dropped on
// reading. Main (GUI) thread only.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"

class FNPath;
class FPath;
class GApplication;

class GRecentDocumentPaths : public CmObject
{
    CM_DECLARE_CLASS(GRecentDocumentPaths, CmObject)
public:
    static constexpr int32_t kDefaultMaxCount = 10;

    GRecentDocumentPaths();
    // Copies the paths, maxCount and target.
    GRecentDocumentPaths(const GRecentDocumentPaths& other);
    GRecentDocumentPaths& operator=(const GRecentDocumentPaths&) = delete;
    ~GRecentDocumentPaths() override;

    static GRecentDocumentPaths& getGlobal();

    // Puts (a clone of) path first; answers whether the list changed. False
    // for null.
    bool addPath(FPath* path);
    // Stores count (at least 2) and drops the oldest paths while count or
    // more are listed.
    void setMaxCount(int32_t count);
    int32_t getMaxCount() const { return maxCount; }
    // The owned native paths, most recent first.
    CmLinkedList& getPaths() { return paths; }
    const CmLinkedList& getPaths() const { return paths; }
    // The path at index (0 is the most recent), or null.
    FNPath* getPathAt(int32_t index) const;
    void removeAllPaths() { paths.removeAll(); }

    // Not reference counted.
    void setTarget(GApplication* application) { target = application; }
    GApplication* getTarget() const { return target; }

    // The list as a container; reading drops paths whose files are gone.
    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;
    bool writeToAttributes(FAttributes& attributes) override;
    // Replaces the list by the existing files among the "Paths" sub-trees.
    bool readFromAttributes(FAttributes& attributes) override;
    // "MenuSelect": opens the entry at "Tag" through the target; 1 (also
    // without target or entry). "MenuCanSelect": 1. Others: 0.
    int32_t handleMessage(FMessage* message) override;

private:
    void trimTo(int32_t count);
    void dropMissingFiles();

    CmLinkedList paths;
    int32_t maxCount = kDefaultMaxCount;
    GApplication* target = nullptr;
};
