// The "animation" and "preset" resources: what their nodes read, write back
// and store in the compiled form, how a taken-over skin's preset files
// become presets of the pool (only from inside the skin folder), and the
// scheme's cursor files read when the skin is taken over.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/object/cmcast.h"
#include "base/streams/fmemorystream.h"
#include "base/text/cmstring.h"
#include "gui/animation/ufilmstripanimation.h"
#include "gui/cursors/ucursor.h"
#include "gui/skin/resources/fanimationnode.h"
#include "gui/skin/resources/fcursornode.h"
#include "gui/skin/resources/fpresetnode.h"
#include "gui/skin/tree/fsectionnodes.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "gui/tests/skin/skintesthelpers.h"
#include "io/archives/fxmlarchive.h"
#include "io/settings/presets/fpreset.h"
#include "io/settings/presets/fpresetlist.h"
#include "io/settings/presets/fpresetpool.h"

using namespace skinload;

namespace
{

// An XML preset file holding a CmString under "Preset".
void writePresetFile(const std::string& path, const char* rootName, const char* text)
{
    auto tree = CmRef<FAttributes>::adopt(new FAttributes);
    tree->setObject("Preset", new CmString(text), 1);
    auto stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    {
        FXmlArchive archive(stream.get(), true);
        ASSERT_TRUE(archive.writeAttributes(rootName, tree.get()));
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream->getData()), std::streamsize(stream->getSize()));
}

class SkinPresetTest : public SkinImageTest
{
protected:
    void TearDown() override
    {
        // The pool is the program's: leave its "Touch" list as it was found.
        FPresetPool::instance().getList("Touch", false)->clear();
        UCursor::releaseCache();
        SkinImageTest::TearDown();
    }
};

}  // namespace

TEST_F(SkinPresetTest, TakenOverSkinAddsItsPresetsAndReadsItsSchemeCursors)
{
    std::string folder = copySkin("presets");
    writePresetFile(folder + "/presets/soft.xml", "TouchPreset", "soft touch");
    // Present, but outside the skin folder: refused like a missing file.
    writePresetFile(scratch.at("outside.xml"), "TouchPreset", "outside");
    fs::create_directory(folder + "/images");
    fs::copy_file(std::string(ORV_SOURCE_DIR) + "/gui/tests/data/images/rgb24_2x2.bmp", folder + "/images/icon.bmp");
    fs::create_directory(folder + "/cursors");
    fs::copy_file(std::string(ORV_SOURCE_DIR) + "/gui/tests/data/cursors/cut.cur", folder + "/cursors/cut.cur");

    FNPath path = nativeFile(folder + "/skin.xml");
    UIWizard* wizard = UIWizard::getInstance();
    ASSERT_TRUE(wizard->loadFromPath(&path)) << wizard->getErrorText();
    UIDescription* description = wizard->getDescription();
    ASSERT_NE(description, nullptr);

    FPresetList* list = FPresetPool::instance().getList("Touch", false);
    ASSERT_EQ(list->getCount(), 2);
    struct Expected
    {
        const char* name;
        bool modifiable;
    };
    // The resources list is kept in name order. A skin's preset is marked
    // permanent unless it is "temporary".
    const Expected expected[] = {{"Scratch", false}, {"Soft", true}};
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_STREQ(list->getName(i), expected[i].name);
        EXPECT_EQ(list->isModifiable(i), expected[i].modifiable) << expected[i].name;
        auto* text = cmCast<CmString>(list->getObject(i));
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text->text(), "soft touch");
    }

    // The pathless preset was discarded by the reader.
    FTagNode* resources = description->getRoot()->findSection(SkinElement::kResources);
    EXPECT_EQ(resources->findSectionChild("Pathless", SkinElement::kPreset), nullptr);

    // The scheme's cursor files were read; a missing one stays empty. The
    // scheme's colour was applied all the same.
    FTagNode* schemeSection = description->getRoot()->findSection(SkinElement::kScheme);
    ASSERT_NE(schemeSection, nullptr);
    auto* arrow = dynamic_cast<FCursorNode*>(schemeSection->findChild("arrow", SkinElement::kCursor, false));
    auto* beam = dynamic_cast<FCursorNode*>(schemeSection->findChild("beam", SkinElement::kCursor, false));
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(beam, nullptr);
    ASSERT_NE(arrow->getCursor(), nullptr);
    EXPECT_FALSE(arrow->getCursor()->isEmpty());
    EXPECT_EQ(beam->getCursor(), nullptr);

    // The animation keeps its attributes and reads its mode words.
    auto* spin = dynamic_cast<FAnimationNode*>(resources->findSectionChild("spin", SkinElement::kAnimation));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->getMode(), FAnimationNode::kRepeat | FAnimationNode::kBackward);
    EXPECT_STREQ(spin->getKeptAttribute("bitmap"), "strip");
    EXPECT_STREQ(spin->getKeptAttribute("class"), "wheel");

    // On a film strip the animation plays it with the mode bits; on a plain
    // bitmap, or without an element, only a built-in name gives one.
    auto animation = CmRef<UAnimation>::adopt(description->createAnimation("spin", nullptr, nullptr));
    auto* strip = cmCast<UFilmStripAnimation>(animation.get());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getStrip(), description->getBitmap("strip"));
    EXPECT_EQ(strip->getMode() & 0xFF, FAnimationNode::kRepeat | FAnimationNode::kBackward);
    EXPECT_EQ(description->createAnimation("still", nullptr, nullptr), nullptr);
    EXPECT_EQ(description->createAnimation("nosuch", nullptr, nullptr), nullptr);
}

