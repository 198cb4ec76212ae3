#pragma once
// NMessageFrame: the bytes of one message on one TCP connection of the LAN
// messenger. The sender connects, writes one frame and closes; the receiver
// accepts, reads one frame and closes. Every number is big-endian (the
// stream's swap flag is 1; NStream sets it once the network is ready).
//
// Frame:
//   receiver name            text
//   reserved                 int32, always 0
//   message name             text
//   count                    int32, number of attribute records
//   attribute records        in the message's (name) order
// Text: int32 n = strlen + 1 (0 for an empty text), then the text and a zero
// byte; n is at most 50000.
// Attribute record: name (text), uint16 flags, then by the first kind flag
// set in the order 0x0002, 0x0100, 0x0008, 0x0001, 0x0004: an object record,
// an interface record, the object record of a CmString, an int64, a double.
// Attributes flagged 0x0040 (not archived) or 0x0200 (bare pointer) are
// neither counted nor written.
// Object record (FSimpleArchive's form; classes and objects share one id
// sequence from 1 within a frame):
//   0                       null
//   -1, class name (text), int16 class word, the object's data
//   0x80000000 + class id, the object's data
//   positive id             an object written before in this frame
//
// Frames come from any host of the network, so the reader trusts none of
// it: every text (class names included) is at most 50000 bytes and is
// refused before anything is allocated for it, negative lengths are refused,
// objects are made only of the classes the messenger's own messages carry
// (CmString), interface records are refused, and a record cut short anywhere
// (inside an 8-byte value too) drops the whole frame.

#include <cstdint>

#include "base/object/cmref.h"
#include "base/text/fstring.h"

class FMessage;
class FStream;
class NStream;

class NMessageFrame
{
public:
    // The longest text in a frame, its terminating zero included.
    static constexpr int32_t kMaxTextLength = 50000;

    // Attribute names the two ends add.
    static constexpr const char* kSendTick = "oTcK";
    static constexpr const char* kReceiveTick = "iTcK";
    static constexpr const char* kRemoteAddress = "kMsgRemoteIPAddr";
    static constexpr const char* kRemotePort = "kMsgRemotePort";

    // Writes one frame for message (its attached object, if it is an
    // NMessage, stays behind). False when the stream took less than was
    // written or an attribute cannot be written (a frame cut there).
    static bool write(FStream& stream, const char* receiver, FMessage& message);

    // Reads one frame: the receiver name into `receiver` and a plain
    // FMessage with the name and attributes. Null when the frame is dropped.
    static CmRef<FMessage> read(FStream& stream, FString& receiver);

    // Reads one frame from an accepted connection and closes it. A message
    // taken gets the connection's "kMsgRemoteIPAddr" (a CmString) and
    // "kMsgRemotePort", replacing what the sender put there, and "iTcK" =
    // tick when tick is not 0.
    static CmRef<FMessage> receive(NStream& stream, int64_t tick, FString& receiver);
};
