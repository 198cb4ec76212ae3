/*
 * Implements a named message whose attributes are typed values found by key, and its stored form
 * in an archive. Components use it through the inner Face, which forwards to the same message and
 * answers result codes. Most setters go through plainAttribute, which finds or creates the
 * attribute for a key, so that a key has one value at a time. Attributes marked as not archived
 * and bare pointers are left out when writing, so a message read back can hold fewer attributes
 * than the one written.
 */
#include "base/messaging/fmessage.h"

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "base/text/ftypesstring.h"

CM_DEFINE_CLASS(FMessage, CmObject)

constinit const FUID IMessage::iid(0x9B3554AA, 0x04E94449, 0x9034D05B, 0x61F454F0);

namespace
{

// Attributes the stored form leaves out: those flagged not to be archived
// and bare pointers (strings held by reference).
bool isArchived(const FAttributeValue& value)
{
    return !(value.getFlags() & FAttributeValue::kNotCarried) && value.getKind() != FAttributeValue::kPointer;
}

// Components create messages by IMessage's identifier: a new, empty message
// whose one reference is the caller's.
FUnknown* createMessageFace()
{
    return (new FMessage)->asIMessage();
}

void registerMessageClass()
{
    FHostClasses::addClass(IMessage::iid, &createMessageFace);
}

// Building this static object just queues the function; IMessage becomes creatable once
// FHostClasses::runRegistrations has run.
FHostClassRegistrar messageRegistrar(&registerMessageClass);

}  // namespace

FMessage::FMessage(const char* name) : name(name) {}

FMessage::FMessage(const FMessage& other) : CmObject(other), name(other.name)
{
    // Without a container the other message has no attributes to copy, and the copy's own set
    // stays untouched.
    if (other.attributes.getContainer())
        attributes.copyFrom(other.attributes);
}

FMessage::~FMessage() = default;

int32_t FMessage::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == IMessage::iid)
    {
        // The caller receives a reference of its own and has to release it. The cast matters
        // because the result leaves as a void pointer and must hold the address of the IMessage
        // part.
        addRef();
        *object = static_cast<IMessage*>(&face);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

FMessage* FMessage::fromUnknown(FUnknown* object)
{
    if (!object)
        return nullptr;
    void* self = nullptr;
    // The answer to a default-constructed FUID has to be a CmObject pointer, as the void pointer
    // is cast to that type unchecked. The isKindOf test then guards the second cast, down to
    // FMessage.
    if (object->queryInterface(FUID(), &self) != kResultOk || !self)
        return nullptr;
    auto* cm = static_cast<CmObject*>(self);
    return cm->isKindOf("FMessage") ? static_cast<FMessage*>(cm) : nullptr;
}

bool FMessage::isName(const char* text) const
{
    // A null text is compared as an empty one, so it matches a message with an empty name.
    return name.compareCString(text ? text : "", 0) == 0;
}

const char* FMessage::getName() const
{
    // Callers get an empty string instead of null when the name has no text.
    return name.text() ? name.text() : "";
}

int32_t FMessage::setName(const char* text)
{
    name = text;
    return kResultOk;
}

// Finds the attribute for a key or adds an empty one, for the setters to fill; the result belongs
// to the message's array.
FStringIDAttribute* FMessage::plainAttribute(const char* key)
{
    FStringIDAttribute* attribute = attributes.findAttribute(key);
    // An attribute with an option flag is replaced by one made with options 0, so that the flag
    // does not carry over to the new value. The pointer is reset after the removal, as the array
    // may have held the last reference.
    if (attribute && (attribute->getFlags() & FAttributeValue::kOptionMask))
    {
        attributes.getArray()->remove(attribute);
        attribute = nullptr;
    }
    if (!attribute)
    {
        attribute = new FStringIDAttribute(key, 0);
        attributes.getArray()->add(attribute);
    }
    return attribute;
}

bool FMessage::setInt(const char* key, int64_t value)
{
    plainAttribute(key)->setInt64(value);
    return true;
}

int64_t FMessage::getInt(const char* key) const
{
    const FStringIDAttribute* attribute = attributes.findAttribute(key);
    // A missing key reads as 0, just like a stored 0; hasAttribute tells the two apart.
    return attribute ? attribute->getInt64() : 0;
}

bool FMessage::setFloat(const char* key, double value)
{
    // An attribute without options is reused whatever kind it held, so setInt followed by setFloat
    // on one key leaves a single attribute.
    plainAttribute(key)->setDouble(value);
    return true;
}

double FMessage::getFloat(const char* key) const
{
    const FStringIDAttribute* attribute = attributes.findAttribute(key);
    return attribute ? attribute->getDouble() : 0.0;
}

bool FMessage::setString(const char* key, const char* text)
{
    plainAttribute(key)->setString(text, false);
    return true;
}

const char* FMessage::getString(const char* key) const
{
    const FStringIDAttribute* attribute = attributes.findAttribute(key);
    return attribute ? attribute->getString() : nullptr;
}

bool FMessage::setObject(const char* key, CmObject* object, int32_t mode)
{
    // Storing null means having no attribute: hasAttribute answers false afterwards, and removing
    // a missing key still counts as success.
    if (!object)
    {
        removeAttribute(key);
        return true;
    }
    // Mode 1 makes the attribute own the object and mode 2 share it; any other value sets neither
    // flag, so the caller has to keep the object alive.
    const uint16_t ownership = mode == 1 ? FAttributeValue::kOwned : mode == 2 ? FAttributeValue::kShared : 0;
    plainAttribute(key)->setObject(object, ownership);
    return true;
}

CmObject* FMessage::getObject(const char* key) const
{
    return attributes.getObject(key);
}

bool FMessage::setStringFrom(const char* key, FTypes::String* string)
{
    // Made anew with the not-archived option, so the stored forms skip it
    // even once another kind replaces the pointer.
    removeAttribute(key);
    auto* attribute = new FStringIDAttribute(key, 1);
    // The string is held by reference and not copied, so it must outlive its use through this
    // attribute.
    attribute->setPointer(string);
    attributes.getArray()->add(attribute);
    return true;
}

FTypes::String* FMessage::getStringObject(const char* key) const
{
    const FStringIDAttribute* attribute = attributes.findAttribute(key);
    return attribute ? static_cast<FTypes::String*>(attribute->getPointer()) : nullptr;
}

bool FMessage::hasAttribute(const char* key) const
{
    return attributes.findAttribute(key) != nullptr;
}

bool FMessage::removeAttribute(const char* key)
{
    FStringIDAttribute* attribute = attributes.findAttribute(key);
    // Answers false both for a missing key and for a removal that the array refuses.
    return attribute && attributes.getArray()->remove(attribute);
}

bool FMessage::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream || !name.writeToArchive(archive))
        return false;
    // The count precedes the records, so it must be taken with the same test as the writing loop
    // below. Of three attributes with one bare pointer, 2 is written, followed by two records.
    int32_t count = 0;
    for (int32_t i = 0; i < attributes.getCount(); i++)
        if (isArchived(*attributes.at(i)))
            count++;
    if (!stream->writeInt32(count))
        return false;
    for (int32_t i = 0; i < attributes.getCount(); i++)
    {
        FStringIDAttribute* attribute = attributes.at(i);
        if (isArchived(*attribute) && !attribute->writeToArchive(archive))
            return false;
    }
    return true;
}

