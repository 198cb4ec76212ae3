// The skin's bitmap and collection resources: produced on first request
// from the skin's files, cached in their nodes, missing or unreadable files
// giving none; the skin bitmaps and collections that follow the shared
// skin service by name, and the skin bitmap's clone that does not.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/ubitmapcollection.h"
#include "gui/images/quartzgraphichandler.h"
#include "gui/images/ubitmapfilehandler.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/resources/fresourcenodes.h"
#include "gui/skin/resources/uskinbitmap.h"
#include "gui/skin/resources/uskinbitmapcollection.h"
#include "gui/tests/skin/skinloadhelpers.h"

using namespace skinload;

namespace
{

class SkinBitmapTest : public SkinLoadTest
{
protected:
    void SetUp() override
    {
        SkinLoadTest::SetUp();
        UBitmapFileHandler::registerHandler();
        QuartzGraphicHandler::registerHandlers();
    }
    void TearDown() override
    {
        UIWizard::releaseInstance();
        SkinLoadTest::TearDown();
    }

    // The "bitmaps" skin with its images taken from the image fixtures: a
    // 2 x 2 BMP, a 3 x 2 PNG and a BMP whose rows are cut short.
    std::string bitmapSkin()
    {
        std::string folder = copySkin("bitmaps");
        std::string images = std::string(ORV_SOURCE_DIR) + "/gui/tests/data/images/";
        fs::create_directory(folder + "/images");
        fs::copy_file(images + "rgb24_2x2.bmp", folder + "/images/icon.bmp");
        fs::copy_file(images + "rgba3x2.png", folder + "/images/rgba3x2.png");
        fs::copy_file(images + "bad_short_rows.bmp", folder + "/images/broken.bmp");
        fs::copy_file(images + "rgb24_2x2.bmp", scratch.at("images.bmp"));
        return folder;
    }
    bool load(UIWizard& wizard, const std::string& folder)
    {
        FNPath path = nativeFile(folder + "/skin.xml");
        return wizard.loadFromPath(&path);
    }
};

}  // namespace

TEST_F(SkinBitmapTest, BitmapLookupsProduceOnceAndAnswerNullForWhatTheSkinCannotGive)
{
    UIWizard* wizard = UIWizard::getInstance();
    ASSERT_TRUE(load(*wizard, bitmapSkin())) << wizard->getErrorText();
    UIDescription* description = wizard->getDescription();

    UBitmap* icon = description->getBitmap("folderIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getWidth(), 2);
    EXPECT_EQ(icon->getHeight(), 2);
    EXPECT_EQ(description->getBitmap("folderIcon"), icon);  // cached in the node

    // Unknown and empty names, a missing file, a file that cannot be read
    // and a path leaving the skin folder all give none.
    for (const char* name : {"unknown", "", "missing", "broken", "outside", "up"})
        EXPECT_EQ(description->getBitmap(name), nullptr) << name;
    EXPECT_EQ(description->getBitmap(nullptr), nullptr);

    // The header's preview, its path written with a backslash.
    UBitmap* preview = description->getPreviewBitmap();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getWidth(), 3);

    // Forgetting hands the object to the caller and the next request makes
    // a new one.
    CmRef<UBitmap> kept = CmRef<UBitmap>::adopt(icon);
    EXPECT_TRUE(description->forgetBitmap(icon));
    EXPECT_FALSE(description->forgetBitmap(icon));
    UBitmap* again = description->getBitmap("folderIcon");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, icon);
}

TEST_F(SkinBitmapTest, CollectionHoldsTheChildBitmapsThatLoad)
{
    UIWizard* wizard = UIWizard::getInstance();
    ASSERT_TRUE(load(*wizard, bitmapSkin())) << wizard->getErrorText();
    UIDescription* description = wizard->getDescription();

    UBitmapCollection* collection = description->getCollection("scrollbar");
    ASSERT_NE(collection, nullptr);
    ASSERT_EQ(collection->getCount(), 2);  // the missing file is skipped
    EXPECT_EQ(collection->getAt(0)->getWidth(), 2);
    EXPECT_EQ(collection->getAt(1)->getWidth(), 3);
    EXPECT_EQ(collection->getCurrent(), nullptr);
    EXPECT_EQ(description->getCollection("scrollbar"), collection);

    EXPECT_EQ(description->getCollection("empty"), nullptr);
    EXPECT_EQ(description->getCollection("folderIcon"), nullptr);
    EXPECT_EQ(description->getCollection("unknown"), nullptr);
}

