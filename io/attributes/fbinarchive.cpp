/*
 * Writes an attribute tree as counted binary records and reads it back. A record is a name, a kind
 * word and a value; an object value starts with a code for a tree, list, binary block, object
 * record or reference by ID. The writer enters an object in the ID table before writing its
 * values, so later mentions become references. The reader collects instances and references while
 * it recurses through trees and joins them by ID at the end. The last functions turn the live
 * objects of a tree into the same kinds of placeholders in memory.
 */
#include "io/attributes/fbinarchive.h"

#include <cstring>

#include "base/containers/hash/cmhashtable.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/fclassregistry.h"
#include "base/text/fstring.h"
#include "io/attributes/fattrbuffer.h"
#include "io/attributes/fattributes.h"
#include "io/attributes/fattrlist.h"
#include "io/attributes/fobjectidtable.h"
#include "io/attributes/fxmlinstance.h"
#include "io/attributes/fxmlreference.h"
#include "io/filetypes/ffiletype.h"
#include "io/streams/cmbuffer.h"
#include "io/streams/farchive.h"
#include "io/streams/fmemorystream.h"
#include "io/streams/fstream.h"
#include "io/streams/ftypesbuffer.h"

namespace
{

// What an object stands for when it is written: a reference with a target
// stands for the target; an instance whose tree is gone stands for the object
// it created. A reference without target stays itself.
CmObject* identityOf(CmObject* object)
{
    // The target found here runs through the instance step as well, so a reference, its
    // placeholder and, once the tree is gone, the created object share one identity and therefore
    // one ID.
    if (object && object->isKindOf("FXmlReference"))
    {
        FXmlInstance* target = static_cast<FXmlReference*>(object)->getTarget();
        if (!target)
            return object;
        object = target;
    }
    if (object && object->isKindOf("FXmlInstance"))
    {
        FXmlInstance* instance = static_cast<FXmlInstance*>(object);
        // With its tree still there the instance is written from that tree, and no object needs to
        // be created.
        if (!instance->getAttributes())
        {
            if (CmObject* created = instance->getObject())
                return created;
        }
    }
    return object;
}

bool isUnresolvedReference(const CmObject* object)
{
    return object && object->isKindOf("FXmlReference") && !static_cast<const FXmlReference*>(object)->getTarget();
}

// The reader hands the stored name to the class registry, so the persistent name goes first and
// the plain class name is the fallback.
const char* storedClassName(const CmObject& object)
{
    const FClassRecord* record = object.getClassInfo();
    const char* name = record ? record->getPersistentName() : nullptr;
    return name ? name : object.getClassName();
}

const char* textOf(const FString& text)
{
    return text.text() ? text.text() : "";
}

// The name text: the length with the terminator, 0 for the empty name.
bool writeName(FStream& stream, const char* name)
{
    // A null name goes out like an empty one, as four zero bytes with no text after them.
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
    // A negative result means the stream cannot tell; then a wrong length shows up as a short read
    // in the loop.
    const int64_t remaining = stream.getRemainingBytes();
    if (remaining >= 0 && length > remaining)
        return false;
    FTypes::Buffer bytes;
    char block[4096];
    int32_t left = length;
    while (left > 0)
    {
        // A length of 10000 is read as 4096, 4096 and 1808 bytes.
        const int32_t chunk = left < static_cast<int32_t>(sizeof(block)) ? left : static_cast<int32_t>(sizeof(block));
        if (stream.read(block, chunk) != chunk || !bytes.appendBytes(block, static_cast<uint32_t>(chunk)))
            return false;
        left -= chunk;
    }
    text = new char[static_cast<size_t>(length)];
    std::memcpy(text, bytes.getData(), static_cast<size_t>(length));
    // The stored terminator is overwritten, so the text ends within its length whatever the last
    // byte was; length is at least 1 here.
    text[length - 1] = '\0';
    return true;
}

// Counts the depth of nested trees for the scope.
class NestingScope
{
public:
    // The destructor lowers the count again on each return path, so a failed read or write leaves
    // the depth as it was.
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

// The object archive is kept for reading alone; without it the two archive-object codes fail the
// read.
FBinArchive::FBinArchive(FStream* stream, bool writing, FArchive* objectArchive)
    : FAttributeArchiveBase(stream, writing), objectArchive(writing ? nullptr : objectArchive)
{
}

// Refuses a count the rest of the stream cannot hold before memory is spent on it. Dividing
// instead of multiplying avoids overflow: with 100 bytes left and units of 8, 100 / 8 = 12, so 12
// passes and 13 fails. A stream of unknown length passes here and is caught by the reads.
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
    NestingScope scope(nesting);
    // The scope has counted this tree already, so kMaxNesting trees may be open at once and one
    // more fails.
    if (nesting > kMaxNesting)
        return false;
    // A null tree is written as a count of 0 and comes back as an empty one.
    const FTreeAttributeList* list = tree ? &tree->getList() : nullptr;
    const int32_t count = list ? list->getCount() : 0;
    if (!stream->writeInt32(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        FStringIDAttribute* attribute = list->at(i);
        // The count is already in the stream, so a gap cannot be left out and has to fail the
        // write.
        if (!attribute)
            return false;
        uint16_t kind = attribute->getKind();
        CmObject* object = kind == FAttributeValue::kObject ? attribute->getObjectValue() : nullptr;
        // A null object, or a reference that was never resolved (it answers
        // null too), has nothing the reader could rebuild: it goes as an
        // empty value, which the reader skips.
        if (kind == FAttributeValue::kObject && (!object || isUnresolvedReference(identityOf(object))))
            kind = FAttributeValue::kEmpty;
        // Name and kind go out for empty values too, which keeps the number of records equal to
        // count.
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
                const char* text = attribute->getString();
                // Unlike a name, a text is stored without its terminator: "abc" has length 3. Null
                // goes as length 0.
                const size_t length = text ? std::strlen(text) : 0;
                ok = stream->writeInt32(static_cast<int32_t>(length)) &&
                     (length == 0 || stream->write(text, static_cast<int64_t>(length)) == static_cast<int64_t>(length));
                break;
            }
            case FAttributeValue::kObject:
                ok = writeObjectValue(object, table);
                break;
            // Other kinds have no value bytes, which is also what readTree() assumes for them.
            default:
                break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Writes the code word and then what belongs to it. The order of the tests matters: trees, lists
// and blocks are written by content at each mention, and only what is left takes part in ID
// sharing.
bool FBinArchive::writeObjectValue(CmObject* object, FObjectIdTable& table)
{
    if (object->isClass("FAttributes"))
        return stream->writeUInt16(kTree) && writeTree(static_cast<FAttributes*>(object), table);
    if (object->isKindOf("FAttrList"))
        return writeList(object, table);

    // Three buffer classes share one format, so the reader gives back an FMemoryStream whichever
    // was written.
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
        // Without data the size must be 0 too, or the reader would expect bytes that were not
        // written.
        if (!data)
            size = 0;
        if (size > static_cast<uint32_t>(INT32_MAX))
            return false;
        return stream->writeUInt16(kBinary) && stream->writeInt32(static_cast<int32_t>(size)) &&
               (size == 0 || stream->write(data, size) == static_cast<int64_t>(size));
    }

    CmObject* identity = identityOf(object);
    // find() gives 0 for an object not yet written; the first mention then carries the full record
    // and later ones just the ID.
    if (const int64_t id = table.find(identity))
        return stream->writeUInt16(kObjectReference) && stream->writeInt64(id);
    return stream->writeUInt16(kObjectRecord) && writeObjectRecord(identity, table);
}

bool FBinArchive::writeList(CmObject* object, FObjectIdTable& table)
{
    FAttrList& list = *static_cast<FAttrList*>(object);
    // Reset here and at the end, so a cursor position the caller had in the list is lost.
    list.setCursor(0);
    const int32_t count = list.getCount();
    bool ok = true;
    if (list.isClass("FObjectList"))
    {
        const FObjectList& objects = static_cast<const FObjectList&>(list);
        ok = stream->writeUInt16(kObjectList) && stream->writeInt32(count);
        for (int32_t i = 0; ok && i < count; ++i)
        {
            CmObject* identity = identityOf(objects.at(i));
            // The element still takes a code word so that the count holds. A list of 3 with one
            // such element comes back with 2.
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
            // Held during the write, which can run the writeToAttributes() of objects inside the
            // tree.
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
        // No count follows, and the reader leaves the attribute out when it meets this code.
        ok = stream->writeUInt16(kNoObject);
    }
    list.setCursor(0);
    return ok;
}

bool FBinArchive::writeObjectRecord(CmObject* object, FObjectIdTable& table)
{
    if (!object || !stream)
        return false;
    // The ID is given before the values are written. A mention of the object inside its own tree
    // then finds it and becomes a reference; otherwise the writer would descend into it until the
    // depth limit stopped it.
    const int64_t id = table.add(object);

    const char* className = nullptr;
    FAttributes* values = nullptr;
    // An instance not yet turned into an object is copied out from its tree, under the class name
    // it holds.
    if (object->isKindOf("FXmlInstance") && static_cast<FXmlInstance*>(object)->getAttributes())
    {
        FXmlInstance* instance = static_cast<FXmlInstance*>(object);
        className = instance->getObjectClassName();
        values = instance->getAttributes();
        // Matches the reference the other branch gets from new, so one release at the end serves
        // both.
        values->incrementRefCount();
    }
    else
    {
        CmObject* source = object;
        if (object->isKindOf("FXmlObject"))
        {
            source = isUnresolvedReference(object) ? nullptr : static_cast<FXmlObject*>(object)->getObject();
            if (!source)
                return false;
        }
        values = new FAttributes;
        if (!source->writeToAttributes(*values))
        {
            values->decrementRefCount();
            return false;
        }
        className = storedClassName(*source);
    }
    // readObjectRecord() takes the three parts in this same order: class name, ID, tree.
    const bool ok =
        stream->writeCString(className ? className : "") && stream->writeInt64(id) && writeTree(values, table);
    values->decrementRefCount();
    return ok;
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
    // A count below 1 is taken as an empty tree, not as an error.
    if (count < 1)
        return true;
    // A record is at least a name length and a kind word.
    if (!mayHold(count, 6))
        return false;

    // Values are stored as they come, so a failure leaves the tree with the records read up to
    // then.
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
                if (!stream->readInt32(length) || length < 0 || length > kMaxTextLength || !mayHold(length, 1))
                    return false;
                if (length == 0)
                    break;
                // On the heap: this frame recurses with nested trees.
                char* text = new char[static_cast<size_t>(length) + 1];
                // A short read turns the text into an empty one and is reported after the buffer
                // is freed.
                const bool read = stream->read(text, length) == length;
                text[read ? length : 0] = '\0';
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
            // kEmpty lands here: the writer put no value after it, so the next record follows at
            // once.
            default:
                break;
        }
    }
    return true;
}

// Reads the code word, then the value it announces. Objects built here belong to this method until
// setObject() or add() takes them over, so a failure before that has to release them. True without
// storing anything is a normal result, for example for an unknown code or an object that could not
// be created.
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
            FObjectList* objects = new FObjectList(true);
            for (int32_t i = 0; i < count; ++i)
            {
                // Remembered to tell a failed object that used up bytes from one that did not.
                const int64_t before = stream->tell();
                CmObject* object = objectArchive->readObject(nullptr, true);
                if (object)
                {
                    objects->add(object);
                    continue;
                }
                // An object that failed after the stream moved is skipped and its status cleared.
                // Without progress the next attempt would meet the same bytes, so the whole read
                // fails.
                const int32_t status = objectArchive->getStatus();
                if ((status == FArchive::kReadFailed || status == FArchive::kObjectReadFailed) &&
                    stream->tell() != before)
                {
                    objectArchive->setStatus(0);
                    continue;
                }
                objects->decrementRefCount();
                return false;
            }
            return tree->setObject(name, objects, 1);
        }
        case kIntList:
            if (!stream->readInt32(count) || !mayHold(count, 8))
                return false;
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
            FStringList* texts = new FStringList(true);
            for (int32_t i = 0; i < count; ++i)
            {
                char* text = nullptr;
                if (!readCText(*stream, text))
                {
                    texts->decrementRefCount();
                    return false;
                }
                if (text)
                    texts->add(text);
                // The text is freed here, so the list has to keep a copy.
                delete[] text;
            }
            return tree->setObject(name, texts, 1);
        }
        case kSubList:
        {
            // The smallest tree is its count word, hence 4 bytes for each.
            if (!stream->readInt32(count) || !mayHold(count, 4))
                return false;
            FSubList* trees = new FSubList;
            for (int32_t i = 0; i < count; ++i)
            {
                FAttributes* item = new FAttributes;
                // The nested read shares table and references, so mentions are joined across all
                // trees of this read.
                if (!readTree(item, table, references))
                {
                    item->decrementRefCount();
                    trees->decrementRefCount();
                    return false;
                }
                trees->add(item);
            }
            return tree->setObject(name, trees, 1);
        }
        case kTree:
        {
            FAttributes* sub = new FAttributes;
            if (!readTree(sub, table, references))
            {
                sub->decrementRefCount();
                return false;
            }
            return tree->setObject(name, sub, 1);
        }
        case kBinary:
        {
            int32_t size = 0;
            if (!stream->readInt32(size) || size < 0 || !mayHold(size, 1))
                return false;
            FMemoryStream* block = new FMemoryStream;
            if (size > 0 && !block->readFrom(stream, static_cast<uint32_t>(size)))
            {
                block->decrementRefCount();
                return false;
            }
            block->rewind();
            return tree->setObject(name, block, 1);
        }
        case kArchiveObject:
        {
            if (!objectArchive)
                return false;
            CmObject* object = objectArchive->readObject(nullptr, true);
            if (object)
                return tree->setObject(name, object, 1);
            // A failed object is dropped and the read goes on with a cleared status; another
            // non-zero status stops it. Status 0 without an object leaves the attribute out.
            const int32_t status = objectArchive->getStatus();
            if (status == FArchive::kReadFailed || status == FArchive::kObjectReadFailed)
                objectArchive->setStatus(0);
            else if (status != 0)
                return false;
            return true;
        }
        case kObjectRecord:
        {
            // Only a placeholder is made: the object itself is created on its first getObject().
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
            FXmlReference* reference = new FXmlReference(id);
            // attachTo() compares this order with the instance's after the read, to decide whether
            // the reference may hold it.
            reference->setReadOrder(enclosingInstance);
            references.add(reference);
            return tree->setObject(name, reference, 1);
        }
        case kClassObjectList:
        {
            // At least a name length and a tree count, 4 + 4 bytes for each object.
            if (!stream->readInt32(count) || !mayHold(count, 8))
                return false;
            FObjectList* objects = new FObjectList(true);
            for (int32_t i = 0; i < count; ++i)
            {
                FString className;
                FAttributes* values = new FAttributes;
                if (!className.readFromStream(*stream) || !readTree(values, table, references))
                {
                    values->decrementRefCount();
                    objects->decrementRefCount();
                    return false;
                }
                // The object is made at once, while the references in its tree are still without
                // targets. One that cannot be made is left out and the list gets shorter.
                if (CmObject* object = createFromTree(textOf(className), *values))
                    objects->add(object);
                values->decrementRefCount();
            }
            return tree->setObject(name, objects, 1);
        }
        case kClassObject:
        {
            FString className;
            FAttributes* values = new FAttributes;
            if (!className.readFromStream(*stream) || !readTree(values, table, references))
            {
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
            // The smallest element is a bare code word of 2 bytes, written for an element with
            // nothing to rebuild.
            if (!stream->readInt32(count) || !mayHold(count, 2))
                return false;
            FObjectList* objects = new FObjectList(true);
            for (int32_t i = 0; i < count; ++i)
            {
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
                {
                    objects->decrementRefCount();
                    return false;
                }
            }
            return tree->setObject(name, objects, 1);
        }
        default:
            // An unknown code: nothing more belongs to this record.
            return true;
    }
}

