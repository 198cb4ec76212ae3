/*
 * Stores an attribute tree as a flat run of binary records and rebuilds it. A tree is a count
 * followed by name, kind word and payload for each attribute; an object payload opens with a code
 * word that selects its form, and nested trees make the read and write methods recurse. An object
 * is written in full once, under an ID, and by that ID afterwards. Reading yields FXmlInstance and
 * FXmlReference placeholders, which readTreeAndResolve links after the whole tree is in. The last
 * part plugs this format into FAttributes and makes the same kind of placeholder tree in memory,
 * without a stream.
 */
#include "io/archives/fbinarchive.h"

#include <cstring>

#include "base/attributes/fattrbuffer.h"
#include "base/attributes/fattributes.h"
#include "base/attributes/fattrlist.h"
#include "base/containers/hash/cmhashtable.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "base/streams/cmbuffer.h"
#include "base/streams/farchive.h"
#include "base/streams/fmemorystream.h"
#include "base/streams/fstream.h"
#include "base/streams/ftypesbuffer.h"
#include "base/text/fstring.h"
#include "base/text/textof.h"
#include "io/archives/fobjectidtable.h"
#include "io/archives/fxmlinstance.h"
#include "io/archives/fxmlreference.h"

namespace
{

// The name text: the length with the terminator, 0 for the empty name.
bool writeName(FStream& stream, const char* name)
{
    if (!name || !*name)
        return stream.writeInt32(0);
    return stream.writeCString(name);
}

// A C text (length with terminator, 0 for null): text receives a new[] copy
// or null. False on a negative length or a short read. Memory grows only as
// the bytes arrive.
bool readCText(FStream& stream, char*& text)
{
    text = nullptr;
    int32_t length = 0;
    if (!stream.readInt32(length) || length < 0)
        return false;
    if (length == 0)
        return true;
    // A negative answer is taken as "unknown": only a known remainder can reject the length early,
    // otherwise the loop below runs into the shortage itself.
    const int64_t remaining = stream.getRemainingBytes();
    if (remaining >= 0 && length > remaining)
        return false;
    FTypes::Buffer bytes;
    char block[4096];
    int32_t left = length;
    while (left > 0)
    {
        // A length of 10000 is read as chunks of 4096, 4096 and 1808 bytes. A short chunk ends the
        // read before text has been allocated, so the caller has nothing to free.
        const int32_t chunk = left < static_cast<int32_t>(sizeof(block)) ? left : static_cast<int32_t>(sizeof(block));
        if (stream.read(block, chunk) != chunk || !bytes.appendBytes(block, static_cast<uint32_t>(chunk)))
            return false;
        left -= chunk;
    }
    text = new char[static_cast<size_t>(length)];
    std::memcpy(text, bytes.getData(), static_cast<size_t>(length));
    // Overwrites the last byte read, so the text is terminated even when the data held something
    // else there. The length is at least 1 at this point.
    text[length - 1] = '\0';
    return true;
}

// Counts the depth of nested trees for the scope.
class NestingScope
{
public:
    // The counter is held by reference and lowered in the destructor, so each early return in
    // writeTree and readTree restores the depth.
    NestingScope(int32_t& depth) : depth(depth) { ++depth; }
    ~NestingScope() { --depth; }

private:
    int32_t& depth;
};

}  // namespace

const FFileType& FBinArchive::getBinFileType()
{
    static const FFileType type("Morvalden BIN File", "DATA", "bin", "bin");
    return type;
}

// A writer drops objectArchive: it is needed only for the codes kArchiveObject and
// kArchiveObjectList, which the write methods here do not produce.
FBinArchive::FBinArchive(FStream* stream, bool writing, FArchive* objectArchive)
    : FAttributeArchiveBase(stream, writing), objectArchive(writing ? nullptr : objectArchive)
{
}

// Tests a count from the data against the bytes that are left, given that one element takes at
// least unitSize bytes. It divides the remainder instead of multiplying the count, which could
// overflow. With 20 bytes left and a unit of 8, a count of 2 passes and 3 does not (20 / 8 = 2).
// If the stream cannot tell its remainder, any count from 0 up passes and the reads themselves
// find the end.
bool FBinArchive::mayHold(int64_t count, int64_t unitSize) const
{
    if (count < 0)
        return false;
    const int64_t remaining = stream->getRemainingBytes();
    return remaining < 0 || count <= remaining / unitSize;
}