TEST_F(SkinBitmapTest, SkinBitmapsFollowTheSharedSkin)
{
    USkinBitmap icon("folderIcon");
    USkinBitmapCollection scrollbar("scrollbar");
    EXPECT_FALSE(icon.isValid());
    EXPECT_EQ(icon.getWidth(), 0);
    EXPECT_EQ(icon.getData(), nullptr);
    EXPECT_EQ(icon.getRect().right, 0);
    EXPECT_EQ(icon.getRect().bottom, 0);
    EXPECT_FALSE(scrollbar.isValid());
    EXPECT_EQ(scrollbar.getCount(), 0);
    EXPECT_EQ(scrollbar.getAt(0), nullptr);
    EXPECT_FALSE(scrollbar.select(0));

    // Loading alone tells no dependent; the skin-change notice does.
    UIWizard* wizard = UIWizard::getInstance();
    ASSERT_TRUE(load(*wizard, bitmapSkin())) << wizard->getErrorText();
    EXPECT_FALSE(icon.isValid());
    wizard->notifySkinChanged();
    EXPECT_TRUE(icon.isValid());
    EXPECT_EQ(icon.getWidth(), 2);
    EXPECT_EQ(icon.getHeight(), 2);
    EXPECT_NE(icon.getData(), nullptr);
    ASSERT_TRUE(scrollbar.isValid());
    EXPECT_EQ(scrollbar.getCount(), 2);
    EXPECT_TRUE(scrollbar.select(1));
    ASSERT_NE(scrollbar.getCurrent(), nullptr);
    EXPECT_EQ(scrollbar.getCurrent()->getWidth(), 3);

    // A clone is not a dependent of the skin service.
    const int32_t dependents = wizard->getSkinDependentCount();
    CmRef<USkinBitmap> copy = CmRef<USkinBitmap>::adopt(cmCast<USkinBitmap>(icon.clone()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(wizard->getSkinDependentCount(), dependents);

    // A skin without those names leaves both unresolved again; the clone
    // keeps its picture.
    ASSERT_TRUE(load(*wizard, copySkin("chain"))) << wizard->getErrorText();
    wizard->notifySkinChanged();
    EXPECT_FALSE(icon.isValid());
    EXPECT_EQ(icon.getWidth(), 0);
    EXPECT_FALSE(scrollbar.isValid());
    EXPECT_EQ(scrollbar.getCount(), 0);
    EXPECT_TRUE(copy->isValid());
    EXPECT_EQ(copy->getWidth(), 2);
    EXPECT_STREQ(copy->getName(), "folderIcon");
    copy = nullptr;
    EXPECT_EQ(wizard->getSkinDependentCount(), dependents);
}

TEST(SkinBitmapNodes, AttributesRoundTripWithBackslashPathsAndHexAlpha)
{
    FBitmapNode node;
    FSkinAttributeList in;
    setAttribute(in, "name", "knob");
    setAttribute(in, "path", "dir\\knob.png");
    setAttribute(in, "alpha", "#80");
    setAttribute(in, "mask", "#FF00FF");
    node.readAttributes(in);
    EXPECT_STREQ(node.getPath(), "dir/knob.png");
    EXPECT_EQ(node.getAlpha(), 0x80);
    ASSERT_NE(node.getMask(), nullptr);
    EXPECT_EQ(node.getMask()->getRed() >> 8, 0xFF);
    EXPECT_EQ(node.getMask()->getGreen() >> 8, 0);

    FSkinAttributeList out;
    node.writeAttributes(out);
    EXPECT_STREQ(getAttribute(out, "path"), "dir\\knob.png");
    EXPECT_STREQ(getAttribute(out, "alpha"), "#80");

    FSkinAttributeList bare;
    setAttribute(bare, "name", "plain");
    setAttribute(bare, "alpha", "junk");
    node.readAttributes(bare);
    EXPECT_EQ(node.getAlpha(), -1);
    EXPECT_EQ(node.getMask(), nullptr);
    EXPECT_FALSE(node.isValid());  // no path
    FSkinAttributeList written;
    node.writeAttributes(written);
    EXPECT_STREQ(getAttribute(written, "alpha"), "");
    EXPECT_STREQ(getAttribute(written, "mask"), "");
}

TEST(SkinBitmapNodes, CompiledFormKeepsPathMaskAndAlphaAndRefusesCutOrPixelRecords)
{
    FBitmapNode node;
    FSkinAttributeList in;
    setAttribute(in, "name", "knob");
    setAttribute(in, "path", "knob.png");
    setAttribute(in, "alpha", "#40");
    setAttribute(in, "mask", "#00FF00");
    node.readAttributes(in);

    auto stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    ASSERT_TRUE(node.writeBinary(*stream));
    int64_t size = stream->getSize();
    stream->seek(0, 0);
    std::unique_ptr<FTagNode> copy(createTagNode(SkinElement::kBitmap));
    ASSERT_TRUE(copy->readBinary(*stream));
    auto* bitmap = static_cast<FBitmapNode*>(copy.get());
    EXPECT_STREQ(bitmap->getName(), "knob");
    EXPECT_STREQ(bitmap->getPath(), "knob.png");
    EXPECT_EQ(bitmap->getAlpha(), 0x40);
    ASSERT_NE(bitmap->getMask(), nullptr);
    EXPECT_EQ(bitmap->getMask()->getGreen() >> 8, 0xFF);

    // Cut inside the alpha and the tag; then a record announcing pixel data.
    for (int64_t cut : {int64_t(3), int64_t(5)})
    {
        stream->setSize(size - cut);
        stream->seek(0, 0);
        FBitmapNode shorter;
        EXPECT_FALSE(shorter.readBinary(*stream)) << cut;
    }
    stream->setSize(size - 4);
    stream->seek(size - 4, 0);
    ASSERT_TRUE(stream->writeInt32(FBitmapNode::kPixelDataTag));
    stream->seek(0, 0);
    FBitmapNode withPixels;
    EXPECT_FALSE(withPixels.readBinary(*stream));
}
