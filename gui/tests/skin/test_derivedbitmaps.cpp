// The derived bitmap resources (film strips, dynamic bitmaps, sections): made
// on their own file or on the bitmap resource their path names, guarded
// against paths that lead back to themselves, clipped to their source, kept
// alive past the "temporary" release of their source, and stored with their
// pixels in the compiled form.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/object/cmcast.h"
#include "base/streams/fmemorystream.h"
#include "gui/bitmaps/ubitmapsection.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/udynamicbitmap.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/skin/resources/fcursornode.h"
#include "gui/skin/resources/fderivedbitmapnodes.h"
#include "gui/skin/resources/fshapenodes.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "gui/tests/skin/skintesthelpers.h"
#include "gui/windows/ucomplexwindowshape.h"
#include "platform/graphics/platformpixels.h"

using namespace skinload;

namespace
{

class DerivedBitmapTest : public SkinImageTest
{
protected:
    // The "derived" skin: "knob" and "source" are a 2 x 2 BMP, "wide" a
    // 3 x 2 PNG. With knobFile the skin folder also holds a file named
    // "knob" (the PNG).
    UIDescription* loadDerived(bool knobFile)
    {
        std::string folder = copySkin("derived");
        std::string images = std::string(ORV_SOURCE_DIR) + "/gui/tests/data/images/";
        fs::create_directory(folder + "/images");
        fs::copy_file(images + "rgb24_2x2.bmp", folder + "/images/icon.bmp");
        fs::copy_file(images + "rgba3x2.png", folder + "/images/wide.png");
        if (knobFile)
            fs::copy_file(images + "rgba3x2.png", folder + "/knob");
        fs::create_directory(folder + "/cursors");
        fs::copy_file(std::string(ORV_SOURCE_DIR) + "/gui/tests/data/cursors/cut.cur", folder + "/cursors/cut.cur");
        FNPath path = nativeFile(folder + "/skin.xml");
        UIWizard* wizard = UIWizard::getInstance();
        EXPECT_TRUE(wizard->loadFromPath(&path)) << wizard->getErrorText();
        return wizard->getDescription();
    }
};

}  // namespace

TEST_F(DerivedBitmapTest, FilmStripTakesItsFileElseTheNamedResource)
{
    for (bool knobFile : {false, true})
    {
        SCOPED_TRACE(knobFile ? "file knob present" : "no file knob");
        UIDescription* description = loadDerived(knobFile);
        ASSERT_NE(description, nullptr);
        auto* strip = cmCast<UFilmStrip>(description->getBitmap("knobStrip"));
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->getFrameCount(), 2);
        EXPECT_EQ(strip->getInterval(), 100);  // "0" gives 100
        if (knobFile)
            EXPECT_EQ(strip->getSource()->getWidth(), 3);  // the file wins
        else
            EXPECT_EQ(strip->getSource(), description->getBitmap("knob"));
        EXPECT_EQ(description->getBitmap("knobStrip"), strip);
        UIWizard::releaseInstance();
        fs::remove_all(scratch.at("derived"));
    }
}

TEST_F(DerivedBitmapTest, PathsLeadingBackToTheirNodeGiveNull)
{
    UIDescription* description = loadDerived(false);
    ASSERT_NE(description, nullptr);
    // A strip naming itself, and a strip and a dynamic bitmap naming each
    // other, asked for from either end and twice.
    for (const char* name : {"self", "loopA", "loopB", "self", "loopA"})
        EXPECT_EQ(description->getBitmap(name), nullptr) << name;
    // A path out of the skin folder is no file, and names no resource.
    EXPECT_EQ(description->getBitmap("escape"), nullptr);

    // Strips chain0 .. chain8, each naming the next, the last naming "knob":
    // at most eight nodes are produced one inside the other, so from chain1
    // (nine nodes down to the bitmap) nothing comes, from chain2 (eight) the
    // bitmap's strip.
    FTagNode* resources = description->getRoot()->findSection(SkinElement::kResources);
    auto addLink = [&](const std::string& name, const std::string& target)
    {
        auto* node = static_cast<FFilmStripNode*>(createTagNode(SkinElement::kFilmStrip));
        CmRef<FSkinAttributeList> attributes = CmRef<FSkinAttributeList>::adopt(
            makeAttributes({{"name", name.c_str()}, {"path", target.c_str()}, {"framecount", "1"}}));
        node->readAttributes(*attributes);
        resources->addChildSorted(node);
    };
    for (int32_t i = 0; i < 9; ++i)
        addLink("chain" + std::to_string(i), i == 8 ? std::string("knob") : "chain" + std::to_string(i + 1));
    EXPECT_EQ(description->getBitmap("chain1"), nullptr);
    EXPECT_NE(description->getBitmap("chain2"), nullptr);
}

