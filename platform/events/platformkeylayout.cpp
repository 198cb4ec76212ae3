#include "platform/events/platformkeylayout.h"

#include <array>
#include <cstddef>

namespace
{

// Indexed by the Mac virtual key code of the US layout.
constexpr std::array<uint8_t, 128> makeUsLayout()
{
    std::array<uint8_t, 128> table{};
    const char letters[] = "asdfhgzxcv\0bqweryt123465=97-80]ou[ip\rlj'k;\\,/nm.\t `\b\0\x1b";
    for (std::size_t code = 0; code + 1 < sizeof(letters); ++code)
        table[code] = uint8_t(letters[code]);
    return table;
}

constexpr std::array<uint8_t, 128> kUsLayout = makeUsLayout();

}  // namespace

uint8_t PlatformKeyLayout::translate(uint16_t keyCode)
{
    return keyCode < kUsLayout.size() ? kUsLayout[keyCode] : 0;
}
