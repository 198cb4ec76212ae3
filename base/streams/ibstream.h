#pragma once

#include <cstdint>

#include "base/object/funknown.h"

// The byte-stream interface for components that know only FUnknown
// interfaces. Results: 0 ok, 1 false, 2 invalid argument. Seek modes: 0 from
// the start, 1 from the current position, 2 from the end.
class IBStream : public FUnknown
{
public:
    // Reads up to count bytes; *countRead (when not null) receives the number
    // read, written only on success. 1 when nothing could be read.
    virtual int32_t read(void* buffer, int32_t count, int32_t* countRead) = 0;
    // Writes count bytes; 0 only when all of them went out.
    virtual int32_t write(const void* data, int32_t count, int32_t* countWritten) = 0;
    virtual int32_t seek(int64_t position, int32_t mode, int64_t* newPosition) = 0;
    // 2 for a null position.
    virtual int32_t tell(int64_t* position) = 0;

    // C3BF6EA2-30994752-9B6BF990-1EE33E9B
    static const FUID iid;

protected:
    ~IBStream() = default;
};
