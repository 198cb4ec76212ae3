#pragma once

#include <cstdint>

#include "base/attributes/fattributelist.h"
#include "base/messaging/imessage.h"
#include "base/object/cmobject.h"
#include "base/text/fstring.h"

namespace FTypes
{
class String;
}

// The program's message: a name and named, typed attributes, sorted by name
// and compared case-sensitively ("Value" and "value" are two attributes). One
// name holds one value; setting a name again replaces the value, whatever its
// kind was.
//
// A message is built by one thread and then handed over (posted or sent);
// after posting, the sender leaves it alone. It takes no lock.
//
// Components see it through its IMessage face, which shares the message's
// reference count.
class FMessage : public CmObject
{
    CM_DECLARE_CLASS(FMessage, CmObject)
public:
    // Null and "" give the empty name.
    explicit FMessage(const char* name = nullptr);
    // The clone: the name and a clone of every attribute except those
    // flagged not to be copied (0x80); a source without attributes gives a
    // copy without them.
    FMessage(const FMessage& other);
    FMessage& operator=(const FMessage&) = delete;
    ~FMessage() override;

    // IMessage's identifier: the IMessage face with a reference taken. Any
    // other identifier as CmObject answers it (the all-zero one yields this
    // message without a reference).
    int32_t queryInterface(const FUID& iid, void** object) override;

    // The name equals `name` in the program-wide default case mode.
    virtual bool isName(const char* name) const;
    // Never null: "" for the empty name.
    virtual const char* getName() const;
    // 0.
    virtual int32_t setName(const char* name);

    // Setters answer true. Getters of a missing name answer 0, 0.0 or null.
    bool setInt(const char* name, int64_t value);
    // Integers as they are, texts parsed as decimal ("C" locale), any other
    // kind 0.
    int64_t getInt(const char* name) const;
    bool setFloat(const char* name, double value);
    // Doubles as they are, texts parsed ("C" locale), any other kind 0.0.
    double getFloat(const char* name) const;
    // Copies the text.
    bool setString(const char* name, const char* text);
    // The text of a text attribute or of a CmString object attribute ("" when
    // it is empty); null for numbers and every other kind.
    const char* getString(const char* name) const;
    // mode 0: plain pointer; 1: the message adopts the caller's reference; 2:
    // the message takes a reference of its own. A null object removes the
    // attribute.
    bool setObject(const char* name, CmObject* object, int32_t mode);
    // The object of an object attribute, or the CmObject behind an interface
    // attribute; no reference is added.
    CmObject* getObject(const char* name) const;
    // Refers to the caller's string, which must outlive the message and its
    // clones. Stored forms leave the attribute out, and getString() does not
    // see it.
    bool setStringFrom(const char* name, FTypes::String* string);
    // The string stored by setStringFrom(), null for every other kind.
    FTypes::String* getStringObject(const char* name) const;
    bool hasAttribute(const char* name) const;
    // Removes and releases it; false when absent.
    bool removeAttribute(const char* name);

    // The list behind the operations above, for the system's own code that
    // sets attributes with option flags or walks them in name order.
    FNameAttributeList& getAttributes() { return attributes; }
    const FNameAttributeList& getAttributes() const { return attributes; }

    // The IMessage face, without a reference.
    IMessage* asIMessage() { return &face; }
    // The FMessage behind an IMessage or any FUnknown (asked with the all-zero
    // identifier and checked to be a kind of "FMessage"), or null.
    static FMessage* fromUnknown(FUnknown* object);

    // Stored form: the name (FString form), an int32 count, then that many
    // name-keyed attributes in their own form. Attributes flagged not to be
    // archived (0x40) and bare pointers (0x200, setStringFrom) are left out.
    // False at the first attribute that does not write.
    bool writeToArchive(FArchive& archive) override;
    // Reads that form. A count of 0 or less leaves the attributes as they
    // are; otherwise they are replaced by those read. A record that fails
    // with a read error (-98) or a failed object (-97) is skipped after the
    // status is reset, as long as the stream moved on; any other failure, or
    // a truncated stream, answers false and keeps what was read so far.
    bool readFromArchive(FArchive& archive) override;

private:
    // The IMessage operations, on the message they are part of.
    class Face : public IMessage
    {
    public:
        explicit Face(FMessage& message) : message(message) {}
        Face(const Face&) = delete;
        Face& operator=(const Face&) = delete;

        int32_t queryInterface(const FUID& iid, void** object) override;
        int32_t addRef() override { return message.addRef(); }
        int32_t release() override { return message.release(); }
        bool isName(const char* name) override { return message.isName(name); }
        const char* getName() override { return message.getName(); }
        int32_t setName(const char* name) override { return message.setName(name); }
        int32_t setInt(const char* name, int64_t value) override;
        int32_t getInt(const char* name, int64_t& value) override;
        int32_t setFloat(const char* name, double value) override;
        int32_t getFloat(const char* name, double& value) override;
        int32_t setString(const char* name, const char* text) override;
        const char* getString(const char* name) override { return message.getString(name); }

    private:
        FMessage& message;
    };

    // The attribute of the name, made anew when absent or when it carries
    // option flags: the attributes a message makes itself carry none.
    FStringIDAttribute* plainAttribute(const char* name);

    FString name;
    FNameAttributeList attributes;
    Face face{*this};
};