// Gives a new reference, or null when the class is unknown or the object refuses the tree; callers
// treat null as something to skip, not as a failed read.
CmObject* FBinArchive::createFromTree(const char* className, FAttributes& tree)
{
    FClassRegistry* registry = FClassRegistry::getInstance();
    CmObject* object = registry ? registry->createInstance(className) : nullptr;
    if (object && !object->readFromAttributes(tree))
    {
        object->decrementRefCount();
        object = nullptr;
    }
    return object;
}

FXmlInstance* FBinArchive::readObjectRecord(CmHashTable& table, CmLinkedList& references)
{
    if (!stream)
        return nullptr;
    char* className = nullptr;
    int64_t id = 0;
    if (!readCText(*stream, className) || !stream->readInt64(id))
    {
        delete[] className;
        return nullptr;
    }
    FAttributes* values = new FAttributes;
    // The instance adopts values, so a failure below releases just the instance and the tree goes
    // with it.
    FXmlInstance* instance = new FXmlInstance(id, className ? className : "", values);
    delete[] className;
    // Numbered before the tree is read, so nested objects get higher orders: if this one is 4, the
    // first inside it is 5, and a mention of 4 inside 5 does not hold it.
    instance->setReadOrder(++begunInstances);
    const int64_t outer = enclosingInstance;
    enclosingInstance = instance->getReadOrder();
    const bool read = readTree(values, table, references);
    enclosingInstance = outer;
    if (!read)
    {
        instance->decrementRefCount();
        return nullptr;
    }
    // Entered once its tree is complete, which is early enough because references are joined after
    // the whole read.
    table.add(instance);
    return instance;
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
    // After a failed read nothing is joined, and the references already in the tree stay without
    // target.
    if (ok)
    {
        CmIterator* iterator = references.newIterator();
        while (iterator && !iterator->isDone())
        {
            CmObject* element = iterator->next();
            if (!element || !element->isKindOf("FXmlReference"))
                continue;
            CmObject* instance = table.findEqual(element);
            // In contrast to FXmlArchiveParser::resolveReferences(), an ID with no instance fails
            // the read, though references attached before it keep their targets.
            if (!instance || !instance->isKindOf("FXmlInstance"))
            {
                ok = false;
                break;
            }
            static_cast<FXmlReference*>(element)->attachTo(static_cast<FXmlInstance*>(instance));
        }
        delete iterator;
    }
    // Only the shares of the two containers go; placeholders in the tree stay alive through it.
    references.removeAll();
    table.removeAll();
    return ok;
}

