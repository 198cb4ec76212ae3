// The "separated" element's node: its words and sizes read, written back and
// carried through its compiled record.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/skin/views/fseparatorviewnode.h"
#include "skintesthelpers.h"

TEST(SeparatorNode, ReadsWritesAndStoresItsFields)
{
    EXPECT_EQ(findElementId("separated"), SkinElement::kSeparated);
    // The unique_ptr owns the node and the cast pointer below only borrows it, so the owner has to
    // stay in scope for the whole test.
    std::unique_ptr<FTagNode> made(createTagNode(SkinElement::kSeparated));
    auto* node = dynamic_cast<FSeparatorViewNode*>(made.get());
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->isKindOf(SkinElement::kView));
    EXPECT_EQ(node->getMinTopLeft(), 35);
    EXPECT_EQ(node->getMinBottomRight(), 35);

    CmRef<FSkinAttributeList> list =
        CmRef<FSkinAttributeList>::adopt(makeAttributes({{"name", "split"},
                                                         {"style", "horizontal|vertical|keep-br no-touch"},
                                                         {"bitmap", "grip"},
                                                         {"min-topleft", "12"}}));
    node->readAttributes(*list);
    // The text mixes "|" and a space as separators, and both end a word. "horizontal" adds no bit,
    // so three flags come out of four words.
    EXPECT_EQ(node->getStyle(),
              FSeparatorViewNode::kVertical | FSeparatorViewNode::kKeepBottomRight | FSeparatorViewNode::kNoTouch);
    EXPECT_EQ(node->getMinTopLeft(), 12);
    EXPECT_EQ(node->getMinBottomRight(), 35) << "absent: the default";
    EXPECT_STREQ(node->getBitmap(), "grip");

    FSkinAttributeList written;
    node->writeAttributes(written);
    EXPECT_STREQ(getAttribute(written, "style"), "vertical|keep-br|no-touch") << "the zero word is never written";
    EXPECT_STREQ(getAttribute(written, "min-topleft"), "12");
    // A default is written out like a value that was read, so the output names an attribute the
    // input never had.
    EXPECT_STREQ(getAttribute(written, "min-bottomright"), "35");

    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    ASSERT_TRUE(node->writeBinary(*stream));
    const int64_t size = stream->getSize();
    // Writing leaves the position at the end, so the stream is rewound before the record is read.
    stream->seek(0, 0);
    FSeparatorViewNode back;
    ASSERT_TRUE(back.readBinary(*stream));
    // A seek of 0 from the current position reports where the reader stopped. Equality with the
    // size shows that it consumed the whole record.
    EXPECT_EQ(stream->seek(0, 1), size);
    EXPECT_STREQ(back.getName(), "split");
    EXPECT_EQ(back.getStyle(), node->getStyle());
    EXPECT_EQ(back.getMinTopLeft(), 12);
    EXPECT_STREQ(back.getBitmap(), "grip");

    // A record cut inside the bitmap name fails to read.
    CmRef<FMemoryStream> cut = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    ASSERT_TRUE(node->writeBinary(*cut));
    // The size measured on the first stream fits this one too, because the same unchanged node was
    // written to both.
    cut->setSize(size - 2);
    cut->seek(0, 0);
    FSeparatorViewNode failed;
    EXPECT_FALSE(failed.readBinary(*cut));
}
