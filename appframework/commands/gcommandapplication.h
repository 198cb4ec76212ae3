#pragma once
// GCommandApplication: what the command framework needs of the application
// object. The application object installs itself when it starts and
// uninstalls before it goes; without one, routing ends with 0 and firing
// records no usage.
//
// Main (GUI) thread only.

#include <cstdint>

class FMessage;

class GCommandApplication
{
public:
    // The last receiver of a routed action message ("Interpret",
    // "CanInterpret", "EditorCanInterpret"); its answer is the routing's.
    virtual int32_t handleActionMessage(FMessage* message) = 0;
    // One use of a feature, for the usage profile.
    virtual void recordUsage(const char* event, const char* detail, int32_t count) = 0;

    // Installs the object (null removes it) and returns the one before.
    static GCommandApplication* install(GCommandApplication* application);
    static GCommandApplication* get();

protected:
    ~GCommandApplication() = default;
};
