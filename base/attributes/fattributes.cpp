/*
 * Stores named values in one ordered list and reads them back with conversion between integers,
 * doubles and texts. Sub-trees, binary blocks and typed lists are objects in that same list: they
 * are created here, handed over with their creation reference, and checked for their class before
 * a read casts them. Typed lists are read through a cursor kept in the list itself, so successive
 * reads depend on each other. Writing one tree to another shares the list instead of copying it,
 * while the copy constructor clones. Archive reading and writing go through a table of functions
 * installed from outside.
 */
#include "base/attributes/fattributes.h"

#include <cmath>
#include <cstring>

#include "base/attributes/fattrbuffer.h"
#include "base/attributes/fattrlist.h"
#include "base/attributes/ftextnumbers.h"
#include "base/attributes/fxmlobject.h"
#include "base/streams/cmbuffer.h"
#include "base/streams/fmemorystream.h"

CM_DEFINE_CLASS(FAttributes, CmObject)

namespace
{

// Set while static objects are made, before any tree is stored.
constinit const FAttributes::ArchiveForms* attributeArchiveForms = nullptr;

}  // namespace

// Only the pointer is kept, so the table must live as long as it is installed. The pointer is
// constant-initialised to null, which lets static objects in other source files call this in any
// order of initialisation. The returned value allows a caller to put the earlier table back.
const FAttributes::ArchiveForms* FAttributes::setArchiveForms(const ArchiveForms* forms)
{
    const ArchiveForms* previous = attributeArchiveForms;
    attributeArchiveForms = forms;
    return previous;
}

bool FAttributes::writeToArchive(FArchive& archive)
{
    return attributeArchiveForms && attributeArchiveForms->write(*this, archive);
}

bool FAttributes::readFromArchive(FArchive& archive)
{
    return attributeArchiveForms && attributeArchiveForms->read(*this, archive);
}

// The class's old name: it creates trees too and is the name stored for them.
static FClassRecord attributesAliasRecord(FAttributes::classRecord, "Attributes");

constinit const FUID IAttributes::iid(0xFA1E32F9, 0xCA6D46F5, 0xA982F956, 0xB1191B58);

IAttributes* createAttributes()
{
    // The face counts references on the tree, so releasing the returned interface drops this
    // creation reference and with it the tree.
    FAttributes* tree = new FAttributes;
    return tree->getInterface();
}

FAttributes::FAttributes() = default;

// The face is not copied: its default initialiser runs here too, so the new tree's face points at
// the new tree and not at other.
FAttributes::FAttributes(const FAttributes& other) : CmObject(other)
{
    list.copyFrom(other.list);
}

FAttributes::~FAttributes() = default;

