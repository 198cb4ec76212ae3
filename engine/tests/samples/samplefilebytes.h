#pragma once
// Builds small AIFF and WAVE files byte by byte for the sample-file tests,
// and runs sox to make or check real ones.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "engine/samples/audiofile.h"
#include "plugin/streams/vstpath.h"

namespace samplefiletest
{

class Bytes
{
public:
    Bytes& be16(uint32_t v) { return put(v, 2, true); }
    Bytes& be32(uint32_t v) { return put(v, 4, true); }
    Bytes& le16(uint32_t v) { return put(v, 2, false); }
    Bytes& le32(uint32_t v) { return put(v, 4, false); }
    Bytes& u8(uint32_t v) { return put(v, 1, true); }
    Bytes& text(const std::string& s)
    {
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& zeros(size_t n)
    {
        data.insert(data.end(), n, 0);
        return *this;
    }
    Bytes& append(const Bytes& other)
    {
        data.insert(data.end(), other.data.begin(), other.data.end());
        return *this;
    }
    // A chunk: id, size of body (little- or big-endian), body; no padding.
    Bytes& chunk(const std::string& id, const Bytes& body, bool bigEndian)
    {
        text(id);
        put(uint32_t(body.data.size()), 4, bigEndian);
        return append(body);
    }
    size_t size() const { return data.size(); }

    std::vector<uint8_t> data;

private:
    Bytes& put(uint32_t v, int n, bool bigEndian)
    {
        for (int i = 0; i < n; ++i)
            data.push_back(uint8_t(v >> (8 * (bigEndian ? n - 1 - i : i))));
        return *this;
    }
};

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A WAVE "fmt " body of 16 bytes (plus bits when tag is not 0).
inline Bytes waveFormat(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits)
{
    Bytes b;
    b.le16(tag).le16(channels).le32(rate).le32(rate * blockAlign).le16(blockAlign);
    if (tag != 0)
        b.le16(bits);
    return b;
}

// RIFF WAVE around the given chunks.
inline Bytes riff(const Bytes& chunks)
{
    Bytes body;
    body.text("WAVE").append(chunks);
    return Bytes().chunk("RIFF", body, false);
}

// FORM of formType around the given chunks.
inline Bytes form(const std::string& formType, const Bytes& chunks)
{
    Bytes body;
    body.text(formType).append(chunks);
    return Bytes().chunk("FORM", body, true);
}

// COMM body: channels, frames, bits, 44100 Hz.
inline Bytes comm(uint16_t channels, uint32_t frames, uint16_t bits)
{
    Bytes b;
    b.be16(channels).be32(frames).be16(bits);
    const uint8_t rate[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    for (uint8_t r : rate)
        b.u8(r);
    return b;
}

// SSND body: offset, block size 0, then the sample bytes.
inline Bytes ssnd(uint32_t offset, const Bytes& samples)
{
    Bytes b;
    b.be32(offset).be32(0).append(samples);
    return b;
}

inline bool haveSox()
{
    static const bool present = std::system("command -v sox >/dev/null 2>&1 && command -v soxi >/dev/null 2>&1") == 0;
    return present;
}

inline bool runSox(const std::string& arguments)
{
    return std::system(("sox " + arguments + " 2>/dev/null").c_str()) == 0;
}

// soxi's answer to one option (-r, -c, -s ...) for a file, trimmed.
inline std::string soxi(const std::string& option, const std::string& path)
{
    std::string out;
    if (FILE* pipe = popen(("soxi " + option + " '" + path + "' 2>/dev/null").c_str(), "r"))
    {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

inline CmRef<AudioFile> openAudio(const std::string& path)
{
    VstPath vstPath(path.c_str());
    return CmRef<AudioFile>::adopt(new AudioFile(vstPath));
}

}  // namespace samplefiletest
