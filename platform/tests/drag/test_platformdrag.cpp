// The drag stand-in's outside input: file records are read only when whole
// and naming one item of a known folder; flavour sizes are bounded before
// anything is copied; promised data comes from the send-data procedure.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/drag/hfsflavor.h"
#include "platform/drag/platformdrag.h"

namespace
{

// Exercises the two ways data enters a drag: packed file records and item flavours. The first test
// builds one good record with makeHFSFlavor, then damages copies of it and expects readHFSFlavor
// to refuse them. The second adds a flavour without data and lets supplyTwice deliver it when the
// drag asks, then tries sizes and offsets beyond the limits.
TEST(PlatformDrag, FileRecordsResolveOnlyWhenWellFormed)
{
    uint8_t valid[kHFSFlavorSize];
    HFSFlavorFields fields;
    fields.fileType = 0x57415645;  // "WAVE"
    ASSERT_TRUE(makeHFSFlavor("/tmp/orv drag/take.wav", fields, valid));
    HFSFlavorFields read;
    FSSpec spec;
    ASSERT_TRUE(readHFSFlavor(valid, kHFSFlavorSize, read, spec));
    EXPECT_EQ(read.fileType, fields.fileType);
    EXPECT_STREQ(spec.parent, "/tmp/orv drag");
    EXPECT_STREQ(spec.name, "take.wav");

    // Byte 16 holds the name's length and the name starts at byte 17. Bytes of the old name may
    // remain behind a shorter one, since only the length says where it ends.
    const auto withName = [&](const std::string& name)
    {
        std::vector<uint8_t> record(valid, valid + kHFSFlavorSize);
        record[16] = uint8_t(name.size());
        std::memcpy(&record[17], name.data(), name.size());
        return record;
    };
    std::vector<uint8_t> unknownFolder(valid, valid + kHFSFlavorSize);
    unknownFolder[12] = 0x7F;
    std::vector<uint8_t> tooLong(valid, valid + kHFSFlavorSize);
    // Only the length byte changes: 64 is one more than the longest name allowed.
    tooLong[16] = 64;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> record;
        int32_t size;
    };
    const std::vector<Case> cases = {
        {"one byte short", std::vector<uint8_t>(valid, valid + kHFSFlavorSize), kHFSFlavorSize - 1},
        {"parent folder", withName(".."), kHFSFlavorSize},
        {"a slash", withName("../etc"), kHFSFlavorSize},
        {"a zero byte", withName(std::string("a\0b", 3)), kHFSFlavorSize},
        {"empty name", withName(""), kHFSFlavorSize},
        {"name longer than 63", tooLong, kHFSFlavorSize},
        {"unknown folder id", unknownFolder, kHFSFlavorSize},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(readHFSFlavor(c.record.data(), c.size, read, spec));
    }
    // The writer keeps the same limit, so a name of 64 characters is refused before a record is
    // made of it.
    EXPECT_FALSE(makeHFSFlavor(("/tmp/" + std::string(64, 'n')).c_str(), fields, valid));
}

// Works as the send-data procedure: refCon points at a call counter, and the two bytes "ab" are
// stored at offset 0 of the flavour asked for.
int32_t supplyTwice(FlavorType type, void* refCon, DragItemRef item, DragRef drag)
{
    ++*static_cast<int*>(refCon);
    return SetDragItemFlavorData(drag, item, type, "ab", 2, 0);
}

TEST(PlatformDrag, PromisesAreKeptOnceAndSizesAreBounded)
{
    DragRef drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), kDragNoError);
    int calls = 0;
    SetDragSendProc(drag, &supplyTwice, &calls);
    // Null data with size 0 makes the flavour a promise.
    ASSERT_EQ(AddDragItemFlavor(drag, 7, 0x54455854, nullptr, 0, 0), kDragNoError);
    EXPECT_EQ(AddDragItemFlavor(drag, 7, 0x54455854, "x", 1, 0), kDragBadFlavor) << "one flavour of a type";
    int32_t size = 0;
    // Asking for the size already makes the drag fetch the promised data, hence 2 and not 0.
    ASSERT_EQ(GetFlavorDataSize(drag, 7, 0x54455854, &size), kDragNoError);
    EXPECT_EQ(size, 2);
    char buffer[4] = {};
    // Size goes in as the room in the buffer and comes out as the bytes copied. One byte from
    // offset 1 of "ab" is 'b'.
    size = 1;
    ASSERT_EQ(GetFlavorData(drag, 7, 0x54455854, buffer, &size, 1), kDragNoError);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(buffer[0], 'b');
    EXPECT_EQ(calls, 1) << "the promise was kept once";

    const char byte = 0;
    // Only one byte stands behind this pointer, so the size has to be refused before any copying
    // starts.
    EXPECT_EQ(AddDragItemFlavor(drag, 8, 0x44415441, &byte, kDragMaxFlavorSize + 1, 0), kDragFlavorTooBig);
    // The end of the write counts, not its length: one byte at offset kDragMaxFlavorSize ends one
    // past the limit.
    EXPECT_EQ(SetDragItemFlavorData(drag, 7, 0x54455854, &byte, 1, uint32_t(kDragMaxFlavorSize)), kDragFlavorTooBig);
    EXPECT_EQ(AddDragItemFlavor(drag, 8, 0x44415441, nullptr, -1, 0), kDragParameterError);
    EXPECT_EQ(GetFlavorDataSize(drag, 9, 0x54455854, &size), kDragBadFlavor);
    uint16_t count = 0;
    CountDragItems(drag, &count);
    // The refused additions to item 8 left no item behind, so item 7 is alone.
    EXPECT_EQ(count, 1);
    DisposeDrag(drag);
}

}  // namespace
