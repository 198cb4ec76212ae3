/*
 * Stores a skin description as a binary stream and rebuilds it from one. A node is a record of
 * tag, id, own fields, compiled tail and child count, followed by its children's records in the
 * same form. A description is a magic number, version and language, then four places in fixed
 * order for header, resources, scheme and templates, where a 0 stands for an empty section.
 * Scripts and definitions are not stored. Records carry no length, so reader and writer must agree
 * field by field; a failed read frees what was built and gives null.
 */
#include "gui/skin/description/uskinnodelists.h"

#include <cstring>

#include "base/streams/fstream.h"
#include "base/text/fstring.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/skinschemeservice.h"
#include "gui/skin/tree/fskinnode.h"
#include "gui/skin/tree/skinelementtable.h"

namespace
{

constexpr int32_t kNodeTag = USkinNodeLists::tag("NODE");
constexpr int32_t kMagic = USkinNodeLists::tag("UIDC");
constexpr int32_t kHeaderTag = USkinNodeLists::tag("SHDR");
constexpr int32_t kResourcesTag = USkinNodeLists::tag("RSRC");
constexpr int32_t kSchemeTag = USkinNodeLists::tag("SCHM");
constexpr int32_t kTemplatesTag = USkinNodeLists::tag("TMPL");
// Pins the byte order of the tags: "N" is 0x4E and sits in the lowest byte, so a little-endian
// write puts the letters into the stream in reading order.
static_assert(kNodeTag == 0x45444F4E && kMagic == 0x43444955 && kTemplatesTag == 0x4C504D54);

// The fewest bytes a node record can take: tag, id and child count.
constexpr int64_t kMinRecordSize = 12;

// Little-endian for the time of one call, whatever the stream's setting.
class LittleEndian
{
public:
    explicit LittleEndian(FStream& stream) : stream(stream), saved(stream.getSwapFlag()) { stream.setSwapFlag(0); }
    // Runs on every way out of the calling function, so early returns also give the stream its own
    // setting back.
    ~LittleEndian() { stream.setSwapFlag(saved); }
    LittleEndian(const LittleEndian&) = delete;
    LittleEndian& operator=(const LittleEndian&) = delete;

private:
    FStream& stream;
    int16_t saved;
};

// A count that the rest of the stream can hold records for.
bool plausibleCount(FStream& stream, int32_t count)
{
    if (count < 0)
        return false;
    // With 120 bytes left, a count of 10 passes and 11 fails. When the stream cannot tell what
    // remains, any count from 0 up passes and the first record that cannot be read ends the loop.
    int64_t remaining = stream.getRemainingBytes();
    return remaining == FStream::kUnknownRemaining || count <= remaining / kMinRecordSize;
}

bool writeRecord(FStream& stream, const FTagNode& node)
{
    // This order is the format: readRecord takes the same fields in the same sequence. A failure
    // leaves the bytes already written in the stream.
    if (!stream.writeInt32(kNodeTag) || !stream.writeInt32(node.getElementId()) || !node.writeBinary(stream) ||
        !node.writeCompiledTail(stream) || !stream.writeInt32(node.getChildCount()))
        return false;
    for (int32_t i = 0; i < node.getChildCount(); i++)
    {
        if (!writeRecord(stream, *node.getChild(i)))
            return false;
    }
    return true;
}

// withTails: the records carry each class's compiled tail after its own
// fields (version 4108); the records of version 4106 end with the own fields.
FTagNode* readRecord(FStream& stream, int32_t depth, bool withTails)
{
    // Bounds the recursion, since the nesting comes from the stream's data.
    if (depth >= USkinNodeLists::kMaxNesting)
        return nullptr;
    int32_t marker = 0;
    int32_t id = 0;
    // The tag in front of each record shows when an earlier node read more or fewer bytes than it
    // wrote.
    if (!stream.readInt32(marker) || marker != kNodeTag || !stream.readInt32(id))
        return nullptr;
    FTagNode* node = createTagNode(id);
    if (!node)
        return nullptr;
    int32_t count = 0;
    if (!node->readBinary(stream) || (withTails && !node->readCompiledTail(stream)) || !stream.readInt32(count) ||
        !plausibleCount(stream, count))
    {
        delete node;
        return nullptr;
    }
    for (int32_t i = 0; i < count; i++)
    {
        FTagNode* child = readRecord(stream, depth + 1, withTails);
        if (!child || !node->addChild(child))
        {
            // The child is null or was refused, so it is not in the tree and needs its own delete;
            // deleting null does nothing.
            delete child;
            delete node;
            return nullptr;
        }
    }
    return node;
}

bool writeSectionRecord(FStream& stream, int32_t sectionTag, FTagNode* section)
{
    // An empty section takes just this 0, with no record or count after it. Otherwise the section
    // node is written as a record of its own, with its fields.
    if (!section || section->getChildCount() == 0)
        return stream.writeInt32(0);
    return stream.writeInt32(sectionTag) && writeRecord(stream, *section);
}

bool writeSectionChildren(FStream& stream, int32_t sectionTag, FTagNode* section)
{
    if (!section || section->getChildCount() == 0)
        return stream.writeInt32(0);
    // Unlike writeSectionRecord, stores only the children: the section node's own fields are not
    // written, and the reader fills the section that root supplies.
    if (!stream.writeInt32(sectionTag) || !stream.writeInt32(section->getChildCount()))
        return false;
    for (int32_t i = 0; i < section->getChildCount(); i++)
    {
        if (!writeRecord(stream, *section->getChild(i)))
            return false;
    }
    return true;
}

// A count and that many records, each inserted into section in name order.
bool readSectionChildren(FStream& stream, FTagNode* section, bool withTails)
{
    int32_t count = 0;
    if (!stream.readInt32(count) || !plausibleCount(stream, count))
        return false;
    for (int32_t i = 0; i < count; i++)
    {
        // Depth 1, because the section counts as level 0 although it has no record here. Nodes
        // inserted before a failure stay in the section and go when the caller drops the
        // description.
        FTagNode* node = readRecord(stream, 1, withTails);
        if (!node)
            return false;
        if (!section->addChildSorted(node))
        {
            delete node;
            return false;
        }
    }
    return true;
}

}  // namespace

