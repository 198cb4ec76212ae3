#pragma once
// Receivers and messages for the messenger tests.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"

// A message that counts its live instances, so tests see every release.
// Clones are plain FMessages.
class CountedMessage : public FMessage
{
public:
    explicit CountedMessage(const char* name) : FMessage(name) { alive++; }
    ~CountedMessage() override { alive--; }
    static inline std::atomic<int> alive{0};
};

// Records the names (and the messages) it receives; a hook may act inside
// the handler. Cancels its posted messages when destroyed, as receivers do.
class Recorder : public CmObject
{
public:
    explicit Recorder(FMessenger* messenger = nullptr, int32_t answer = 1) : messenger(messenger), answer(answer) {}
    ~Recorder() override
    {
        if (messenger)
            messenger->cancelPostedForObject(this);
    }

    int32_t handleMessage(FMessage* message) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            names.push_back(message->getName());
            messages.push_back(message);
        }
        if (hook)
            hook(message);
        return answer;
    }

    std::vector<std::string> received()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return names;
    }

    FMessenger* messenger;
    int32_t answer;
    std::function<void(FMessage*)> hook;
    std::mutex mutex;
    std::vector<std::string> names;
    // Identity only: the messages may be gone once delivered.
    std::vector<const void*> messages;
};
