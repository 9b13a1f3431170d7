// Input: kind, source and destination formats and sizes, pitch padding,
// step bias, point count, flags (bit 0: a clip rectangle follows, bit 1:
// coordinates scaled past 14 bits), the colour key, the clip rectangle,
// then per point the destination and source x and y (16-bit each); the
// rest fills the pixels. The surfaces' buffers are exactly as large as
// their rows, so a read or write past them is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "blit/core/blend_tables.h"
#include "surface/morph_polygon.h"
#include "surface/surface_info.h"

namespace {

using namespace tobikumoGameSDK3rd;

// Indexed by an input byte modulo 11, one slot per listed type.
const SurfaceType kTypes[] = {SurfaceType::PAL8,     SurfaceType::RGB565,   SurfaceType::RGB555,
                              SurfaceType::RGB888,   SurfaceType::BGR888,   SurfaceType::XRGB8888,
                              SurfaceType::XBGR8888, SurfaceType::ARGB4565, SurfaceType::ARGB4555,
                              SurfaceType::ARGB8888, SurfaceType::ABGR8888};
const BltKind kKinds[] = {BltKind::Copy, BltKind::CopyKeyed, BltKind::BlendAlpha, BltKind::Add};

// Hands out input bytes in order and yields 0 once they run out, so short input still fills every
// field.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::int32_t Coordinate(bool scaled) {
        // Two bytes make a signed 16-bit value in -32768..32767; scaled multiplies by 4096, so 2
        // becomes 8192 and 32767 becomes 134213632.
        const auto v = static_cast<std::int16_t>(Byte() | Byte() << 8);
        return scaled ? v * 4096 : v;
    }
    const std::uint8_t* Rest() const { return data_ + at_; }
    // at_ never passes size_, because Byte only advances while at_ < size_.
    std::size_t RestSize() const { return size_ - at_; }
    bool Empty() const { return at_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Buffer {
    std::vector<std::uint8_t> bytes;
    CSurfaceInfo info;

    // The buffer is exactly pitch × height bytes: with 2 bytes per pixel, width 10 and padding 3
    // give pitch 23 and, at height 4, 92 bytes. An empty buffer leaves info unset.
    Buffer(SurfaceType type, int width, int height, int padding) {
        const int bpp = BytesPerPixel(type);
        const int pitch = width * bpp + padding;
        bytes.resize(static_cast<std::size_t>(pitch) * height);
        if (!bytes.empty()) info.SetSurface(bytes.data(), pitch, width, height, type);
    }
    void Fill(const std::uint8_t* data, std::size_t size) {
        // Repeats the data cyclically to fill the buffer; with no data the bytes stay zero.
        for (std::size_t i = 0; i < bytes.size() && size > 0; ++i) bytes[i] = data[i % size];
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static's initialiser builds the blend tables once per process, before any blit.
    static const bool tables = (BuildBlendTables(), true);
    (void)tables;
    Reader in(data, size);
    const BltKind kind = kKinds[in.Byte() % 4];
    const SurfaceType srcType = kTypes[in.Byte() % 11];
    const SurfaceType dstType = kTypes[in.Byte() % 11];
    // Each side is 0..47, so empty surfaces are tried too.
    const int srcW = in.Byte() % 48, srcH = in.Byte() % 48;
    const int dstW = in.Byte() % 48, dstH = in.Byte() % 48;
    const std::uint8_t padding = in.Byte();
    const std::uint8_t bias = in.Byte();
    // Up to 11 points; the loop below stops early when input runs out, so fewer may be read.
    const int count = in.Byte() % 12;
    const std::uint8_t flags = in.Byte();
    const bool scaled = (flags & 2) != 0;
    platform::DWORD colorKey = 0;
    // The first byte ends up most significant: 01 02 03 04 gives 0x01020304.
    for (int i = 0; i < 4; ++i) colorKey = colorKey << 8 | in.Byte();
    platform::RECT clip{};
    // Read whether or not flag bit 0 is set, so the point bytes always start at the same offset.
    clip.left = in.Coordinate(false);
    clip.top = in.Coordinate(false);
    clip.right = in.Coordinate(false);
    clip.bottom = in.Coordinate(false);
    std::vector<platform::POINT> dstPoints, srcPoints;
    for (int i = 0; i < count && !in.Empty(); ++i) {
        const std::int32_t x = in.Coordinate(scaled), y = in.Coordinate(scaled);
        dstPoints.push_back({x, y});
        const std::int32_t u = in.Coordinate(false), v = in.Coordinate(false);
        srcPoints.push_back({u, v});
    }

    // Source padding is the low 3 bits and destination padding the high 3 bits of the byte, each
    // 0..7.
    Buffer src(srcType, srcW, srcH, padding & 7);
    Buffer dst(dstType, dstW, dstH, padding >> 5);
    src.Fill(in.Rest(), in.RestSize());
    dst.Fill(data, size);
    src.info.SetColorKey(colorKey);

    MorphPolygon polygon;
    polygon.DstPoints = dstPoints.data();
    polygon.SrcPoints = srcPoints.data();
    polygon.ClipRect = (flags & 1) ? &clip : nullptr;
    polygon.StepBias = bias;
    // Taken from the points actually read, not from count.
    polygon.PointCount = static_cast<std::int32_t>(dstPoints.size());
    dst.info.GeneralMorph(kind, &src.info, &polygon, 0);
    return 0;
}
