// The browser's program, bank, sample and slice nodes show the product
// skin's named bitmaps.

#include <gtest/gtest.h>

#include <string>

#include "base/object/cmcast.h"
#include "browser/contentnodes/vstfilenode.h"
#include "browser/contentnodes/vstpatchnode.h"
#include "browser/contentnodes/vstsamplenode.h"
#include "browser/contentnodes/zeroxnodes.h"
#include "browser/nodes/noderef.h"
#include "browser/nodes/rootnode.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "editor/tests/startup/vexoraskinfixture.h"
#include "gui/skin/resources/uskinbitmap.h"

namespace
{

using NodeIconsTest = vexoraskin::VexoraSkinTest;

TEST_F(NodeIconsTest, ProgramBankSampleAndSliceNodesShowTheSkinsBitmaps)
{
    // The skin has to be loaded first, since the icons are looked up among its named bitmaps.
    // ASSERT ends the test here if that fails.
    ASSERT_TRUE(loadSkinFile(std::string(ORV_SOURCE_DIR) + "/product/skin/skin.xml"));
    // Neither b.fxb nor p.fxp is written: the nodes are built from the path alone, and so are
    // their icons.
    VstBankNode bank(nullptr, browsertest::nativePath(scratch.at("b.fxb"), 0));
    // chain[k] lies k + 1 program-family nodes deep in the bank.
    std::vector<NodeRef<VstPatchNode>> chain;
    BrowserNode* parent = &bank;
    for (int32_t depth = 1; depth <= 5; ++depth)
    {
        // Each node becomes the parent of the next, so chain[0] sits directly in the bank and
        // chain[4] is five deep.
        chain.push_back(NodeRef<VstPatchNode>::adopt(new VstPatchNode(parent, "p")));
        parent = chain.back().get();
    }
    // A patch node outside any bank has no depth to count and is expected to show folderIcon5,
    // like the deepest one in the chain.
    RootNode root(nullptr, "folder");
    VstPatchNode loose(&root, "p");
    // It sits directly in the bank like chain[0] but shows the program icon, so the class counts
    // as well as the depth.
    VstPatchProgramNode inBank(&bank, "p");
    VstProgramNode programFile(nullptr, browsertest::nativePath(scratch.at("p.fxp"), 0));
    VstSampleNode sample(nullptr, "s", 0);
    ZeroXSliceNode slice(nullptr, nullptr, 0);
    const struct
    {
        BrowserNode* node;
        const char* bitmap;
    } cases[] = {
        {chain[0].get(), "folderIcon1"}, {chain[1].get(), "folderIcon2"},
        {chain[2].get(), "folderIcon3"}, {chain[3].get(), "folderIcon4"},
        {chain[4].get(), "folderIcon5"}, {&loose, "folderIcon5"},
        {&inBank, "icon.fxp"},           {&bank, "icon.fxb"},
        {&programFile, "icon.fxp"},      {&sample, "sampleIcon"},
        {&slice, "sampleIcon"},
    };
    for (const auto& c : cases)
    {
        UBitmap* icon = c.node->getIcon();
        ASSERT_NE(icon, nullptr) << c.bitmap;
        auto* skinBitmap = cmCast<USkinBitmap>(icon);
        ASSERT_NE(skinBitmap, nullptr) << c.bitmap;
        EXPECT_STREQ(skinBitmap->getName(), c.bitmap);
        // A matching name alone does not prove that an image was loaded; validity and the width of
        // 16 do.
        EXPECT_TRUE(icon->isValid()) << c.bitmap;
        EXPECT_EQ(icon->getWidth(), 16) << c.bitmap;
    }
}

}  // namespace
