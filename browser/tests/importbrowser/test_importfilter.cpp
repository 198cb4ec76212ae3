// The import browser's node filter: which nodes stay visible with a program
// category (and subcategory) chosen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/filetypes/ffiletype.h"
#include "browser/archives/archiveroot.h"
#include "browser/contentnodes/vstpatchnode.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/importbrowser/importnodefilter.h"
#include "browser/nodes/filenode.h"
#include "browser/nodes/foldernode.h"
#include "browser/nodes/icategorynode.h"
#include "browser/nodes/noderef.h"
#include "browser/tests/archives/archivetesthelpers.h"
#include "plugin/archives/archiveinfo.h"

namespace
{

using archivetest::ArchiveFixture;
using archivetest::describedXml;

// A program file that tells its stored category.
class CategoryFileNode final : public FileNode, public ICategoryNode
{
public:
    CategoryFileNode(FPath* path, int16_t category, int16_t subCategory)
        : FileNode(nullptr, path, nullptr), category(category), subCategory(subCategory)
    {
    }
    CmObject* clone() const override { return new CategoryFileNode(*this); }
    // Answers ICategoryNode itself and leaves the other interfaces to FileNode.
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (iid != ICategoryNode::iid)
            return FileNode::queryInterface(iid, object);
        // The reference is taken before the pointer is handed out, so the caller owns one and has
        // to release it. The cast matters because the result travels as void: it must point at the
        // ICategoryNode part of the object, not at its start.
        addRef();
        *object = static_cast<ICategoryNode*>(this);
        return kResultOk;
    }
    // Both forward to FileNode's count, so a reference taken through the category interface and
    // one held on the node are counted together.
    int32_t addRef() override { return FileNode::addRef(); }
    int32_t release() override { return FileNode::release(); }
    // Fills in the stored numbers even when it returns false, so a caller has to go by the return
    // value and not by the numbers.
    bool getCategory(int16_t& outCategory, int16_t& outSubCategory) override
    {
        outCategory = category;
        outSubCategory = subCategory;
        return known;
    }
    bool setCategory(int16_t, int16_t) override { return false; }

    int16_t category;
    int16_t subCategory;
    bool known = true;
};

class ImportNodeFilterTest : public ArchiveFixture
{
protected:
    // Only builds a path below the scratch directory; no file is created for it.
    FNPath* fileAt(const std::string& name) { return pathOf(scratch.at(name)); }
    static FNPath* folderAt(const std::string& native)
    {
        return new FNPath(FNPath::FNPathFromNative(native.c_str(), FPath::kFolder));
    }
    // An archive whose description lists the categories.
    NodeRef<BrowserNode> archiveWith(const std::string& name, const char* guid,
                                     const std::vector<ArchiveInfo::Category>& categories)
    {
        const std::string file =
            buildArchive(name, {{"archive.xml", describedXml(guid, name.c_str(), name.c_str())}, {"a.fxp", "CcnK"}});
        auto* root = new ArchiveRoot(nullptr, pathOf(file));
        // The categories are set on the description object in memory, after the archive has been
        // opened; the XML in the file is not changed.
        ArchiveInfo* info = root->findDescription();
        // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
        // void.
        EXPECT_NE(info, nullptr) << name;
        if (info)
            info->setCategories(categories);
        return NodeRef<BrowserNode>::adopt(root);
    }
};

