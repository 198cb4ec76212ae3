/*
 * Keeps one tagged value: a 64-bit union whose meaning and ownership are told only by the flags
 * word beside it. Held content is let go through releaseValue(), which decides by the current
 * flags, so it has to run before a setter writes new ones. The number getters switch on the kind
 * bits and reach texts through getString(). Archiving puts the flags word first; reading checks
 * that word before it touches the payload and rebuilds the value from it.
 */
#include "base/attributes/fattributevalue.h"

#include <cstring>

#include "base/text/cmstring.h"
#include "base/components/cmdelegatingunknown.h"
#include "base/attributes/ftextnumbers.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"

CM_DEFINE_CLASS(FAttributeValue, CmObject)

namespace
{

// Flags words the writer stores with success, option bits aside: an object
// (plain, shared or owned), an interface (plain or shared), copied text, an
// integer or a double. Nothing else names exactly one kind.
bool isStoredKind(uint16_t word)
{
    // Options are masked off first, so 0x0048 is judged as 0x0008. Shared text (0x0018), a pointer
    // (0x0200), an empty word and mixtures such as 0x0009 match no case and are refused.
    const uint16_t bits = word & ~FAttributeValue::kOptionMask;
    switch (bits)
    {
        case FAttributeValue::kInteger:
        case FAttributeValue::kDouble:
        case FAttributeValue::kText:
        case FAttributeValue::kObject:
        case FAttributeValue::kObject | FAttributeValue::kShared:
        case FAttributeValue::kObject | FAttributeValue::kOwned:
            return true;
        case FAttributeValue::kInterface:
        case FAttributeValue::kInterface | FAttributeValue::kShared:
            // Every interface value carries 0x40.
            return (word & FAttributeValue::kNotCarried) != 0;
        default:
            return false;
    }
}

}  // namespace

// Only the two lowest option bits count: options 3 gives flags 0x00C0, and higher bits are
// ignored.
FAttributeValue::FAttributeValue(uint32_t options)
    : flags(static_cast<uint16_t>(((options & 1) ? kNotCarried : 0) | ((options & 2) ? kNotCopied : 0)))
{
}

FAttributeValue::FAttributeValue(const FAttributeValue& source) : CmObject(source)
{
    // The branches test single bits instead of getKind(), because ownership decides within a kind
    // how the content is duplicated.
    const uint16_t from = source.flags;
    if ((from & kObject) && (from & kOwned))
    {
        // The clone's own reference becomes the copy's, and kOwned makes releaseValue() drop it
        // later.
        value.object = source.value.object ? source.value.object->clone() : nullptr;
        flags = kObject | kOwned;
    }
    else if (from & kObject)
    {
        value.object = source.value.object;
        // Keeps the source's ownership bits, so a plain pointer stays plain: no reference is taken
        // here and none is dropped later.
        flags = from;
        if ((from & kShared) && value.object)
            value.object->incrementRefCount();
    }
    else if (from & kInterface)
    {
        value.unknown = source.value.unknown;
        flags = from | kInterface | kNotCarried;
        if ((from & kShared) && value.unknown)
            value.unknown->addRef();
    }
    else if (from & kText)
    {
        if (from & kShared)
        {
            value.text = source.value.text;
            flags = kText | kShared;
        }
        else
        {
            const CmString* string = source.ownedString();
            // Each value needs a CmString of its own, since both destructors will release what
            // they hold.
            value.string = new CmString(string ? string->text() : nullptr);
            flags = kText;
        }
    }
    else if (from & (kInteger | kDouble))
    {
        // Copies the whole 64-bit word, which carries the bits of a double unchanged as well.
        value.integer = source.value.integer;
        flags = from & (kInteger | kDouble);
    }
    else if (from & kPointer)
    {
        value.pointer = source.value.pointer;
        flags = kPointer;
    }
    else
    {
        flags = 0;
    }
    // Several branches rebuild the flags from the kind alone, so the options are put back here: a
    // source with 0x0088 yields 0x0008, then 0x0088 again.
    flags |= from & kOptionMask;
}

FAttributeValue::~FAttributeValue()
{
    releaseValue();
}

CmString* FAttributeValue::ownedString() const
{
    if ((flags & kText) && !(flags & kShared))
        return value.string;
    return nullptr;
}

// Reads the flags but leaves them as they are. Plain objects, plain interfaces, shared text,
// numbers and bare pointers pass through without any release.
void FAttributeValue::releaseValue()
{
    if ((flags & kObject) && value.object && (flags & (kShared | kOwned)))
        value.object->decrementRefCount();
    if (flags & kInterface)
    {
        if (value.unknown && (flags & kShared))
            value.unknown->release();
    }
    else if ((flags & kText) && value.string && !(flags & kShared))
    {
        value.string->decrementRefCount();
    }
    // With the word at zero every pointer member reads as null, so a second call, for instance
    // from the destructor after clear(), releases nothing twice.
    value.integer = 0;
}

