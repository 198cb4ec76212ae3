#pragma once

#include <cstdint>

// The process and attention services of the window system, headless: whether
// the program is the frontmost process, and the request that draws the
// user's attention to a program in the background (a bouncing icon, a sound).
// The headless program is always frontmost unless a test says otherwise;
// requests are only recorded.
namespace platform
{

struct AttentionRequest
{
    int32_t type = 8;
    // Marks the program in the application list.
    int32_t mark = 1;
    // Plays the system alert sound.
    bool alertSound = true;
};

bool isFrontProcess();
// Returns the previous state; tests restore it.
bool setFrontProcess(bool front);

// A handle above 0.
int32_t installAttentionRequest(const AttentionRequest& request);
// False for a handle that is not installed.
bool removeAttentionRequest(int32_t handle);
// Requests installed and not yet removed.
int32_t countAttentionRequests();

}  // namespace platform