// ----- the tree's archive operations and the placeholder snapshot ----------------

bool FAttributes::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
        return false;
    FBinArchive binary(stream, true, nullptr);
    // A fresh table for each call, so IDs are unique within one written tree, not across trees.
    FObjectIdTable table;
    return binary.writeTree(this, table);
}

bool FAttributes::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
        return false;
    FBinArchive binary(stream, false, &archive);
    return binary.readTreeAndResolve(this);
}

// Walks the tree and swaps live objects for placeholders in place. On false the attributes before
// the failing one may have been replaced already.
bool FAttributes::replaceObjectsByPlaceholders(FAttributes* tree, FObjectIdTable* table)
{
    if (!tree)
        return false;
    if (!table)
    {
        // The outermost call makes the table, and the recursion passes it on, so an object met in
        // two subtrees gets one instance and a reference.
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
                // The placeholders go into a new list and the old one keeps its elements, so
                // another holder of it still sees the live objects.
                FObjectList* copy = new FObjectList(true);
                for (int32_t k = 0; k < objects.getCount(); ++k)
                {
                    CmObject* element = objects.at(k);
                    CmObject* placeholder = nullptr;
                    if (element && element->isKindOf("FXmlObject"))
                    {
                        // An existing placeholder is shared; the new list takes over this extra
                        // reference.
                        element->incrementRefCount();
                        placeholder = element;
                    }
                    else
                    {
                        placeholder = makePlaceholder(element, table);
                    }
                    // A null element ends here too, as makePlaceholder() returns null for it.
                    if (!placeholder)
                    {
                        copy->decrementRefCount();
                        return false;
                    }
                    copy->add(placeholder);
                }
                attribute->setObject(copy, FAttributeValue::kOwned);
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
                // Texts not owned by the list may vanish with their owner, so they are copied into
                // a list that owns them.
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
            // The buffer's bytes are copied, so the tree no longer depends on the memory behind
            // it.
            FMemoryStream* copy = new FMemoryStream;
            if (buffer.getData() && buffer.getSize() > 0)
                copy->write(buffer.getData(), buffer.getSize());
            copy->rewind();
            attribute->setObject(copy, FAttributeValue::kOwned);
            continue;
        }
        // Blocks of bytes hold no objects, and a placeholder is already what this walk produces.
        if (object->isClass("CmBuffer") || object->isClass("FMemoryStream") || object->isKindOf("FXmlObject"))
            continue;
        if (object->isKindOf("FAttributes"))
        {
            if (!replaceObjectsByPlaceholders(static_cast<FAttributes*>(object), table))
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

FXmlObject* FAttributes::makePlaceholder(CmObject* object, FObjectIdTable* table)
{
    if (!object || !table)
        return nullptr;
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
    FAttributes* values = new FAttributes;
    if (!object->writeToAttributes(*values))
    {
        values->decrementRefCount();
        return nullptr;
    }
    // Entered before its tree is treated, so the object's own tree (or any
    // tree below it) refers back to this placeholder instead of making
    // another.
    FXmlInstance* instance = new FXmlInstance(0, storedClassName(*object), nullptr);
    instance->setID(table->setPlaceholder(object, instance));
    // Recursion into the values: if object A contains B and B mentions A, that mention finds A in
    // the table and becomes a weak reference.
    if (!replaceObjectsByPlaceholders(values, table))
    {
        values->decrementRefCount();
        instance->decrementRefCount();
        return nullptr;
    }
    // Set last, because a null tree is the sign that the placeholder is still being filled.
    instance->setAttributes(values);
    return instance;
}
