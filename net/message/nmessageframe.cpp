#include "net/message/nmessageframe.h"

#include <cstring>
#include <memory>
#include <vector>

#include "base/attributes/fattributevalue.h"
#include "base/messaging/fmessage.h"
#include "base/streams/fstream.h"
#include "base/text/cmstring.h"
#include "io/archives/fsimplearchive.h"
#include "io/sockets/nstream.h"

namespace
{

// The classes whose objects a frame may carry. Each reads its data as one
// text, which is all the messenger's own messages hold.
constexpr const char* kFrameObjectClasses[] = {"CmString"};

bool isFrameObjectClass(const char* name)
{
    if (!name)
        return false;
    for (const char* allowed : kFrameObjectClasses)
        if (std::strcmp(allowed, name) == 0)
            return true;
    return false;
}

// Reads one frame from a stream nobody vouches for; the first violation
// makes every later step fail.
class NFrameReader
{
public:
    explicit NFrameReader(FStream& stream) : stream(stream) { entries.emplace_back(); }

    // A text: n from 0 to kMaxTextLength, then n bytes whose last one is
    // taken as the end. A class name must not be empty.
    bool readText(FString& out, bool nonEmpty)
    {
        int32_t length = 0;
        if (!stream.readInt32(length) || length < 0 || length > NMessageFrame::kMaxTextLength)
            return false;
        if (length == 0)
        {
            out = "";
            return !nonEmpty;
        }
        std::unique_ptr<char[]> bytes(new char[size_t(length)]);
        if (stream.read(bytes.get(), int64_t(length)) != int64_t(length))
            return false;
        bytes[size_t(length) - 1] = 0;
        out = bytes.get();
        return true;
    }

    // One object record; `out` is null for a null record.
    bool readObject(CmRef<CmString>& out)
    {
        out.reset();
        int32_t word = 0;
        if (!stream.readInt32(word))
            return false;
        if (word == 0)
            return true;
        if (word > 0)
        {
            // A back reference: only to an object read whole before.
            if (size_t(word) >= entries.size() || entries[size_t(word)].isClass || !entries[size_t(word)].object)
                return false;
            out = entries[size_t(word)].object;
            return true;
        }
        if (word == FSimpleArchive::kClassTag)
        {
            FString className;
            int16_t classWord = 0;
            if (!readText(className, true) || !isFrameObjectClass(className.text()) || !stream.readInt16(classWord))
                return false;
            entries.push_back(Entry{true, nullptr});
        }
        else
        {
            const uint32_t id = uint32_t(word) & ~FSimpleArchive::kClassReference;
            if (id == 0 || id >= entries.size() || !entries[id].isClass)
                return false;
        }
        // The object takes its id before its data, as the writer numbers it.
        const size_t index = entries.size();
        entries.push_back(Entry{false, nullptr});
        FString text;
        if (!readText(text, false))
            return false;
        out = CmRef<CmString>::adopt(new CmString(text.text() ? text.text() : ""));
        entries[index].object = out;
        return true;
    }

    // One attribute record into the message's list.
    bool readAttribute(FMessage& message)
    {
        FString name;
        uint16_t flags = 0;
        if (!readText(name, false) || !stream.readUInt16(flags))
            return false;
        const char* key = name.text() ? name.text() : "";
        // The option bits travel with the value.
        const uint32_t options =
            ((flags & FAttributeValue::kNotCarried) ? 1u : 0u) | ((flags & FAttributeValue::kNotCopied) ? 2u : 0u);
        FNameAttributeList& list = message.getAttributes();
        if (flags & FAttributeValue::kObject)
        {
            CmRef<CmString> object;
            if (!readObject(object))
                return false;
            return list.setObject(key, object.get(), 2, options);
        }
        if (flags & FAttributeValue::kInterface)
            return false;  // no message of the messenger carries one
        if (flags & FAttributeValue::kText)
        {
            CmRef<CmString> object;
            if (!readObject(object) || !object)
                return false;
            return list.setString(key, object->text() ? object->text() : "", false, options);
        }
        if (flags & FAttributeValue::kInteger)
        {
            int64_t value = 0;
            return stream.readInt64(value) && list.setInt64(key, value, options);
        }
        if (flags & FAttributeValue::kDouble)
        {
            double value = 0;
            return stream.readDouble(value) && list.setFloat(key, value, options);
        }
        return false;
    }

private:
    struct Entry
    {
        bool isClass = false;
        CmRef<CmString> object;  // null for classes and for an object still reading
    };

    FStream& stream;
    // Index 0 is never used: ids count from 1.
    std::vector<Entry> entries;
};

}  // namespace

bool NMessageFrame::write(FStream& stream, const char* receiver, FMessage& message)
{
    FSimpleArchive archive(&stream, true);
    const FString name(receiver ? receiver : "");
    return name.writeToArchive(archive) && stream.writeInt32(0) && message.writeToArchive(archive);
}

CmRef<FMessage> NMessageFrame::read(FStream& stream, FString& receiver)
{
    NFrameReader reader(stream);
    int32_t reserved = 0;
    FString name;
    int32_t count = 0;
    if (!reader.readText(receiver, false) || !stream.readInt32(reserved) || reserved != 0 ||
        !reader.readText(name, false) || !stream.readInt32(count))
        return nullptr;
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(name.text()));
    // A lying count runs into the end of the frame; nothing is made ahead
    // of the records themselves.
    for (int32_t i = 0; i < count; i++)
        if (!reader.readAttribute(*message))
            return nullptr;
    return message;
}

CmRef<FMessage> NMessageFrame::receive(NStream& stream, int64_t tick, FString& receiver)
{
    CmRef<FMessage> message = read(stream, receiver);
    stream.close();
    if (!message)
        return nullptr;
    message->setObject(kRemoteAddress, new CmString(stream.getPeerAddress().text()), 1);
    message->setInt(kRemotePort, int64_t(stream.getPeerPort()));
    if (tick != 0)
        message->setInt(kReceiveTick, tick);
    return message;
}
