#pragma once

#include <memory>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "base/threads/workers/fworkclass.h"
#include "io/url/furl.h"

class NPeerTable;
class NSendGate;
class NTickSource;

// One delivery: connects to the peer a "stmp" URL names, writes one message
// frame for the receiver name and closes. A peer that cannot be connected to
// is removed from the table. Runs on its own "Send Message" thread and tells
// the gate when it is done.
class NetMessageWork final : public FWorkClass
{
public:
    // Keeps its own copy of the URL and of the message (several jobs may
    // carry one message at once, and each stamps its own send tick).
    NetMessageWork(const FUrl& url, const char* receiverName, FMessage& message, std::shared_ptr<NPeerTable> peers,
                   std::shared_ptr<NSendGate> gate, CmRef<NTickSource> timeSource);

    void run(int32_t argument) override;
    void release() override { delete this; }

    const FUrl& getUrl() const { return *url; }

private:
    ~NetMessageWork() = default;

    CmRef<FUrl> url;
    CmRef<FMessage> message;
    FString receiverName;
    std::shared_ptr<NPeerTable> peers;
    std::shared_ptr<NSendGate> gate;
    CmRef<NTickSource> timeSource;
};
