#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "surface/surface_info.h"

namespace tobikumoGameSDK3rd::test {

// A pixel buffer with guard bytes on both sides and a padded pitch, and a
// descriptor over it. Everything outside the pixels is a known pattern, so a
// comparison of the whole buffer also proves that nothing strayed.
class TestSurface {
public:
    static constexpr int kGuard = 16;

    TestSurface(int width, int height, SurfaceType type, int padding = 0)
        : width_(width), height_(height), type_(type) {
        const int bpp = BytesPerPixel(type) > 0 ? BytesPerPixel(type) : 4;
        pitch_ = width * bpp + padding;
        bytes_.assign(static_cast<std::size_t>(kGuard * 2 + pitch_ * height), 0);
        for (std::size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 7));
        info_.SetSurface(bytes_.data() + kGuard, pitch_, width, height, type);
    }

    CSurfaceInfo& info() { return info_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    std::uint8_t* pixel(int x, int y) {
        return bytes_.data() + kGuard + y * pitch_ + x * BytesPerPixel(type_);
    }
    int width() const { return width_; }
    int height() const { return height_; }
    int pitch() const { return pitch_; }
    SurfaceType type() const { return type_; }
    // Offset of pixel (x, y) in bytes().
    std::size_t offset(int x, int y) const {
        return static_cast<std::size_t>(kGuard + y * pitch_ + x * BytesPerPixel(type_));
    }

    void FillRandom(std::mt19937& rng) {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_ * BytesPerPixel(type_); ++x) {
                bytes_[kGuard + y * pitch_ + x] = static_cast<std::uint8_t>(rng());
            }
        }
    }

private:
    int width_, height_, pitch_ = 0;
    SurfaceType type_;
    std::vector<std::uint8_t> bytes_;
    CSurfaceInfo info_;
};

}  // namespace tobikumoGameSDK3rd::test
