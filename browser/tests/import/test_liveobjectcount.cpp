// The browser's import items and nodes count as live interface objects in
// every constructor, copies included, and stop counting when destroyed.

#include <gtest/gtest.h>

#include "base/object/objectcount.h"
#include "browser/import/pathimportitem.h"
#include "browser/import/vstsamplespack.h"
#include "browser/nodes/browsernode.h"
#include "io/paths/fnpath.h"

namespace
{

// Builds one object per row from a table of factories, clones it and destroys both, comparing the
// global count with its value at the start after these steps. The parent node lives through the
// whole loop, so the resting level between rows is start + 1.
TEST(BrowserLiveObjectCount, NodesAndImportItemsCountOnceUpAndOnceDown)
{
    const int32_t start = getObjectCount();
    BrowserNode parent;
    EXPECT_EQ(getObjectCount(), start + 1);
    struct Row
    {
        const char* name;
        CmObject* (*make)(BrowserNode& parent);
    };
    const Row rows[] = {
        {"BrowserNode", [](BrowserNode&) -> CmObject* { return new BrowserNode; }},
        {"BrowserNode (parent, name)", [](BrowserNode& p) -> CmObject* { return new BrowserNode(&p, "child"); }},
        {"BrowserNode copy", [](BrowserNode& p) -> CmObject* { return p.clone(); }},
        {"VstSamplesPack", [](BrowserNode&) -> CmObject* { return new VstSamplesPack; }},
        {"PathImportItem", [](BrowserNode&) -> CmObject* { return new PathImportItem(new FNPath); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CmObject* made = row.make(parent);
        ASSERT_NE(made, nullptr);
        // A row may raise the count by exactly one, from start + 1 to start + 2. For
        // PathImportItem this also means that the path handed to it adds nothing.
        EXPECT_EQ(getObjectCount(), start + 2);
        CmObject* copy = made->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(getObjectCount(), start + 3) << "a copy is a new object";
        // The test holds the one reference to each object, so a single decrement destroys it.
        copy->decrementRefCount();
        made->decrementRefCount();
        EXPECT_EQ(getObjectCount(), start + 1);
    }
}

}  // namespace
