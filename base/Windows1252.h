#pragma once

#include <array>

namespace larkspire {

// Windows-1252's characters for the bytes 80-9F, in byte order; every other byte is the Latin-1 character of the
// same value. The five bytes the code page leaves undefined (81, 8D, 8F, 90, 9D) stand for the control character of
// the same value, as the Windows conversion reads them, so every byte round-trips.
// clang-format off
inline constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

// The character one Windows-1252 byte stands for.
constexpr char16_t Windows1252Char(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? Windows1252High[byte - 0x80] : static_cast<char16_t>(byte);
}

}  // namespace larkspire