// Unlike clear(), this also drops the option bits, so it suits only a value that is to be rebuilt
// from stored flags.
void FAttributeValue::makeEmpty()
{
    releaseValue();
    flags = 0;
}

void FAttributeValue::clear()
{
    releaseValue();
}

void FAttributeValue::setInt64(int64_t newValue)
{
    // Must come before the flags change: releaseValue() needs the old kind to know what it is
    // letting go. Flags 0x0048 then become 0x0041, as the option bit survives.
    releaseValue();
    flags = (flags & kOptionMask) | kInteger;
    value.integer = newValue;
}

void FAttributeValue::setDouble(double newValue)
{
    releaseValue();
    flags = (flags & kOptionMask) | kDouble;
    value.real = newValue;
}

void FAttributeValue::setString(const char* text, bool share)
{
    // Both tests are false when another kind is held, and that case falls to the last branch
    // together with owned text being replaced by a shared pointer.
    const bool holdsOwnedText = (flags & kText) && !(flags & kShared);
    const bool holdsSharedText = (flags & kText) && (flags & kShared);
    if (holdsOwnedText && !share)
    {
        // The held string copies the text in place; the text may even be its
        // own characters.
        if (value.string)
            value.string->assignCString(text);
        else
            value.string = new CmString(text);
    }
    else if (holdsSharedText)
    {
        // The caller's pointer needs no release.
        if (share)
            value.text = text;
        else
            value.string = new CmString(text);
    }
    else
    {
        // Copy before releasing: the text may belong to what is released.
        CmString* copy = share ? nullptr : new CmString(text);
        releaseValue();
        if (share)
            value.text = text;
        else
            value.string = copy;
    }
    // Set last, because the tests and the release above depend on the old flags. Copied text ends
    // as 0x0008 and shared text as 0x0018, plus the options.
    flags = (flags & kOptionMask) | kText | (share ? kShared : 0);
}

void FAttributeValue::setObject(CmObject* object, uint16_t ownership)
{
    if ((flags & kObject) && value.object == object)
        return;
    // Masking keeps stray bits in the argument from changing the kind or the options. With kOwned
    // no reference is taken below, as the caller hands over its own.
    ownership &= kShared | kOwned;
    // The new reference is taken first, so releasing the old value cannot
    // destroy an object that only the old value kept alive.
    if (object && (ownership & kShared))
        object->incrementRefCount();
    releaseValue();
    value.object = object;
    flags = (flags & kOptionMask) | ownership | kObject;
}

void FAttributeValue::setInterface(FUnknown* object, uint16_t ownership)
{
    if ((flags & kInterface) && value.unknown == object)
        return;
    ownership &= kShared;
    // As with objects, the new reference precedes the release, in case the old value is what keeps
    // this interface alive.
    if (object && ownership)
        object->addRef();
    releaseValue();
    value.unknown = object;
    // A shared interface therefore ends with 0x0150, a plain one with 0x0140.
    flags = (flags & kOptionMask) | ownership | kInterface | kNotCarried;
}

void FAttributeValue::setPointer(void* pointer)
{
    releaseValue();
    value.pointer = pointer;
    flags = (flags & kOptionMask) | kPointer;
}

CmObject* FAttributeValue::detachObject()
{
    if (!(flags & kObject))
        return nullptr;
    CmObject* object = value.object;
    // The zeroed word stops the destructor or the next setter from dropping the reference that now
    // belongs to the caller.
    value.integer = 0;
    return object;
}

void* FAttributeValue::getPointer() const
{
    return (flags & kPointer) ? value.pointer : nullptr;
}

CmObject* FAttributeValue::getObjectValue() const
{
    return (flags & kObject) ? value.object : nullptr;
}

FUnknown* FAttributeValue::getInterfaceValue() const
{
    return (flags & kInterface) ? value.unknown : nullptr;
}

CmObject* FAttributeValue::castToObject(FUnknown* object)
{
    if (!object)
        return nullptr;
    void* self = nullptr;
    if (object->queryInterface(FUID(), &self) != kResultOk || !self)
        return nullptr;
    CmObject* cast = static_cast<CmObject*>(self);
    return cast->isKindOf("CmObject") ? cast : nullptr;
}

int64_t FAttributeValue::getInt64() const
{
    switch (getKind())
    {
        case kInteger:
            return value.integer;
        case kText:
        case kObject:
            // An object that is no CmString, or a cleared text, gives a null string here, which
            // textToInt64() turns into 0.
            return textToInt64(getString());
        default:
            return 0;
    }
}