bool FMessage::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    int32_t count = 0;
    // Name, count and records are read in the order in which writeToArchive wrote them.
    if (!stream || !name.readFromArchive(archive) || !stream->readInt32(count))
        return false;
    if (count <= 0)
        return true;

    CmOrderedArray* list = attributes.getArray();
    list->removeAll();
    for (int32_t i = 0; i < count; i++)
    {
        // Remembered to find out, if the record fails, whether reading it moved the stream at all.
        const int64_t before = stream->tell();
        auto* attribute = new FStringIDAttribute(nullptr, 0);
        if (attribute->readFromArchive(archive))
        {
            // A name stored twice keeps its last value: one name, one value.
            if (FStringIDAttribute* old = attributes.findAttribute(attribute->getName()))
                list->remove(old);
            list->add(attribute);
            continue;
        }
        // The failed attribute was not added to the list, so its one reference is given up here.
        attribute->release();
        // Only these two statuses let reading go on past a bad record; any other failure ends it
        // and stays in the archive's status.
        const int32_t status = archive.getStatus();
        if (status != FArchive::kReadFailed && status != FArchive::kObjectReadFailed)
            return false;
        // Skipping bounds a forged count only while records consume bytes:
        // with records still to come, a stream that stopped moving or ran
        // out is truncated. The last record is skipped like any other.
        const bool last = i == count - 1;
        // With a count of 5 and a stream that ends inside the third record, `i` is 2 and no bytes
        // remain, so the read fails; the attributes added before stay in the message.
        if (!last && (stream->tell() == before || stream->getRemainingBytes() == 0))
            return false;
        // Without this reset the skipped record's failure would still stand in the archive after
        // the remaining records were read.
        archive.setStatus(0);
    }
    return true;
}

int32_t FMessage::Face::queryInterface(const FUID& iid, void** object)
{
    // Both ways in give the same answers, so a component holding the face can reach whatever the
    // message itself offers.
    return message.queryInterface(iid, object);
}

int32_t FMessage::Face::setInt(const char* name, int64_t value)
{
    message.setInt(name, value);
    return kResultOk;
}

int32_t FMessage::Face::getInt(const char* name, int64_t& value)
{
    // Looks the attribute up directly because the message's getInt answers 0 for a missing key
    // too. Here a stored 0 gives kResultOk and a missing key kResultFalse, with `value` written in
    // both cases.
    const FStringIDAttribute* attribute = message.attributes.findAttribute(name);
    value = attribute ? attribute->getInt64() : 0;
    return attribute ? kResultOk : kResultFalse;
}

int32_t FMessage::Face::setFloat(const char* name, double value)
{
    message.setFloat(name, value);
    return kResultOk;
}

int32_t FMessage::Face::getFloat(const char* name, double& value)
{
    // Follows the integer getter: a missing key stores 0.0 and answers kResultFalse.
    const FStringIDAttribute* attribute = message.attributes.findAttribute(name);
    value = attribute ? attribute->getDouble() : 0.0;
    return attribute ? kResultOk : kResultFalse;
}

int32_t FMessage::Face::setString(const char* name, const char* text)
{
    message.setString(name, text);
    return kResultOk;
}