TEST_F(DerivedBitmapTest, SectionsAreClippedToTheirSource)
{
    UIDescription* description = loadDerived(false);
    ASSERT_NE(description, nullptr);
    // 1,0,10,2 of a 3 x 2 picture: only columns 1 and 2 are cut.
    auto* cut = cmCast<UDIBitmap>(description->getBitmap("cut"));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->getWidth(), 2);
    EXPECT_EQ(cut->getHeight(), 2);
    auto* wide = cmCast<UDIBitmap>(description->getBitmap("wide"));
    ASSERT_NE(wide, nullptr);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(PlatformPixels::read(cut->getRow(y), x), PlatformPixels::read(wide->getRow(y), x + 1));

    auto* shown = cmCast<UBitmapSection>(description->getBitmap("shown"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(edges(shown->getSection()), "1,0,3,1");
    EXPECT_EQ(shown->getDelegate(), wide);

    EXPECT_EQ(description->getBitmap("away"), nullptr);
}

TEST_F(DerivedBitmapTest, PreloadingReleasesTemporarySourcesButKeepsWhatWasMadeFromThem)
{
    UIDescription* description = loadDerived(false);
    ASSERT_NE(description, nullptr);
    description->preloadResources();
    auto* source = static_cast<FBitmapNode*>(description->findBitmapNode("source"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->getBitmap(), nullptr);
    // A strip made before its source's node and one made after it.
    for (const char* name : {"stripBefore", "stripAfter"})
    {
        auto* node = static_cast<FBitmapNode*>(description->findBitmapNode(name));
        auto* strip = cmCast<UFilmStrip>(node->getBitmap());
        ASSERT_NE(strip, nullptr) << name;
        ASSERT_NE(strip->getSource(), nullptr) << name;
        EXPECT_EQ(strip->getSource()->getWidth(), 2) << name;
        EXPECT_NE(strip->getSource()->getData(), nullptr) << name;
    }
    // Non-temporary sources stay cached.
    EXPECT_NE(static_cast<FBitmapNode*>(description->findBitmapNode("knob"))->getBitmap(), nullptr);
}

TEST_F(DerivedBitmapTest, ShapeHasAPartForEachMaskedBitmap)
{
    UIDescription* description = loadDerived(false);
    ASSERT_NE(description, nullptr);
    // Of the three areas only the one naming a masked bitmap gives a part.
    auto* shape = dynamic_cast<UComplexWindowShape*>(description->getShape("outline"));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getAreaView()->getChildCount(), 1);
    EXPECT_EQ(description->getShape("outline"), shape);
    EXPECT_EQ(description->getShape("bare"), nullptr);
    EXPECT_EQ(description->getShape("nosuch"), nullptr);
}

TEST_F(DerivedBitmapTest, CursorResourcesAreReadOnFirstRequest)
{
    UIDescription* description = loadDerived(false);
    ASSERT_NE(description, nullptr);
    auto* node = dynamic_cast<FCursorNode*>(description->getRoot()
                                                ->findSection(SkinElement::kResources)
                                                ->findSectionChild("scissors", SkinElement::kCursor));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getCursor(), nullptr);  // nothing read while loading
    UCursor* scissors = description->getCursor("scissors");
    ASSERT_NE(scissors, nullptr);
    EXPECT_FALSE(scissors->isEmpty());
    EXPECT_EQ(node->getCursor(), scissors);
    EXPECT_EQ(description->getCursor("scissors"), scissors);
    // A resource whose file is missing gives none; a name no resource has
    // is the built-in cursor.
    EXPECT_EQ(description->getCursor("nocursor"), nullptr);
    EXPECT_NE(description->getCursor("beam"), nullptr);
    UCursor::releaseCache();
}

