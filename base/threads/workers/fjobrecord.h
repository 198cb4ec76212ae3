#pragma once

#include <cstdint>

class FWorkClass;

// A queued job with the argument for its run; made by a worker when the job
// is added and freed by it after the job's release.
struct FJobRecord
{
    FWorkClass* job;
    int32_t argument;
};