// ----- writing -----------------------------------------------------------------

bool FBinArchive::writeTree(FAttributes* tree, FObjectIdTable& table)
{
    if (!stream)
        return false;
    // Trees get no ID, so nothing else would stop the recursion for a tree that contains itself;
    // the depth limit turns that case into a failed write.
    NestingScope scope(nesting);
    if (nesting > kMaxNesting)
        return false;
    // A null tree goes out as count 0, which reads back as an empty tree. writeList relies on this
    // for null entries of an FSubList.
    const FTreeAttributeList* list = tree ? &tree->getList() : nullptr;
    const int32_t count = list ? list->getCount() : 0;
    if (!stream->writeInt32(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        FStringIDAttribute* attribute = list->at(i);
        // The count is already in the stream, so a missing attribute cannot simply be skipped: the
        // reader would take whatever follows for the record it still expects.
        if (!attribute)
            return false;
        // A local copy, because the kind may be lowered to kEmpty for the stream while the
        // attribute itself stays as it is.
        uint16_t kind = attribute->getKind();
        CmObject* object = kind == FAttributeValue::kObject ? attribute->getObjectValue() : nullptr;
        // A null object, or a reference that was never resolved (it answers
        // null too), has nothing the reader could rebuild: it goes as an
        // empty value, which the reader skips.
        if (kind == FAttributeValue::kObject && (!object || isUnresolvedReference(identityOf(object))))
            kind = FAttributeValue::kEmpty;
        if (!writeName(*stream, attribute->getName()) || !stream->writeUInt16(kind))
            return false;
        bool ok = true;
        switch (kind)
        {
            case FAttributeValue::kInteger:
                ok = stream->writeInt64(attribute->getInt64());
                break;
            case FAttributeValue::kDouble:
                ok = stream->writeDouble(attribute->getDouble());
                break;
            case FAttributeValue::kText:
            {
                // The length counts the characters without a terminator, unlike the one of a name:
                // "abc" goes as 3 and three bytes. Null and empty text both go as a bare 0.
                const char* text = attribute->getString();
                const size_t length = text ? std::strlen(text) : 0;
                ok = stream->writeInt32(static_cast<int32_t>(length)) &&
                     (length == 0 || stream->write(text, static_cast<int64_t>(length)) == static_cast<int64_t>(length));
                break;
            }
            case FAttributeValue::kObject:
                ok = writeObjectValue(object, table);
                break;
            // Other kinds consist of name and kind word alone; the default case in readTree
            // expects no payload either.
            default:
                break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Chooses the form of a non-null object; writeTree has already turned null into an empty value.
// Trees, lists and raw data are written in place and never enter the ID table, so one that is held
// twice is written twice and comes back as two separate objects. Other objects go through the
// table and keep their identity.
bool FBinArchive::writeObjectValue(CmObject* object, FObjectIdTable& table)
{
    if (object->isClass("FAttributes"))
        return stream->writeUInt16(kTree) && writeTree(static_cast<FAttributes*>(object), table);
    if (object->isKindOf("FAttrList"))
        return writeList(object, table);

    // The three raw data classes share the code kBinary. The source class is not recorded:
    // readObjectValue makes an FMemoryStream of each of them.
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    bool binary = true;
    if (object->isClass("CmBuffer"))
    {
        data = static_cast<CmBuffer*>(object)->getData();
        size = static_cast<CmBuffer*>(object)->getSize();
    }
    else if (object->isClass("FAttrBuffer"))
    {
        data = static_cast<const uint8_t*>(static_cast<FAttrBuffer*>(object)->getData());
        size = static_cast<FAttrBuffer*>(object)->getSize();
    }
    else if (object->isClass("FMemoryStream"))
    {
        data = static_cast<FMemoryStream*>(object)->getData();
        size = static_cast<uint32_t>(static_cast<FMemoryStream*>(object)->getSize());
    }
    else
    {
        binary = false;
    }
    if (binary)
    {
        if (!data)
            size = 0;
        // The size is stored as a signed 32-bit number; a larger one would turn negative and be
        // rejected by the reader.
        if (size > static_cast<uint32_t>(INT32_MAX))
            return false;
        return stream->writeUInt16(kBinary) && stream->writeInt32(static_cast<int32_t>(size)) &&
               (size == 0 || stream->write(data, size) == static_cast<int64_t>(size));
    }

    // Looked up by identity, so a placeholder and the object it stands for share one ID. A result
    // of 0 from find means the object has not been written yet.
    CmObject* identity = identityOf(object);
    if (const int64_t id = table.find(identity))
        return stream->writeUInt16(kObjectReference) && stream->writeInt64(id);
    return stream->writeUInt16(kObjectRecord) && writeObjectRecord(identity, table);
}

bool FBinArchive::writeList(CmObject* object, FObjectIdTable& table)
{
    FAttrList& list = *static_cast<FAttrList*>(object);
    list.setCursor(0);
    const int32_t count = list.getCount();
    // Failures only clear ok and never return, so each path through the branches reaches the
    // cursor reset at the end.
    bool ok = true;
    if (list.isClass("FObjectList"))
    {
        const FObjectList& objects = static_cast<const FObjectList&>(list);
        ok = stream->writeUInt16(kObjectList) && stream->writeInt32(count);
        for (int32_t i = 0; ok && i < count; ++i)
        {
            CmObject* identity = identityOf(objects.at(i));
            if (!identity || isUnresolvedReference(identity))
            {
                // Nothing to rebuild: an element code the reader skips.
                ok = stream->writeUInt16(kNoObject);
            }
            else if (const int64_t id = table.find(identity))
            {
                ok = stream->writeUInt16(kObjectReference) && stream->writeInt64(id);
            }
            else
            {
                ok = stream->writeUInt16(kObjectRecord) && writeObjectRecord(identity, table);
            }
        }
    }
    else if (list.isClass("FSubList"))
    {
        const FSubList& trees = static_cast<const FSubList&>(list);
        ok = stream->writeUInt16(kSubList) && stream->writeInt32(count);
        for (int32_t i = 0; ok && i < count; ++i)
        {
            FAttributes* tree = trees.at(i);
            // Holds the tree for the duration of the recursive write.
            if (tree)
                tree->incrementRefCount();
            ok = writeTree(tree, table);
            if (tree)
                tree->decrementRefCount();
        }
    }
    else if (list.isClass("FIntList"))
    {
        const FIntList& values = static_cast<const FIntList&>(list);
        ok = stream->writeUInt16(kIntList) && stream->writeInt32(count);
        for (int32_t i = 0; ok && i < count; ++i)
            ok = stream->writeInt64(values.at(i));
    }
    else if (list.isClass("FFloatList"))
    {
        const FFloatList& values = static_cast<const FFloatList&>(list);
        ok = stream->writeUInt16(kFloatList) && stream->writeInt32(count);
        for (int32_t i = 0; ok && i < count; ++i)
            ok = stream->writeDouble(values.at(i));
    }
    else if (list.isClass("FStringList"))
    {
        const FStringList& values = static_cast<const FStringList&>(list);
        ok = stream->writeUInt16(kStringList) && stream->writeInt32(count);
        for (int32_t i = 0; ok && i < count; ++i)
            ok = stream->writeCString(values.at(i));
    }
    else
    {
        // A list class without a form of its own leaves just this code. readObjectValue accepts it
        // in its default case and stores nothing, so the attribute is absent after reading.
        ok = stream->writeUInt16(kNoObject);
    }
    list.setCursor(0);
    return ok;
}

bool FBinArchive::writeObjectRecord(CmObject* object, FObjectIdTable& table)
{
    if (!object || !stream)
        return false;
    // Entered before its tree is written: an object that reaches itself through its own attributes
    // then finds its ID and goes as a reference, which ends the recursion.
    const int64_t id = table.add(object);

    const char* className = nullptr;
    // storedTreeOf may redirect this pointer to the object a placeholder created. It gets a copy
    // because the ID above stays with the object passed in.
    CmObject* source = object;
    const CmRef<FAttributes> values = storedTreeOf(source, className);
    if (!values)
        return false;
    // The order is class name, ID, tree; readObjectRecord depends on it.
    return stream->writeCString(className ? className : "") && stream->writeInt64(id) && writeTree(values.get(), table);
}

// ----- reading -------------------------------------------------------------------

bool FBinArchive::readTree(FAttributes* tree, CmHashTable& table, CmLinkedList& references)
{
    if (!stream || !tree)
        return false;
    NestingScope scope(nesting);
    if (nesting > kMaxNesting)
        return false;
    int32_t count = 0;
    if (!stream->readInt32(count))
        return false;
    // Zero, and also a negative count, is an empty tree and not an error.
    if (count < 1)
        return true;
    // A record is at least a name length and a kind word.
    if (!mayHold(count, 6))
        return false;

    for (int32_t i = 0; i < count; ++i)
    {
        FString name;
        uint16_t kind = 0;
        if (!name.readFromStream(*stream) || !stream->readUInt16(kind))
            return false;
        const char* key = textOf(name);
        switch (kind)
        {
            case FAttributeValue::kInteger:
            {
                int64_t value = 0;
                if (!stream->readInt64(value))
                    return false;
                tree->setInt64(key, value);
                break;
            }
            case FAttributeValue::kDouble:
            {
                double value = 0;
                if (!stream->readDouble(value))
                    return false;
                tree->setDouble(key, value);
                break;
            }
            case FAttributeValue::kText:
            {
                int32_t length = 0;
                // Sign, upper limit and remaining bytes are checked before the allocation, so a
                // length the data cannot back costs no memory.
                if (!stream->readInt32(length) || length < 0 || length > kMaxTextLength || !mayHold(length, 1))
                    return false;
                // An empty text sets no attribute: after reading, the name is missing from the
                // tree instead of holding "".
                if (length == 0)
                    break;
                // On the heap: this frame recurses with nested trees.
                char* text = new char[static_cast<size_t>(length) + 1];
                const bool read = stream->read(text, length) == length;
                text[read ? length : 0] = '\0';
                // The buffer is deleted on the next line in either case, so the tree has to take
                // its own copy here.
                if (read)
                    tree->setCString(key, text, true);
                delete[] text;
                if (!read)
                    return false;
                break;
            }
            case FAttributeValue::kObject:
                if (!readObjectValue(tree, key, table, references))
                    return false;
                break;
            default:
                break;
        }
    }
    return true;
}

// Reads one object payload and stores it under name. Besides the forms written above it accepts
// kArchiveObject, kArchiveObjectList, kClassObject and kClassObjectList, which build live objects
// at once instead of placeholders. True means that reading can go on with the next record, not
// that an attribute was set: an object that could not be created is left out without failing the
// tree.
bool FBinArchive::readObjectValue(FAttributes* tree, const char* name, CmHashTable& table, CmLinkedList& references)
{
    uint16_t code = 0;
    if (!stream->readUInt16(code))
        return false;
    int32_t count = 0;
    switch (code)
    {
        case kArchiveObjectList:
        {
            if (!objectArchive || !stream->readInt32(count) || !mayHold(count, 4))
                return false;
            // The CmRef frees the partly filled list on an early return; detach gives up that
            // reference when the finished list goes into the tree. The other list cases work the
            // same way.
            CmRef<FObjectList> objects = CmRef<FObjectList>::adopt(new FObjectList(true));
            for (int32_t i = 0; i < count; ++i)
            {
                // The position tells whether a failed object used up any data. If it did, the
                // error is cleared and the element is left out. If it did not, the same failure
                // would meet the remaining elements too, so the whole read fails. A null object
                // with any other status, 0 included, fails as well.
                const int64_t before = stream->tell();
                CmObject* object = objectArchive->readObject(nullptr, true);
                if (object)
                {
                    objects->add(object);
                    continue;
                }
                const int32_t status = objectArchive->getStatus();
                if ((status == FArchive::kReadFailed || status == FArchive::kObjectReadFailed) &&
                    stream->tell() != before)
                {
                    objectArchive->setStatus(0);
                    continue;
                }
                return false;
            }
            return tree->setObject(name, objects.detach(), 1);
        }
        case kIntList:
            if (!stream->readInt32(count) || !mayHold(count, 8))
                return false;
            // Values are appended to the attribute one at a time, so a count of 0 creates no
            // attribute, and values read before a short read stay in the tree. A string list, in
            // contrast, is stored only when complete, and also when empty.
            for (int32_t i = 0; i < count; ++i)
            {
                int64_t value = 0;
                if (!stream->readInt64(value))
                    return false;
                tree->appendIntListValue(name, value);
            }
            return true;
        case kFloatList:
            if (!stream->readInt32(count) || !mayHold(count, 8))
                return false;
            for (int32_t i = 0; i < count; ++i)
            {
                double value = 0;
                if (!stream->readDouble(value))
                    return false;
                tree->appendFloatListValue(name, value);
            }
            return true;
        case kStringList:
        {
            if (!stream->readInt32(count) || !mayHold(count, 4))
                return false;
            CmRef<FStringList> texts = CmRef<FStringList>::adopt(new FStringList(true));
            for (int32_t i = 0; i < count; ++i)
            {
                char* text = nullptr;
                if (!readCText(*stream, text))
                    return false;
                // Length 0 gives null and is left out. An empty string arrives as length 1, its
                // terminator alone, and is kept.
                if (text)
                    texts->add(text);
                delete[] text;
            }
            return tree->setObject(name, texts.detach(), 1);
        }
        case kSubList:
        {
            if (!stream->readInt32(count) || !mayHold(count, 4))
                return false;
            CmRef<FSubList> trees = CmRef<FSubList>::adopt(new FSubList);
            for (int32_t i = 0; i < count; ++i)
            {
                CmRef<FAttributes> item = CmRef<FAttributes>::adopt(new FAttributes);
                if (!readTree(item.get(), table, references))
                    return false;
                trees->add(item.detach());
            }
            return tree->setObject(name, trees.detach(), 1);
        }
        case kTree:
        {
            CmRef<FAttributes> sub = CmRef<FAttributes>::adopt(new FAttributes);
            if (!readTree(sub.get(), table, references))
                return false;
            return tree->setObject(name, sub.detach(), 1);
        }
        case kBinary:
        {
            int32_t size = 0;
            if (!stream->readInt32(size) || size < 0 || !mayHold(size, 1))
                return false;
            CmRef<FMemoryStream> block = CmRef<FMemoryStream>::adopt(new FMemoryStream);
            if (size > 0 && !block->readFrom(stream, static_cast<uint32_t>(size)))
                return false;
            // Filling the stream moved its position; users of the attribute expect to start at the
            // first byte.
            block->rewind();
            return tree->setObject(name, block.detach(), 1);
        }
        case kArchiveObject:
        {
            if (!objectArchive)
                return false;
            CmObject* object = objectArchive->readObject(nullptr, true);
            if (object)
                return tree->setObject(name, object, 1);
            // Unlike in the list case the position is not compared: a failed object is dropped and
            // its error cleared, and null with status 0 also counts as read. Any other status ends
            // the read.
            const int32_t status = objectArchive->getStatus();
            if (status == FArchive::kReadFailed || status == FArchive::kObjectReadFailed)
                objectArchive->setStatus(0);
            else if (status != 0)
                return false;
            return true;
        }
        case kObjectRecord:
        {
            FXmlInstance* instance = readObjectRecord(table, references);
            if (!instance)
                return false;
            return tree->setObject(name, instance, 1);
        }
        case kObjectReference:
        {
            int64_t id = 0;
            if (!stream->readInt64(id))
                return false;
            // Only the ID is known here. The reference is collected in references and gets its
            // target in readTreeAndResolve, since the record it names may not be complete yet. Its
            // read order is that of the instance whose tree is being read.
            FXmlReference* reference = new FXmlReference(id);
            reference->setReadOrder(enclosingInstance);
            references.add(reference);
            return tree->setObject(name, reference, 1);
        }
        case kClassObjectList:
        {
            // The minimum of 8 bytes is the length of the class name plus the count of the tree.
            if (!stream->readInt32(count) || !mayHold(count, 8))
                return false;
            CmRef<FObjectList> objects = CmRef<FObjectList>::adopt(new FObjectList(true));
            for (int32_t i = 0; i < count; ++i)
            {
                FString className;
                CmRef<FAttributes> values = CmRef<FAttributes>::adopt(new FAttributes);
                if (!className.readFromStream(*stream) || !readTree(values.get(), table, references))
                    return false;
                // The element's bytes are consumed by now, so a class that cannot be created or
                // refuses its tree only makes the list shorter.
                if (CmObject* object = createFromTree(textOf(className), *values))
                    objects->add(object);
            }
            return tree->setObject(name, objects.detach(), 1);
        }
        case kClassObject:
        {
            FString className;
            FAttributes* values = new FAttributes;
            if (!className.readFromStream(*stream) || !readTree(values, table, references))
            {
                // values is a plain pointer here, so its reference has to be given back by hand on
                // both the failing and the normal path.
                values->decrementRefCount();
                return false;
            }
            CmObject* object = createFromTree(textOf(className), *values);
            values->decrementRefCount();
            if (object)
                tree->setObject(name, object, 1);
            return true;
        }
        case kObjectList:
        {
            if (!stream->readInt32(count) || !mayHold(count, 2))
                return false;
            CmRef<FObjectList> objects = CmRef<FObjectList>::adopt(new FObjectList(true));
            for (int32_t i = 0; i < count; ++i)
            {
                // An element is at least this code word. Codes other than kObjectRecord and
                // kObjectReference carry nothing more and add nothing, so a list written as A,
                // null, B comes back with two placeholders and B moves from index 2 to 1.
                uint16_t element = 0;
                bool ok = stream->readUInt16(element);
                if (ok && element == kObjectRecord)
                {
                    FXmlInstance* instance = readObjectRecord(table, references);
                    ok = instance != nullptr;
                    if (ok)
                        objects->add(instance);
                }
                else if (ok && element == kObjectReference)
                {
                    int64_t id = 0;
                    ok = stream->readInt64(id);
                    if (ok)
                    {
                        FXmlReference* reference = new FXmlReference(id);
                        reference->setReadOrder(enclosingInstance);
                        references.add(reference);
                        objects->add(reference);
                    }
                }
                if (!ok)
                    return false;
            }
            return tree->setObject(name, objects.detach(), 1);
        }
        default:
            // An unknown code: nothing more belongs to this record.
            return true;
    }
}

CmObject* FBinArchive::createFromTree(const char* className, FAttributes& tree)
{
    FClassRegistry* registry = FClassRegistry::getInstance();
    // Null without a registry or when the class cannot be created. If the new object refuses the
    // tree, the CmRef frees it; otherwise the caller receives its reference.
    CmRef<CmObject> object = CmRef<CmObject>::adopt(registry ? registry->createInstance(className) : nullptr);
    if (object && !object->readFromAttributes(tree))
        return nullptr;
    return object.detach();
}

FXmlInstance* FBinArchive::readObjectRecord(CmHashTable& table, CmLinkedList& references)
{
    if (!stream)
        return nullptr;
    char* className = nullptr;
    int64_t id = 0;
    // When the name was read but the ID was not, className already owns memory; when the name
    // itself failed it is null. The delete[] below covers both.
    if (!readCText(*stream, className) || !stream->readInt64(id))
    {
        delete[] className;
        return nullptr;
    }
    FAttributes* values = new FAttributes;
    CmRef<FXmlInstance> instance = CmRef<FXmlInstance>::adopt(new FXmlInstance(id, className ? className : "", values));
    delete[] className;
    // Instances are numbered as they begin, so an outer one has a lower number than those nested
    // in it. enclosingInstance is saved and put back around the nested tree: if A gets 1 and B
    // inside it gets 2, a reference in B is marked 2, and one that follows B in A's tree is marked
    // 1 again.
    instance->setReadOrder(++begunInstances);
    const int64_t outer = enclosingInstance;
    enclosingInstance = instance->getReadOrder();
    const bool read = readTree(values, table, references);
    enclosingInstance = outer;
    if (!read)
        return nullptr;
    // Entered only when its tree is complete. A mention of the instance inside its own tree still
    // finds it, because references are resolved after all reading is done.
    table.add(instance.get());
    return instance.detach();
}

bool FBinArchive::readTreeAndResolve(FAttributes* tree)
{
    CmHashTable table(50);
    table.setOwnership(CmContainer::kShared);
    // Shared, not plain: a reference stored under a name that a later record
    // replaces would otherwise be gone before it is resolved.
    CmLinkedList references;
    references.setOwnership(CmContainer::kShared);

    bool ok = readTree(tree, table, references);
    if (ok)
    {
        CmIterator* iterator = references.newIterator();
        while (iterator && !iterator->isDone())
        {
            FXmlReference* reference = cmCast<FXmlReference>(iterator->next());
            if (!reference)
                continue;
            // The reference itself is the search key, so a reference and an instance with the same
            // ID must hash and compare as equal.
            FXmlInstance* instance = cmCast<FXmlInstance>(table.findEqual(reference));
            if (!instance)
            {
                // A single reference without its record fails the whole read, although the tree
                // keeps what was read into it.
                ok = false;
                break;
            }
            reference->attachTo(instance);
        }
        delete iterator;
    }
    // Gives back the references taken for the lookup; placeholders held by the tree live on.
    references.removeAll();
    table.removeAll();
    return ok;
}

// ----- the tree's archive forms and the placeholder snapshot ----------------------

namespace
{

bool writeBinaryTree(FAttributes& tree, FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
        return false;
    FBinArchive binary(stream, true, nullptr);
    // A new table for each call: IDs count within one tree only, and an object found in two trees
    // is written in full in both.
    FObjectIdTable table;
    return binary.writeTree(&tree, table);
}

bool readBinaryTree(FAttributes& tree, FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
        return false;
    // The archive is passed along as well, so objects embedded in its own format are read by it
    // from the same stream.
    FBinArchive binary(stream, false, &archive);
    return binary.readTreeAndResolve(&tree);
}

bool makeTreeSelfContained(FAttributes& tree)
{
    return FBinArchive::replaceObjectsByPlaceholders(&tree, nullptr);
}

constexpr FAttributes::ArchiveForms kBinaryArchiveForms = {&writeBinaryTree, &readBinaryTree, &makeTreeSelfContained};

}  // namespace

// Installed as the program starts. Every program that links orv_core keeps
// this object: the library's link options name the symbol.
extern "C" const FAttributes::ArchiveForms* const orvAttributeArchiveForms;
// The comma expression calls setArchiveForms while static objects are initialized and then yields
// the pointer; initializing with the address alone would register nothing.
extern "C" const FAttributes::ArchiveForms* const orvAttributeArchiveForms =
    (FAttributes::setArchiveForms(&kBinaryArchiveForms), &kBinaryArchiveForms);

// Edits the tree in place so that it no longer refers to live objects or to the caller's memory.
// An object becomes an FXmlInstance with its own converted tree at its first mention and an
// FXmlReference at later ones. A false result can leave the tree partly converted, because
// attributes are replaced one by one.
bool FBinArchive::replaceObjectsByPlaceholders(FAttributes* tree, FObjectIdTable* table)
{
    if (!tree)
        return false;
    // The outermost call makes the table and recursive calls hand it on, so an object mentioned in
    // several subtrees still gets a single ID.
    if (!table)
    {
        FObjectIdTable own;
        return replaceObjectsByPlaceholders(tree, &own);
    }
    FTreeAttributeList& list = tree->getList();
    for (int32_t i = 0; i < list.getCount(); ++i)
    {
        FStringIDAttribute* attribute = list.at(i);
        if (!attribute)
            continue;
        const uint16_t kind = attribute->getKind();
        if (kind == FAttributeValue::kText)
        {
            // Text pointing at the caller's memory becomes the tree's own.
            if (attribute->getFlags() & FAttributeValue::kShared)
                attribute->setString(attribute->getString(), false);
            continue;
        }
        CmObject* object = FTreeAttributeList::asObject(*attribute);
        if (!object)
            continue;

        if (object->isKindOf("FAttrList"))
        {
            FAttrList& held = static_cast<FAttrList&>(*object);
            held.setCursor(0);
            if (object->isKindOf("FObjectList"))
            {
                const FObjectList& objects = static_cast<const FObjectList&>(held);
                // The placeholders go into a new list and the original is not edited, so others
                // who hold that list still find their objects in it.
                CmRef<FObjectList> copy = CmRef<FObjectList>::adopt(new FObjectList(true));
                for (int32_t k = 0; k < objects.getCount(); ++k)
                {
                    CmObject* element = objects.at(k);
                    CmObject* placeholder = nullptr;
                    if (element && element->isKindOf("FXmlObject"))
                    {
                        // The copy owns its elements, so a placeholder that is taken over as it is
                        // needs a reference of its own for it.
                        element->incrementRefCount();
                        placeholder = element;
                    }
                    else
                    {
                        placeholder = makePlaceholder(element, table);
                    }
                    if (!placeholder)
                        return false;
                    copy->add(placeholder);
                }
                attribute->setObject(copy.detach(), FAttributeValue::kOwned);
            }
            else if (object->isKindOf("FSubList"))
            {
                const FSubList& trees = static_cast<const FSubList&>(held);
                for (int32_t k = 0; k < trees.getCount(); ++k)
                    replaceObjectsByPlaceholders(trees.at(k), table);
                held.setCursor(0);
            }
            else if (object->isKindOf("FStringList") && !static_cast<FStringList&>(held).getOwnsStrings())
            {
                // This list only points at strings owned elsewhere. The copy, created with
                // ownership, keeps them for as long as the tree needs them.
                const FStringList& texts = static_cast<const FStringList&>(held);
                FStringList* copy = new FStringList(true);
                for (int32_t k = 0; k < texts.getCount(); ++k)
                    copy->add(texts.at(k));
                attribute->setObject(copy, FAttributeValue::kOwned);
            }
            else
            {
                held.setCursor(0);
            }
            continue;
        }
        if (object->isClass("FAttrBuffer"))
        {
            const FAttrBuffer& buffer = static_cast<const FAttrBuffer&>(*object);
            // Copied into an FMemoryStream, the same class that reading a kBinary value gives, and
            // rewound so that use starts at the first byte.
            FMemoryStream* copy = new FMemoryStream;
            if (buffer.getData() && buffer.getSize() > 0)
                copy->write(buffer.getData(), buffer.getSize());
            copy->rewind();
            attribute->setObject(copy, FAttributeValue::kOwned);
            continue;
        }
        if (object->isClass("CmBuffer") || object->isClass("FMemoryStream") || object->isKindOf("FXmlObject"))
            continue;
        if (FAttributes* subtree = cmCast<FAttributes>(object))
        {
            // A subtree is converted in place and stays a tree; only other objects are exchanged
            // for placeholders.
            if (!replaceObjectsByPlaceholders(subtree, table))
                return false;
            continue;
        }
        FXmlObject* placeholder = makePlaceholder(object, table);
        if (!placeholder)
            return false;
        attribute->setObject(placeholder, FAttributeValue::kOwned);
    }
    return true;
}

FXmlObject* FBinArchive::makePlaceholder(CmObject* object, FObjectIdTable* table)
{
    if (!object || !table)
        return nullptr;
    // An object met before gets a reference with the known ID. Take an object A that holds itself:
    // the first call enters A and converts its tree, which leads back here while the attributes of
    // the instance are still null, so the inner mention becomes a weak reference. A second mention
    // elsewhere, after A is finished, gets a counted target.
    if (FXmlInstance* met = table->findPlaceholder(object))
    {
        FXmlReference* reference = new FXmlReference(met->getID());
        // A placeholder still being filled is an object that contains this
        // mention of itself: point at it without holding it (no cycle).
        if (met->getAttributes())
            reference->setTarget(met);
        else
            reference->setWeakTarget(met);
        return reference;
    }
    // Declared first so that a failure releases the tree before the
    // instance it may refer to.
    CmRef<FXmlInstance> instance;
    CmRef<FAttributes> values = CmRef<FAttributes>::adopt(new FAttributes);
    // The object writes itself before it is entered in the table, so one that refuses leaves no
    // entry behind.
    if (!object->writeToAttributes(*values))
        return nullptr;
    // Entered before its tree is treated, so the object's own tree (or any
    // tree below it) refers back to this placeholder instead of making
    // another.
    instance =
        CmRef<FXmlInstance>::adopt(new FXmlInstance(0, FAttributeArchiveBase::storedClassName(*object), nullptr));
    // The instance starts with ID 0, because the table needs the instance to make the entry and
    // only then returns the ID.
    instance->setID(table->setPlaceholder(object, instance.get()));
    if (!replaceObjectsByPlaceholders(values.get(), table))
        return nullptr;
    // Set last on purpose: attributes that are no longer null mark the instance as finished for
    // the test at the top of this method.
    instance->setAttributes(values.detach());
    return instance.detach();
}