TEST(DerivedBitmapNodes, AttributesReadAndWriteBack)
{
    struct Case
    {
        int32_t element;
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        const char* attribute;
        const char* written;
    };
    const Case cases[] = {
        {SkinElement::kFilmStrip, {{"name", "s"}, {"path", "a"}}, "interval", "100"},
        {SkinElement::kFilmStrip, {{"name", "s"}, {"path", "a"}, {"interval", "-5"}}, "interval", "100"},
        {SkinElement::kFilmStrip, {{"name", "s"}, {"path", "a"}, {"interval", "#20"}}, "interval", "32"},
        {SkinElement::kFilmStrip, {{"framealign", "horizontal|vertical"}}, "framealign", "vertical"},
        {SkinElement::kFilmStrip, {{"framealign", "horizontal"}}, "framealign", "horizontal"},
        {SkinElement::kFilmStrip, {{"framecount", "x"}}, "framecount", "0"},
        {SkinElement::kDynamicBitmap, {{"style", "vrepeat hrepeat"}}, "style", "hrepeat|vrepeat"},
        {SkinElement::kDynamicBitmap, {{"center", "2,3,4,5"}}, "center", "2,3,4,5"},
        {SkinElement::kThemeBitmap, {{"group", "accent"}}, "group", "accent"},
        {SkinElement::kSection, {{"size", "1,2,3,4"}}, "rect", "1,2,4,6"},
        {SkinElement::kSection, {{"rect", "bad"}, {"size", "1,2,3,4"}}, "rect", "1,2,4,6"},
        {SkinElement::kSection, {{"rect", "0,0,10,10"}, {"size", "1,2,3,4"}}, "rect", "0,0,10,10"},
        {SkinElement::kBitmap, {{"alpha", "200"}}, "alpha", "#C8"},
        {FAreaNode::kElementId, {{"attach", "all"}}, "attach", "all"},
        {FAreaNode::kElementId, {{"attach", "left|top"}}, "attach", "left|top"},
        {FAreaNode::kElementId, {{"attach", "all|left"}}, "attach", "left"},
        {FAreaNode::kElementId, {{"offset", "4"}}, "offset", "0,0"},
        {FAreaNode::kElementId, {{"offset", "4,-2"}}, "offset", "4,-2"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<FTagNode> node(createTagNode(c.element));
        ASSERT_NE(node, nullptr);
        CmRef<FSkinAttributeList> in = CmRef<FSkinAttributeList>::adopt(makeAttributes(c.attributes));
        node->readAttributes(*in);
        FSkinAttributeList out;
        node->writeAttributes(out);
        const char* value = getAttribute(out, c.attribute);
        EXPECT_STREQ(value ? value : "(absent)", c.written) << getElementName(c.element) << " " << c.attribute;
    }
    // Validity: a strip needs frames, a section a rectangle.
    std::unique_ptr<FTagNode> strip(createTagNode(SkinElement::kFilmStrip));
    CmRef<FSkinAttributeList> noFrames = CmRef<FSkinAttributeList>::adopt(makeAttributes({{"path", "a"}}));
    strip->readAttributes(*noFrames);
    EXPECT_FALSE(strip->isValid());
    EXPECT_TRUE(strip->isKindOf(SkinElement::kBitmap));
}

TEST(DerivedBitmapNodes, CompiledBitmapCarriesItsPixels)
{
    FBitmapNode node;
    CmRef<FSkinAttributeList> attributes =
        CmRef<FSkinAttributeList>::adopt(makeAttributes({{"name", "b"}, {"path", "nowhere.png"}, {"alpha", "#40"}}));
    node.readAttributes(*attributes);
    auto pixels = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(3, 2), 32));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            PlatformPixels::write(pixels->getRow(y), x, PlatformPixels::make(255, uint8_t(x * 80), uint8_t(y * 90), 7));
    node.setBitmap(pixels.get());

    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    ASSERT_TRUE(node.writeBinary(*stream));
    const int64_t size = stream->getSize();
    stream->seek(0, 0);
    FBitmapNode copy;
    ASSERT_TRUE(copy.readBinary(*stream));
    // A description without a file system answers the stored picture.
    UIDescription description;
    auto* read = cmCast<UDIBitmap>(description.getBitmapFromNode(&copy, true));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getAlpha(), 0x40);
    ASSERT_EQ(read->getWidth(), 3);
    ASSERT_EQ(read->getHeight(), 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(PlatformPixels::read(read->getRow(y), x), PlatformPixels::read(pixels->getRow(y), x));

    // Cut short anywhere in the pixels, or with a size beyond the bounds,
    // the record is refused.
    for (int64_t cut : {size - 1, size - 13})
    {
        CmRef<FMemoryStream> shortStream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
        shortStream->write(stream->getData(), cut);
        shortStream->seek(0, 0);
        FBitmapNode broken;
        EXPECT_FALSE(broken.readBinary(*shortStream)) << cut;
        EXPECT_EQ(broken.getBitmap(), nullptr);
    }
    // A derived node without a picture of its own stores none.
    FFilmStripNode strip;
    CmRef<FMemoryStream> stripStream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    ASSERT_TRUE(strip.writeBinary(*stripStream));
    stripStream->seek(0, 0);
    FFilmStripNode stripCopy;
    ASSERT_TRUE(stripCopy.readBinary(*stripStream));
    EXPECT_EQ(stripCopy.getBitmap(), nullptr);
}