// Each start reads the user's saved presets back and takes the skin over;
// a reload takes it over again. The skin's presets stay one each, in the
// list and in the user's file, however often that happens.
TEST_F(SkinPresetTest, StartsAndReloadsKeepEachSkinPresetOnce)
{
    std::string folder = copySkin("presets");
    writePresetFile(folder + "/presets/soft.xml", "TouchPreset", "soft touch");
    fs::create_directories(scratch.at("Presets"));
    FNPath userFolder = FNPath::FNPathFromNative(scratch.at("Presets").c_str(), FPath::kFolder);
    FNPath path = nativeFile(folder + "/skin.xml");
    UIWizard* wizard = UIWizard::getInstance();
    FPresetList* touch = FPresetPool::instance().getList("Touch", false);
    auto sortedNames = [](FPresetList& list)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < list.getCount(); ++i)
            names.emplace_back(list.getName(i));
        std::sort(names.begin(), names.end());
        return names;
    };

    for (int start = 0; start < 3; ++start)
    {
        // What the pool's start-up load does with this list: the saved
        // presets merged in. (A pool of its own reads the file, so the
        // program pool's other lists are left alone.)
        touch->clear();
        if (start > 0)
        {
            FPresetPool saved;
            ASSERT_TRUE(saved.loadFromFolder(userFolder));
            touch->mergeFrom(*saved.getList("Touch", false));
        }
        ASSERT_TRUE(wizard->loadFromPath(&path)) << wizard->getErrorText();
        ASSERT_TRUE(wizard->loadFromPath(&path)) << "reload: " << wizard->getErrorText();
        EXPECT_EQ(sortedNames(*touch), (std::vector<std::string>{"Scratch", "Soft"})) << "start " << start;
        ASSERT_TRUE(FPresetPool::instance().saveToFolder(userFolder));
    }

    // The file holds the permanent preset once; the temporary one is not stored.
    FPresetPool back;
    ASSERT_TRUE(back.loadFromFolder(userFolder));
    EXPECT_EQ(sortedNames(*back.getList("Touch", false)), (std::vector<std::string>{"Soft"}));
}

TEST_F(SkinPresetTest, NoFileSystemLoadsNothing)
{
    UIDescription description;
    auto* node = new FPresetNode;
    CmRef<FSkinAttributeList> attributes = CmRef<FSkinAttributeList>::adopt(
        makeAttributes({{"name", "Soft"}, {"data", "Touch"}, {"path", "presets/soft.xml"}}));
    node->readAttributes(*attributes);
    FTagNode* resources = description.getRoot()->getResources();
    ASSERT_NE(resources, nullptr);
    resources->addChild(node);
    EXPECT_EQ(description.loadPresets(), 0);
    description.loadSchemeCursors();
    EXPECT_EQ(FPresetPool::instance().getList("Touch", false)->getCount(), 0);
}