int32_t FAttributes::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    if (iid == IAttributes::iid)
    {
        // Same count as the face's own addRef, so the caller may release through the face.
        incrementRefCount();
        *object = static_cast<IAttributes*>(&face);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

bool FAttributes::removeAll()
{
    // The container is emptied in place. After a.writeToAttributes(b), a.removeAll() therefore
    // empties b as well. A tree never written to may have no container, and then there is nothing
    // to do.
    if (CmArray* container = list.getContainer())
        container->removeAll();
    return true;
}

bool FAttributes::writeToAttributes(FAttributes& target)
{
    if (&target == this)
        return true;
    CmArray* container = list.getArray();
    // adoptContainer takes over a reference, so one is added for target first. Without it both
    // trees would release the same reference and the container would be freed while still in use.
    container->incrementRefCount();
    target.list.adoptContainer(container);
    return true;
}

bool FAttributes::readFromAttributes(FAttributes& source)
{
    return source.writeToAttributes(*this);
}

// ----- single values ----------------------------------------------------------

bool FAttributes::setString(const char* name, const FTypes::String& text, bool copy)
{
    // A String without text is stored as an empty text, so the name still exists afterwards. With
    // copy false the tree points into the String's own memory, which must then neither change nor
    // go away.
    return setCString(name, text.text() ? text.text() : "", copy);
}

bool FAttributes::findInt64(const char* name, int64_t* out) const
{
    const FStringIDAttribute* attribute = findAttribute(name);
    if (!attribute || !out)
        return false;
    switch (attribute->getKind())
    {
        case FAttributeValue::kInteger:
            *out = attribute->getInt64();
            return true;
        case FAttributeValue::kDouble:
        {
            // Truncated toward zero; values outside the 64-bit range are clamped
            // rather than converted with undefined behaviour.
            const double value = attribute->getDouble();
            // NaN has to be caught first, because it fails both range comparisons and would reach
            // the cast. The upper limit is 2^63, the first value that does not fit; -2^63 itself
            // fits and is converted. So -2.7 gives -2 and 1e30 gives INT64_MAX.
            if (std::isnan(value))
                *out = 0;
            else if (value >= 9223372036854775808.0)
                *out = INT64_MAX;
            else if (value < -9223372036854775808.0)
                *out = INT64_MIN;
            else
                *out = static_cast<int64_t>(value);
            return true;
        }
        case FAttributeValue::kText:
        {
            const char* text = attribute->getString();
            if (!text)
                return false;
            *out = textToInt64(text);
            return true;
        }
        default:
            return false;
    }
}

int64_t FAttributes::getInt64(const char* name) const
{
    int64_t value = 0;
    // The result can be ignored because findInt64 writes only on success, which leaves 0 for a
    // missing name. Use findInt64 where a stored 0 must be told from that.
    findInt64(name, &value);
    return value;
}

bool FAttributes::getBool(const char* name, bool* out) const
{
    int64_t value = 0;
    // The return value says whether the attribute could be read, not what it holds. As the value
    // passes through an integer, a double of 0.5 becomes 0 and yields false, and so does the text
    // "true", which has no leading number.
    if (!out || !findInt64(name, &value))
        return false;
    *out = value > 0;
    return true;
}

namespace
{

// findInt64, then the low bits of the value.
template<class T>
bool getLowBits(const FAttributes& tree, const char* name, T* out)
{
    // There is no range check: 300 read as uint8_t gives 44, and -1 read as uint32_t gives
    // 4294967295. Callers that must notice such values should use findInt64.
    int64_t value = 0;
    if (!out || !tree.findInt64(name, &value))
        return false;
    *out = static_cast<T>(value);
    return true;
}

}  // namespace

bool FAttributes::getInt32(const char* name, int32_t* out) const
{
    return getLowBits(*this, name, out);
}

bool FAttributes::getUInt32(const char* name, uint32_t* out) const
{
    return getLowBits(*this, name, out);
}

bool FAttributes::getInt16(const char* name, int16_t* out) const
{
    return getLowBits(*this, name, out);
}

bool FAttributes::getUInt16(const char* name, uint16_t* out) const
{
    return getLowBits(*this, name, out);
}

bool FAttributes::getInt8(const char* name, int8_t* out) const
{
    return getLowBits(*this, name, out);
}

bool FAttributes::getUInt8(const char* name, uint8_t* out) const
{
    return getLowBits(*this, name, out);
}

bool FAttributes::getDouble(const char* name, double* out) const
{
    const FStringIDAttribute* attribute = findAttribute(name);
    if (!attribute || !out)
        return false;
    switch (attribute->getKind())
    {
        case FAttributeValue::kDouble:
            *out = attribute->getDouble();
            return true;
        // Integers beyond 2^53 may be rounded: 9007199254740993 comes back as 9007199254740992.
        case FAttributeValue::kInteger:
            *out = static_cast<double>(attribute->getInt64());
            return true;
        case FAttributeValue::kText:
            // Stricter than findInt64: a text such as "abc" fails here, while there it counts as 0
            // and succeeds.
            return textToDouble(attribute->getString(), out);
        default:
            return false;
    }
}

double FAttributes::getDoubleValue(const char* name) const
{
    double value = 0;
    getDouble(name, &value);
    return value;
}

bool FAttributes::getFloat(const char* name, float* out) const
{
    double value = 0;
    if (!out || !getDouble(name, &value))
        return false;
    *out = static_cast<float>(value);
    return true;
}

const char* FAttributes::getCString(const char* name) const
{
    const FStringIDAttribute* attribute = findAttribute(name);
    return attribute ? attribute->getString() : nullptr;
}

bool FAttributes::getString(const char* name, FTypes::String& out) const
{
    const char* text = getCString(name);
    if (!text)
        return false;
    out.assignCString(text);
    return true;
}

// ----- objects, sub-trees and binary blocks -------------------------------------

CmObject* FAttributes::objectOfKind(const char* name, const char* className) const
{
    // The stored object is tested as it is, without resolving placeholders. Derived classes pass
    // too, which is how "FAttrList" matches the typed lists in resetListCursor and getListCount.
    CmObject* object = objectAt(name);
    return object && object->isKindOf(className) ? object : nullptr;
}

bool FAttributes::setObjectIfPresent(const char* name, CmObject* object, int32_t mode)
{
    if (!object)
        return true;
    return setObject(name, object, mode);
}

bool FAttributes::storeObject(const char* name, CmObject* object)
{
    if (!object)
        return false;
    // The object writes into a fresh tree, so a refusal leaves an attribute already stored under
    // name untouched. If the object is itself an FAttributes, the new tree shares its list, and
    // later changes to that object show up in the stored sub-tree.
    FAttributes* tree = new FAttributes;
    if (!object->writeToAttributes(*tree))
    {
        tree->decrementRefCount();
        return false;
    }
    return setObject(name, tree, 1);
}

bool FAttributes::restoreObject(const char* name, CmObject* object)
{
    FAttributes* tree = getSubAttributes(name);
    if (!tree || !object)
        return false;
    return object->readFromAttributes(*tree);
}

FAttributes* FAttributes::getSubAttributes(const char* name) const
{
    return static_cast<FAttributes*>(objectOfKind(name, "FAttributes"));
}

CmObject* FAttributes::getObject(const char* name, const char* className) const
{
    // Resolving comes before the class test, so className is compared with the real object and not
    // with its placeholder. The reference is taken last, so the failing path has nothing to
    // release.
    CmObject* object = FXmlObject::resolve(objectAt(name));
    if (!object || (className && !object->isKindOf(className)))
        return nullptr;
    object->incrementRefCount();
    return object;
}

FAttributes* FAttributes::getPlaceholderAttributes(const char* name) const
{
    FXmlObject* placeholder = FXmlObject::asPlaceholder(objectAt(name));
    return placeholder ? placeholder->getAttributes() : nullptr;
}

bool FAttributes::setBinaryData(const char* name, void* data, uint32_t size, bool copy)
{
    // Null data is stored as an empty block instead of being refused. Setting the size to 0 keeps
    // an FAttrBuffer from claiming bytes behind a null pointer.
    if (!data)
        size = 0;
    CmObject* block = nullptr;
    if (copy)
        block = data ? new CmBuffer(data, size) : new CmBuffer;
    else
        block = new FAttrBuffer(data, size);
    return setObject(name, block, 1);
}

namespace
{

// The bytes and size of a binary block: a memory stream, a CmBuffer or an
// FAttrBuffer. False for any other object.
bool binaryBlock(const CmObject* object, const void** data, uint32_t* size)
{
    if (!object)
        return false;
    if (object->isKindOf("FMemoryStream"))
    {
        const FMemoryStream* stream = static_cast<const FMemoryStream*>(object);
        *data = stream->getData();
        // The stream's size has 64 bits and is capped, not cut: a size of 0x100000001 would
        // otherwise be reported as 1.
        const int64_t streamSize = stream->getSize();
        *size = streamSize > INT64_C(0xFFFFFFFF) ? 0xFFFFFFFFu : static_cast<uint32_t>(streamSize);
        return true;
    }
    if (object->isKindOf("CmBuffer"))
    {
        // The allocated size counts here, whereas FAttributeListImp::findBinary answers the fill
        // position; the two differ for a partly filled buffer.
        const CmBuffer* buffer = static_cast<const CmBuffer*>(object);
        *data = buffer->getData();
        *size = buffer->getSize();
        return true;
    }
    if (object->isKindOf("FAttrBuffer"))
    {
        const FAttrBuffer* buffer = static_cast<const FAttrBuffer*>(object);
        *data = buffer->getData();
        *size = buffer->getSize();
        return true;
    }
    return false;
}

}  // namespace

uint32_t FAttributes::getBinarySize(const char* name) const
{
    const void* data = nullptr;
    uint32_t size = 0;
    return binaryBlock(objectAt(name), &data, &size) ? size : 0;
}

const void* FAttributes::getBinaryDataPointer(const char* name) const
{
    const void* data = nullptr;
    uint32_t size = 0;
    return binaryBlock(objectAt(name), &data, &size) ? data : nullptr;
}

bool FAttributes::getBinaryData(const char* name, void* destination, uint32_t size) const
{
    const void* data = nullptr;
    uint32_t stored = 0;
    // With 10 bytes stored, a request for 4 copies the first 4 and a request for 12 fails.
    if (!binaryBlock(objectAt(name), &data, &stored) || !data || stored < size)
        return false;
    // Tested before destination, so a request for 0 bytes succeeds even with a null destination.
    if (size == 0)
        return true;
    if (!destination)
        return false;
    std::memcpy(destination, data, size);
    return true;
}

// ----- typed lists ----------------------------------------------------------------

template<class List, class... Arguments>
List* FAttributes::obtainList(const char* name, const char* className, Arguments... arguments)
{
    // An existing list is returned as it is and the arguments are ignored. Callers that pass an
    // ownership flag must therefore compare it with the list's own.
    if (CmObject* existing = objectOfKind(name, className))
        return static_cast<List*>(existing);
    List* created = new List(arguments...);
    // Mode 1 hands the creation reference to the tree, so the returned pointer is borrowed and
    // lasts as long as the attribute does.
    setObject(name, created, 1);
    return created;
}

bool FAttributes::appendIntListValue(const char* name, int64_t value)
{
    return obtainList<FIntList>(name, "FIntList")->add(value);
}

bool FAttributes::appendFloatListValue(const char* name, double value)
{
    return obtainList<FFloatList>(name, "FFloatList")->add(value);
}

bool FAttributes::appendStringListValue(const char* name, const char* text, bool copy)
{
    // Rejected before obtainList, which would otherwise create an empty list or replace another
    // attribute of that name.
    if (!text)
        return false;
    FStringList* strings = obtainList<FStringList>(name, "FStringList", copy);
    // The flag holds for the whole list, so copied and borrowed strings cannot be mixed. After a
    // first append with copy true, one with copy false is refused.
    if (strings->getOwnsStrings() != copy)
        return false;
    return strings->add(text);
}

bool FAttributes::appendSubAttributes(const char* name, FAttributes* tree)
{
    if (!tree)
        return false;
    return obtainList<FSubList>(name, "FSubList")->add(tree);
}

bool FAttributes::appendObjectToSubList(const char* name, CmObject* object, bool collectReferences)
{
    if (!object)
        return false;
    FAttributes* tree = new FAttributes;
    // The order matters: the tree is filled, then made self-contained, and appended last, so the
    // list never receives an unfinished tree. Until the append succeeds the reference is still
    // held here, and a failure at any step must drop it.
    if (!object->writeToAttributes(*tree) ||
        (collectReferences && !(attributeArchiveForms && attributeArchiveForms->makeSelfContained(*tree))) ||
        !appendSubAttributes(name, tree))
    {
        tree->decrementRefCount();
        return false;
    }
    return true;
}

bool FAttributes::appendListObject(const char* name, CmObject* object, bool owned)
{
    if (!object)
        return false;
    FObjectList* objects = obtainList<FObjectList>(name, "FObjectList", owned);
    if (objects->isOwning() != owned)
        return false;
    return objects->add(object);
}

namespace
{

template<class List, class T>
bool nextValue(CmObject* object, const char* className, T* out)
{
    if (!object || !object->isKindOf(className))
        return false;
    List* values = static_cast<List*>(object);
    // takeCursor answers the index to read and moves on, or a negative value at the end. For two
    // elements, successive calls give 0, 1, a negative value, then 0 again.
    const int32_t index = values->takeCursor();
    if (index < 0)
        return false;
    // A null out skips an element, since the cursor has already moved. A narrower T keeps the low
    // bits: 70000 read as int16_t gives 4464.
    if (out)
        *out = static_cast<T>(values->at(index));
    return true;
}

}  // namespace

bool FAttributes::getNextIntListValue(const char* name, int64_t* out)
{
    return nextValue<FIntList>(objectAt(name), "FIntList", out);
}

bool FAttributes::getNextIntListValue(const char* name, int32_t* out)
{
    return nextValue<FIntList>(objectAt(name), "FIntList", out);
}

bool FAttributes::getNextIntListValue(const char* name, int16_t* out)
{
    return nextValue<FIntList>(objectAt(name), "FIntList", out);
}

bool FAttributes::getNextFloatListValue(const char* name, double* out)
{
    return nextValue<FFloatList>(objectAt(name), "FFloatList", out);
}

bool FAttributes::getNextStringListValue(const char* name, FTypes::String& out)
{
    CmObject* object = objectOfKind(name, "FStringList");
    if (!object)
        return false;
    FStringList* strings = static_cast<FStringList*>(object);
    const int32_t index = strings->takeCursor();
    if (index < 0)
        return false;
    out.assignCString(strings->at(index));
    return true;
}

FAttributes* FAttributes::getNextSubAttributes(const char* name)
{
    CmObject* object = objectOfKind(name, "FSubList");
    if (!object)
        return nullptr;
    FSubList* trees = static_cast<FSubList*>(object);
    const int32_t index = trees->takeCursor();
    FAttributes* tree = index < 0 ? nullptr : trees->at(index);
    // The extra reference keeps the tree usable even if the list is changed or removed while the
    // caller works with it.
    if (tree)
        tree->incrementRefCount();
    return tree;
}

bool FAttributes::restoreNextSubObject(const char* name, CmObject* object)
{
    FAttributes* tree = getNextSubAttributes(name);
    if (!tree)
        return false;
    // A null object still uses up one sub-tree, because the cursor moved in the call above.
    const bool result = object ? object->readFromAttributes(*tree) : false;
    tree->decrementRefCount();
    return result;
}

CmObject* FAttributes::getNextListObject(const char* name, const char* className)
{
    CmObject* listObject = objectOfKind(name, "FObjectList");
    if (!listObject)
        return nullptr;
    FObjectList* objects = static_cast<FObjectList*>(listObject);
    const int32_t index = objects->takeCursor();
    if (index < 0)
        return nullptr;
    // The cursor has already passed this element, so null does not always mean the end. If the
    // second of three elements is of another class, the reads give the first, null, then the
    // third; getListCount tells how many reads to make.
    CmObject* object = FXmlObject::resolve(objects->at(index));
    if (!object || (className && !object->isKindOf(className)))
        return nullptr;
    object->incrementRefCount();
    return object;
}

bool FAttributes::resetListCursor(const char* name)
{
    CmObject* object = objectOfKind(name, "FAttrList");
    if (!object)
        return false;
    // Needed before a fresh pass when an earlier one stopped midway, as the next read would
    // otherwise continue from there. A pass that ran until it failed has already put the cursor
    // back.
    static_cast<FAttrList*>(object)->setCursor(0);
    return true;
}

int32_t FAttributes::getListCount(const char* name) const
{
    CmObject* object = objectOfKind(name, "FAttrList");
    return object ? static_cast<FAttrList*>(object)->getCount() : 0;
}