TEST_F(ImportNodeFilterTest, CategoryDecidesOverProgramsAndArchivesOnly)
{
    ImportNodeFilter filter;
    // With these types enabled, the file type lets the rows of the table through and the category
    // alone decides.
    for (const FFileType* type : {&browserfiletypes::effectBank(), &browserfiletypes::effectProgram(),
                                  &browserfiletypes::waveFile(), &browserfiletypes::contentFile()})
        filter.setFileTypeEnabled(*type, true);

    auto bankProgram = [](const char* name, int16_t category, int16_t subCategory)
    {
        auto* node = new VstPatchProgramNode(nullptr, name);
        node->setCategory(category, subCategory);
        return NodeRef<BrowserNode>::adopt(node);
    };
    // Held by its own type so that known can be cleared. It stores category 3, so a filter that
    // ignored the return value of getCategory would wrongly show it under category 3.
    auto unknown = NodeRef<CategoryFileNode>::adopt(new CategoryFileNode(fileAt("unknown.fxp"), 3, 0));
    unknown->known = false;
    // One row per node. The three flags are the expected answers without a category, with category
    // 3 and any subcategory, and with category 3 and subcategory 2. The unread row retains its
    // node, since unknown already owns the first reference and adopting it twice would release it
    // twice.
    struct Case
    {
        const char* what;
        NodeRef<BrowserNode> node;
        bool anyCategory;
        bool category3;
        bool category3Sub2;
    } cases[] = {
        {"folder", NodeRef<BrowserNode>::adopt(new FolderNode(nullptr, folderAt(scratch.path().string()))), true, true,
         true},
        {"bank", NodeRef<BrowserNode>::adopt(new FileNode(nullptr, fileAt("Keys.fxb"), nullptr)), true, true, true},
        {"wave", NodeRef<BrowserNode>::adopt(new FileNode(nullptr, fileAt("Kick.wav"), nullptr)), true, false, false},
        {"fxp 3/0", NodeRef<BrowserNode>::adopt(new CategoryFileNode(fileAt("a.fxp"), 3, 0)), true, true, false},
        {"fxp 3/2", NodeRef<BrowserNode>::adopt(new CategoryFileNode(fileAt("b.fxp"), 3, 2)), true, true, true},
        {"fxp 4/0", NodeRef<BrowserNode>::adopt(new CategoryFileNode(fileAt("c.fxp"), 4, 0)), true, false, false},
        {"fxp unread", NodeRef<BrowserNode>::retain(unknown.get()), true, false, false},
        {"bank program 4/0", bankProgram("Organ", 4, 0), true, false, false},
        {"bank program 3/2", bankProgram("Piano", 3, 2), true, true, true},
        {"archive 3/1", archiveWith("Grand.zov", "{0123ABCD-4567-89AB-CDEF-0123456789AB}", {{3, 1}}), true, true,
         false},
        {"archive 5/0", archiveWith("Upright.zov", "{11112222-3333-4444-5555-666677778888}", {{5, 0}}), true, false,
         false},
    };
    const int32_t before = filter.getChangeCounter();
    for (const Case& c : cases)
        EXPECT_EQ(filter.accepts(c.node.get()), c.anyCategory) << c.what;
    // A subcategory of -1 stands for any: 3/0, 3/1 and 3/2 all pass, while 4/0 and 5/0 go.
    filter.setCategory(3, -1);
    for (const Case& c : cases)
        EXPECT_EQ(filter.accepts(c.node.get()), c.category3) << c.what;
    // Narrows within category 3: the nodes with 3/2 stay, 3/0 and the archive with 3/1 go. The
    // folder and the bank stay in each step.
    filter.setSubCategory(2);
    for (const Case& c : cases)
        EXPECT_EQ(filter.accepts(c.node.get()), c.category3Sub2) << c.what;
    // Each change is announced, so that the browser filters again.
    EXPECT_EQ(filter.getChangeCounter(), before + 4);
    int16_t category = 0;
    int16_t subCategory = 0;
    filter.getCategoryFilter(category, subCategory);
    EXPECT_EQ(category, 3);
    EXPECT_EQ(subCategory, 2);

    // The file type still comes first: a bank or program of a disabled type
    // goes, a pathless bank program does not depend on it.
    filter.setFileTypeEnabled(browserfiletypes::effectBank(), false);
    filter.setFileTypeEnabled(browserfiletypes::effectProgram(), false);
    // The rows are picked by index: 1 is the bank, 4 the program file 3/2 and 8 the bank program
    // 3/2. All three passed the category filter above, so a refusal here comes from the file type
    // alone. A row inserted earlier in the table shifts these numbers.
    EXPECT_FALSE(filter.accepts(cases[1].node.get()));
    EXPECT_FALSE(filter.accepts(cases[4].node.get()));
    EXPECT_TRUE(filter.accepts(cases[8].node.get()));
    EXPECT_TRUE(filter.accepts(nullptr));

    // The clone comes back as a plain CmObject with a reference of its own, which adopt takes
    // over; hence the cast before the filter can be read.
    auto copy = CmRef<CmObject>::adopt(filter.clone());
    static_cast<ImportNodeFilter*>(copy.get())->getCategoryFilter(category, subCategory);
    EXPECT_EQ(category, 3);
    EXPECT_EQ(subCategory, 2);
}

}  // namespace