bool USkinNodeLists::writeNode(FStream& stream, const FTagNode& node)
{
    LittleEndian order(stream);
    return writeRecord(stream, node);
}

FTagNode* USkinNodeLists::readNode(FStream& stream)
{
    LittleEndian order(stream);
    // A single node has no version in front of it, so the form with tails, which writeNode
    // produces, is assumed. The caller owns the result.
    return readRecord(stream, 0, true);
}

bool USkinNodeLists::writeDescription(FStream& stream, UIDescription& description, const char* language)
{
    LittleEndian order(stream);
    FSkinNode* root = description.getRoot();
    // The chain stops at the first failed write. Its order must match readDescription, which reads
    // the sections one after another without searching for a tag.
    return stream.writeInt32(kMagic) && stream.writeInt32(kVersion) && stream.writeCString(language) &&
           writeSectionRecord(stream, kHeaderTag, root->findSection(SkinElement::kHeader)) &&
           writeSectionChildren(stream, kResourcesTag, root->findSection(SkinElement::kResources)) &&
           writeSectionRecord(stream, kSchemeTag,
                              description.hasScheme() ? root->findSection(SkinElement::kScheme) : nullptr) &&
           writeSectionChildren(stream, kTemplatesTag, root->findSection(SkinElement::kTemplates));
}

UIDescription* USkinNodeLists::readDescription(FStream& stream, const char* language, bool headerOnly)
{
    LittleEndian order(stream);
    int32_t magic = 0;
    int32_t version = 0;
    FString storedLanguage;
    if (!stream.readInt32(magic) || magic != kMagic || !stream.readInt32(version) ||
        (version != kVersion && version != kTaillessVersion) || !storedLanguage.readFromStream(stream))
        return nullptr;
    const bool withTails = version == kVersion;
    const char* stored = storedLanguage.text() ? storedLanguage.text() : "";
    // The language must match exactly, case included; a null language counts as an empty one.
    if (std::strcmp(stored, language ? language : "") != 0)
        return nullptr;

    // Holds the only reference until detach passes it to the caller, so each early return below
    // frees the partly filled description.
    CmRef<UIDescription> description = CmRef<UIDescription>::adopt(new UIDescription);
    FSkinNode* root = description->getRoot();
    int32_t sectionTag = 0;
    if (!stream.readInt32(sectionTag))
        return nullptr;
    if (sectionTag == kHeaderTag)
    {
        FTagNode* header = readRecord(stream, 0, withTails);
        // The id is checked before the cast to FHeaderNode below, which relies on it.
        if (!header || header->getElementId() != SkinElement::kHeader)
        {
            delete header;
            return nullptr;
        }
        root->setHeader(static_cast<FHeaderNode*>(header));
    }
    // Leaves before the other sections are read, so the scheme service is not touched.
    if (headerOnly)
        return description.detach();

    if (!stream.readInt32(sectionTag))
        return nullptr;
    if (sectionTag == kResourcesTag && !readSectionChildren(stream, root->getResources(), withTails))
        return nullptr;
    if (!stream.readInt32(sectionTag))
        return nullptr;
    if (sectionTag == kSchemeTag)
    {
        FTagNode* scheme = readRecord(stream, 0, withTails);
        if (!scheme || scheme->getElementId() != SkinElement::kScheme)
        {
            delete scheme;
            return nullptr;
        }
        // The record was read as a separate node. Its children move into root's own scheme
        // section, and the emptied node is deleted.
        scheme->moveChildrenTo(*root->getScheme(), false);
        delete scheme;
        // Reading a stored scheme also changes the program's scheme service, not just the returned
        // description.
        if (ISkinSchemeService* service = getSkinSchemeService())
        {
            if (service->hasDefaultScheme())
                service->resetDefaultScheme();
            service->loadFromSection(root->getScheme());
        }
    }
    if (!stream.readInt32(sectionTag))
        return nullptr;
    if (sectionTag == kTemplatesTag && !readSectionChildren(stream, root->getTemplates(), withTails))
        return nullptr;
    return description.detach();
}
