// Input: one byte giving the length of the information header block, the
// block, eight bytes of placement, then the scan lines.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/dib_renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform;
    if (size < 1) return 0;
    // The header block length is the first byte doubled, so 0 to 510 bytes; a first byte of 20
    // gives a 40-byte block.
    std::size_t infoBytes = static_cast<std::size_t>(data[0]) * 2;
    if (size < 1 + infoBytes + 8) return 0;
    const std::uint8_t* info = data + 1;
    const std::uint8_t* place = info + infoBytes;
    const std::uint8_t* bits = place + 8;
    // Whatever follows the eight placement bytes is scan-line data, possibly none.
    std::size_t bitsBytes = size - (1 + infoBytes + 8);
    DibDescription dib;
    if (!ParseDibInfo(info, infoBytes, &dib)) return 0;
    std::vector<BYTE> pixels(32 * 32 * 4);
    PixelTarget target;
    target.rowZero = pixels.data();
    target.stride = 32 * 4;
    target.width = 32;
    target.height = 32;
    target.layout = kLayoutXrgb32;
    // Reads placement bytes as signed, so 0xF0 becomes -16 and the image may start off the 32 by
    // 32 target.
    auto s8 = [](std::uint8_t v) { return static_cast<int>(static_cast<std::int8_t>(v)); };
    // A zero last placement byte is passed as 0xFFFFFFFF; any other value passes unchanged.
    RenderDib(target, s8(place[0]), s8(place[1]), place[2], place[3], s8(place[4]), s8(place[5]), place[6],
              place[7] ? place[7] : 0xFFFFFFFFu, bits, bitsBytes, dib);
    return 0;
}
