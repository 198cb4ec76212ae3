/*
 * Checks the byte format of message frames and how they behave on a connection. The first cases
 * work in memory: writtenFrame turns a message into bytes, readFrame turns bytes into a message,
 * and both are held against frames built independently in Python, so an error shared by writer and
 * reader still shows. The loopback fixture then sends frames over a joined pair of streams to see
 * what receive adds to a message and what it does to the connection after a bad frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/streams/fmemorystream.h"
#include "base/text/cmstring.h"
#include "io/sockets/nsocket.h"
#include "io/sockets/nstream.h"
#include "io/tests/sockets/test_nsocket_loopback.h"
#include "net/message/nmessage.h"
#include "net/message/nmessageframe.h"

namespace
{

using FrameBytes = std::vector<uint8_t>;

// The frames of data/message/frames.txt, which make_frames.py beside it
// builds with Python's struct module: "<name> <hex>" per line.
const std::map<std::string, FrameBytes>& pythonFrames()
{
    // Loaded on first use and kept for the whole run, so the references handed out stay valid. If
    // the file cannot be opened the map is empty, and each lookup then fails with the name of its
    // frame.
    static const std::map<std::string, FrameBytes> frames = []
    {
        std::map<std::string, FrameBytes> loaded;
        std::ifstream file(std::string(ORV_SOURCE_DIR) + "/net/tests/data/message/frames.txt");
        std::string line;
        while (std::getline(file, line))
        {
            std::istringstream fields(line);
            std::string name, hex;
            fields >> name >> hex;
            FrameBytes bytes;
            // Two hex digits make one byte, so "0a05" gives 10 and 5. The bound i + 1 keeps a
            // single digit at the end from being read as a byte.
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
            loaded[name] = bytes;
        }
        return loaded;
    }();
    return frames;
}

const FrameBytes& pythonFrame(const std::string& name)
{
    // Gives a missing name something lasting to refer to. The check is an EXPECT because ASSERT
    // cannot be used in a function that returns a value, so the caller goes on with an empty
    // frame.
    static const FrameBytes none;
    auto found = pythonFrames().find(name);
    EXPECT_NE(found, pythonFrames().end()) << name;
    return found == pythonFrames().end() ? none : found->second;
}

FrameBytes writtenFrame(const char* receiver, FMessage& message)
{
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    // Must be set before the first byte is written and match the setting in readFrame, or the two
    // helpers would disagree about the same bytes.
    stream->setSwapFlag(1);
    EXPECT_TRUE(NMessageFrame::write(*stream, receiver, message));
    return FrameBytes(stream->getData(), stream->getData() + stream->getSize());
}

CmRef<FMessage> readFrame(const FrameBytes& bytes, FString& receiver)
{
    // The stream is built on a mutable pointer, which the const input cannot give. Declared before
    // the stream, the copy is destroyed after it.
    FrameBytes copy = bytes;
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream(copy.data(), int32_t(copy.size())));
    stream->setSwapFlag(1);
    return NMessageFrame::read(*stream, receiver);
}

TEST(NMessageFrame, WritesTheBytesOfThePythonFixture)
{
    FMessage message("M");
    message.setString("b", "x");
    message.setInt("a", 5);
    EXPECT_EQ(writtenFrame("R", message), pythonFrame("basic"));

    // One CmString held by two attributes goes out once; the second record
    // is its id. Attributes not archived (0x40) are neither counted nor sent.
    FMessage shared("M");
    CmRef<CmString> text = CmRef<CmString>::adopt(new CmString("s"));
    shared.setObject("p", text.get(), 2);
    shared.setObject("q", text.get(), 2);
    shared.getAttributes().setInt64("hidden", 9, 1);
    // Shows that the attribute is in the message, so its absence from the bytes is the writer's
    // doing.
    ASSERT_TRUE(shared.hasAttribute("hidden"));
    EXPECT_EQ(writtenFrame("R", shared), pythonFrame("shared"));
}

TEST(NMessageFrame, ReadsThePythonFixturesBack)
{
    FString receiver;
    CmRef<FMessage> message = readFrame(pythonFrame("basic"), receiver);
    ASSERT_TRUE(message);
    EXPECT_STREQ(receiver.text(), "R");
    EXPECT_STREQ(message->getName(), "M");
    EXPECT_EQ(message->getInt("a"), 5);
    EXPECT_STREQ(message->getString("b"), "x");
    EXPECT_EQ(message->getAttributes().getCount(), 2);

    message = readFrame(pythonFrame("shared"), receiver);
    ASSERT_TRUE(message);
    CmObject* first = message->getObject("p");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isKindOf("CmString"));
    // The same pointer under both names: the id in the second record leads back to the first
    // object instead of making a second one.
    EXPECT_EQ(message->getObject("q"), first);
    EXPECT_STREQ(message->getString("q"), "s");
}

TEST(NMessageFrame, ReaderTakesOrDropsEachFrameByTheRules)
{
    struct Case
    {
        const char* frame;
        bool taken;
        size_t nameLength;
    };
    // Names of 49999 characters and of none are both taken, while the other frames must give no
    // message at all. The name length is compared for taken frames only, so the 0 in a dropped row
    // has no meaning.
    const Case cases[] = {
        {"reserved1", false, 0},       {"longname", true, 49999},    {"toolongname", false, 0},
        {"emptyname", true, 0},        {"negativename", false, 0},   {"hugeclassname", false, 0},
        {"classnotallowed", false, 0}, {"cutinteger", false, 0},     {"cutdouble", false, 0},
        {"countlies", false, 0},       {"backreftoclass", false, 0}, {"interface", false, 0},
        {"nokind", false, 0},          {"emptyclassname", false, 0},
    };
    for (const Case& c : cases)
    {
        FString receiver;
        CmRef<FMessage> message = readFrame(pythonFrame(c.frame), receiver);
        EXPECT_EQ(bool(message), c.taken) << c.frame;
        if (message)
        {
            EXPECT_EQ(std::string(message->getName()).size(), c.nameLength) << c.frame;
        }
    }

    // Every cut of a good frame is dropped, never read past its end.
    const FrameBytes& basic = pythonFrame("basic");
    // Runs from the empty input up to one byte short of the frame; the full length is left out
    // because that frame is good.
    for (size_t length = 0; length < basic.size(); length++)
    {
        FString receiver;
        EXPECT_FALSE(readFrame(FrameBytes(basic.begin(), basic.begin() + long(length)), receiver)) << length;
    }
}

TEST(NMessageFrame, AttachedObjectStaysBehindAndClonesOwnTheirOwn)
{
    CmRef<CmString> payload = CmRef<CmString>::adopt(new CmString("inside"));
    CmRef<NMessage> message = CmRef<NMessage>::adopt(new NMessage("M", payload.get()));
    ASSERT_NE(message->getAttachedObject(), nullptr);
    // The message holds an object of its own, not the one passed in.
    EXPECT_NE(message->getAttachedObject(), payload.get());
    message->setInt("a", 5);

    CmRef<CmObject> clone = CmRef<CmObject>::adopt(message->clone());
    auto* copy = static_cast<NMessage*>(clone.get());
    ASSERT_TRUE(copy->isClass("NMessage"));
    ASSERT_NE(copy->getAttachedObject(), nullptr);
    EXPECT_NE(copy->getAttachedObject(), message->getAttachedObject());
    // Drops the one reference to the clone, after which copy must not be used. Had the clone
    // shared its attached object, the original's text could be gone on the next line.
    clone.reset();
    EXPECT_STREQ(static_cast<CmString*>(message->getAttachedObject())->text(), "inside");

    FMessage plain("M");
    plain.setInt("a", 5);
    EXPECT_EQ(writtenFrame("R", *message), writtenFrame("R", plain));
    FString receiver;
    CmRef<FMessage> arrived = readFrame(writtenFrame("R", *message), receiver);
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(arrived->isClass("FMessage"));
    EXPECT_FALSE(arrived->isKindOf("NMessage"));
    EXPECT_EQ(arrived->getInt("a"), 5);
}

// A sender and a receiver joined over loopback.
class NMessageFrameLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = NStream::networkReady.exchange(true);
        listener = loopback::makeListener(&port);
        ASSERT_NE(listener, nullptr);
        sender = CmRef<NStream>::adopt(NStream::createInstance());
        // The system completes the connection while it waits in the listener's queue, so connect
        // returns before accept is called and one thread can do both.
        ASSERT_TRUE(sender->connect("127.0.0.1", port, 6));
        NSocket* accepted = listener->accept(nullptr, nullptr, false);
        ASSERT_NE(accepted, nullptr);
        receiver = CmRef<NStream>::adopt(NStream::NStreamOnSocket(accepted));
    }
    // Also runs when an ASSERT in SetUp has failed, so the listener may still be null here.
    void TearDown() override
    {
        sender.reset();
        receiver.reset();
        if (listener)
            listener->release();
        NStream::networkReady = previous;
    }

    NSocket* listener = nullptr;
    uint16_t port = 0;
    CmRef<NStream> sender;
    CmRef<NStream> receiver;

private:
    bool previous = false;
};

TEST_F(NMessageFrameLoopback, ReceiverStampsTheConnectionOverTheSendersValues)
{
    FMessage message("M");
    message.setString(NMessageFrame::kRemoteAddress, "10.9.8.7");
    message.setInt(NMessageFrame::kRemotePort, 1);
    message.setInt("a", 5);
    ASSERT_TRUE(NMessageFrame::write(*sender, "R", message));
    // The port the receiver will see as the remote one. It is fetched before close, while the
    // socket still has its address.
    sender->updateLocalAddress();
    const uint16_t senderPort = sender->getLocalPort();
    sender->close();

    FString name;
    CmRef<FMessage> arrived = NMessageFrame::receive(*receiver, 77, name);
    ASSERT_TRUE(arrived);
    EXPECT_STREQ(name.text(), "R");
    EXPECT_EQ(arrived->getInt("a"), 5);
    CmObject* address = arrived->getObject(NMessageFrame::kRemoteAddress);
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(address->isKindOf("CmString"));
    EXPECT_STREQ(arrived->getString(NMessageFrame::kRemoteAddress), "127.0.0.1");
    EXPECT_EQ(arrived->getInt(NMessageFrame::kRemotePort), int64_t(senderPort));
    EXPECT_EQ(arrived->getInt(NMessageFrame::kReceiveTick), 77);
}

TEST_F(NMessageFrameLoopback, DroppedFrameClosesTheConnection)
{
    const FrameBytes& frame = pythonFrame("reserved1");
    ASSERT_EQ(sender->write(frame.data(), int64_t(frame.size())), int64_t(frame.size()));

    FString name;
    EXPECT_FALSE(NMessageFrame::receive(*receiver, 0, name));
    // The receiver hung up: the sender's next read sees the end.
    char byte = 0;
    // A return of 0 is the end of the stream; on a connection left open this read would wait for
    // data.
    EXPECT_EQ(sender->read(&byte, 1), 0);
}

}  // namespace