TEST(AnimationPresetNodes, AttributesReadAndWriteBack)
{
    struct Case
    {
        int32_t element;
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        const char* attribute;
        const char* written;
    };
    const Case cases[] = {
        // Every kept attribute goes back; the missing "mode" is written empty.
        {SkinElement::kAnimation, {{"name", "a"}, {"bitmap", "b"}, {"class", "c"}}, "class", "c"},
        {SkinElement::kAnimation, {{"name", "a"}, {"bitmap", "b"}, {"class", "c"}}, "mode", ""},
        {SkinElement::kAnimation, {{"name", "a"}}, "bitmap", ""},
        // The words themselves are written back, not the bits.
        {SkinElement::kAnimation, {{"mode", "forward interrupt"}}, "mode", "forward interrupt"},
        {SkinElement::kPreset, {{"path", "p\\x.xml"}}, "path", "p\\x.xml"},
        {SkinElement::kPreset, {{"path", "p"}, {"flags", "temporary"}}, "flags", "temporary"},
        {SkinElement::kPreset, {{"path", "p"}, {"flags", "temporaryish"}}, "flags", ""},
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

    struct ModeCase
    {
        const char* words;
        int32_t bits;
    };
    const ModeCase modes[] = {
        {"once", 0}, {"repeat", 0x1}, {"repeat|forward", 0x11}, {"backward interrupt", 0x60}, {"repeated", 0}};
    for (const ModeCase& m : modes)
    {
        FAnimationNode node;
        CmRef<FSkinAttributeList> in = CmRef<FSkinAttributeList>::adopt(makeAttributes({{"mode", m.words}}));
        node.readAttributes(*in);
        EXPECT_EQ(node.getMode(), m.bits) << m.words;
    }

    FPresetNode pathless;
    EXPECT_FALSE(pathless.isValid());
    EXPECT_TRUE(pathless.isKindOf(7));
    EXPECT_TRUE(pathless.isKindOf(SkinElement::kPreset));
    EXPECT_FALSE(FAnimationNode().isKindOf(7));
}

TEST(AnimationPresetNodes, CompiledFormsRoundTripAndRefuseDamage)
{
    FAnimationNode animation;
    CmRef<FSkinAttributeList> in = CmRef<FSkinAttributeList>::adopt(
        makeAttributes({{"name", "spin"}, {"bitmap", "knob"}, {"mode", "repeat"}, {"bitmap", "later"}}));
    animation.readAttributes(*in);
    FPresetNode preset;
    CmRef<FSkinAttributeList> presetIn = CmRef<FSkinAttributeList>::adopt(
        makeAttributes({{"name", "Soft"}, {"data", "Touch"}, {"path", "a/b.xml"}, {"flags", "temporary"}}));
    preset.readAttributes(*presetIn);

    auto stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    ASSERT_TRUE(animation.writeBinary(*stream));
    ASSERT_TRUE(preset.writeBinary(*stream));
    const int64_t size = stream->getSize();
    stream->seek(0, 0);
    FAnimationNode animationCopy;
    FPresetNode presetCopy;
    ASSERT_TRUE(animationCopy.readBinary(*stream));
    ASSERT_TRUE(presetCopy.readBinary(*stream));
    EXPECT_STREQ(animationCopy.getName(), "spin");
    EXPECT_EQ(animationCopy.getMode(), FAnimationNode::kRepeat);
    // The duplicate "bitmap" was stored and replaced the first on reading.
    EXPECT_STREQ(animationCopy.getKeptAttribute("bitmap"), "later");
    EXPECT_STREQ(animationCopy.getKeptAttribute("mode"), "repeat");
    EXPECT_STREQ(presetCopy.getData(), "Touch");
    EXPECT_STREQ(presetCopy.getPath(), "a/b.xml");
    EXPECT_EQ(presetCopy.getFlags(), FPresetNode::kTemporary);

    // Every cut-short form of either record is refused.
    for (int64_t cut = 0; cut < size; ++cut)
    {
        stream->seek(0, 0);
        auto truncated = CmRef<FMemoryStream>::adopt(new FMemoryStream);
        std::string bytes(reinterpret_cast<const char*>(stream->getData()), size_t(cut));
        truncated->write(bytes.data(), int32_t(bytes.size()), nullptr);
        truncated->seek(0, 0);
        FAnimationNode a;
        FPresetNode p;
        EXPECT_FALSE(a.readBinary(*truncated) && p.readBinary(*truncated)) << cut;
    }

    // A kept-attribute count beyond any skin's is damage, not an allocation.
    auto damaged = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    FString empty;
    empty = "x";
    ASSERT_TRUE(empty.writeToStream(*damaged) && empty.writeToStream(*damaged) && damaged->writeInt16(0) &&
                damaged->writeInt32(0x7FFFFFFF));
    damaged->seek(0, 0);
    FAnimationNode refused;
    EXPECT_FALSE(refused.readBinary(*damaged));
}
