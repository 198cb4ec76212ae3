#pragma once
// Zero-X groove files written by the tests: a header with its mask, the
// marker positions (the file holds them last first, so that the reader's
// list comes out in the order given here), the names in list order, the
// wave file's path and an optional base key.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace zeroxtest
{

struct Groove
{
    std::vector<int32_t> positions;  // the markers' frames, in list order
    std::vector<std::string> names;  // names of markers 0, 1, ...
    std::string wavePath;            // empty: no "Wav Path" section
    int32_t baseKey = -1;            // -1: no "Extras 1" section
};

inline void writeGroove(const std::string& path, const Groove& groove)
{
    std::string bytes;
    auto le32 = [&bytes](uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(char((value >> shift) & 0xFF));
    };
    auto text = [&](const std::string& value)
    {
        le32(uint32_t(value.size()));
        bytes += value;
    };
    constexpr uint32_t mask = 0x1234;
    le32(51);
    std::string header = "Zero-X Grid";
    header.resize(43, '\0');
    bytes += header;
    le32(mask);
    le32(0);
    bytes += "Positions";
    le32(uint32_t(groove.positions.size()));
    for (auto marker = groove.positions.rbegin(); marker != groove.positions.rend(); ++marker)
        le32(uint32_t(*marker) ^ (mask * mask));
    bytes += "Names";
    le32(uint32_t(groove.names.size()));
    for (const std::string& name : groove.names)
        text(name);
    if (!groove.wavePath.empty())
    {
        bytes += "Wav Path";
        text(groove.wavePath);
    }
    if (groove.baseKey != -1)
    {
        bytes += "Extras 1";
        le32(44);
        le32(uint32_t(groove.baseKey));
        bytes += std::string(40, '\0');
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Markers every step frames from 0: count of them.
inline std::vector<int32_t> evenMarkers(int32_t count, int32_t step)
{
    std::vector<int32_t> positions;
    for (int32_t k = 0; k < count; ++k)
        positions.push_back(k * step);
    return positions;
}

}  // namespace zeroxtest