double FAttributeValue::getDouble() const
{
    switch (getKind())
    {
        case kDouble:
            return value.real;
        case kText:
        case kObject:
        {
            // textToDouble() leaves this untouched when it finds no number, so the initial 0 is
            // the answer for unparsable text.
            double result = 0;
            textToDouble(getString(), &result);
            return result;
        }
        default:
            return 0;
    }
}

const char* FAttributeValue::getString() const
{
    const CmString* string = nullptr;
    switch (getKind())
    {
        case kText:
            if (flags & kShared)
                return value.text;
            string = value.string;
            break;
        case kObject:
            if (!value.object)
                return nullptr;
            string = CmString::asString(*value.object);
            break;
        default:
            return nullptr;
    }
    if (!string)
        return nullptr;
    return string->text() ? string->text() : "";
}

bool FAttributeValue::writeToArchive(FArchive& archive)
{
    // The flags word goes out before the kind is examined, so a false result can still leave two
    // bytes in the stream.
    FStream* stream = archive.getStream();
    if (!stream || !stream->writeUInt16(flags))
        return false;
    switch (getKind())
    {
        case kObject:
            archive.writeObject(value.object, true);
            break;
        case kInterface:
        {
            // The interface travels as a component wrapper's stored form; the
            // temporary wrapper holds a reference of its own.
            if (!value.unknown)
                return false;
            value.unknown->addRef();
            auto* wrapper = new CmDelegatingUnknown(value.unknown, nullptr);
            const bool written = wrapper->writeToArchive(archive);
            wrapper->release();
            return written && archive.getStatus() == 0;
        }
        case kText:
            if (flags & kShared)
                return false;
            archive.writeObject(value.string, true);
            break;
        case kInteger:
            stream->writeInt64(value.integer);
            break;
        case kDouble:
            stream->writeDouble(value.real);
            break;
        default:
            return false;
    }
    // Results of the payload calls above are not looked at one by one; the archive's status
    // decides for objects, texts and numbers.
    return archive.getStatus() == 0;
}

bool FAttributeValue::readFromArchive(FArchive& archive)
{
    // Emptying first means each early return below leaves an empty value; the word and flags are
    // set only once the payload has been read.
    makeEmpty();
    FStream* stream = archive.getStream();
    uint16_t word = 0;
    if (!stream || !stream->readUInt16(word) || archive.getStatus() != 0)
        return false;
    // After this check exactly one kind bit is set, which lets the code below test single bits in
    // sequence.
    if (!isStoredKind(word))
        return false;

    if (word & kInterface)
    {
        auto* wrapper = new CmDelegatingUnknown;
        FUnknown* inner = nullptr;
        // The reference is taken before the wrapper is released, since the wrapper may be what
        // keeps the inner interface alive.
        if (wrapper->readFromArchive(archive) && (inner = wrapper->getInner()))
            inner->addRef();
        wrapper->release();
        if (!inner)
            return false;
        // The value keeps the reference it took: it is held as a shared
        // interface and released with the value.
        value.unknown = inner;
        // A stored 0x0140 becomes 0x0150, matching the reference just taken.
        flags = static_cast<uint16_t>(word | kShared | kNotCarried);
        return true;
    }

    if (word & kObject)
    {
        CmObject* object = archive.readObject("CmObject", true);
        if (archive.getStatus() != 0)
        {
            // An object may come back even though the status reports failure; its reference has to
            // be dropped here because the value never adopts it.
            if (object)
                object->decrementRefCount();
            return false;
        }
        // A stored 0x0002 ends as 0x0012, while 0x0012 and 0x0022 stay. A null object with good
        // status is accepted and keeps its kind.
        value.object = object;
        // The archive hands out one reference; a value stored as a plain
        // pointer keeps it as a shared one, so it is released with the value.
        flags = (word & (kShared | kOwned)) ? word : static_cast<uint16_t>(word | kShared);
        return true;
    }
    if (word & kText)
    {
        CmObject* object = archive.readObject("CmString", true);
        // Checks the real class before the cast below. Null passes: the value is then of kind text
        // without a CmString, and a later copying setString() creates one.
        if (archive.getStatus() != 0 || (object && !CmString::asString(*object)))
        {
            if (object)
                object->decrementRefCount();
            return false;
        }
        value.string = static_cast<CmString*>(object);
        flags = word;
        return true;
    }
    if (word & kInteger)
    {
        int64_t integer = 0;
        if (!stream->readInt64(integer))
            return false;
        value.integer = integer;
        flags = word;
        return true;
    }
    // Only the double is left, as the other stored kinds have returned above.
    double real = 0;
    if (!stream->readDouble(real))
        return false;
    value.real = real;
    flags = word;
    return true;
}
