#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A 24-bit picture the asset tool paints into, written out as a BMP through
// the SDK's image writer. Colours are 0xRRGGBB; drawing outside the canvas is
// cut off.
namespace teskar4_assets {

using Color = std::uint32_t;

inline constexpr Color kKeyGreen = 0x00FF00;

// A one-bit picture: a rendered text or a shape to fill.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> on;  // row-major, 1 = set
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && on[static_cast<size_t>(y) * width + x] != 0;
    }
};

// Grows a mask by `radius` pixels in every direction (a round brush), padding
// it by the same amount on each side.
Mask Dilate(const Mask& mask, int radius);

Color Mix(Color a, Color b, int bWeight256);  // b's share out of 256
Color Scale(Color c, int percent);            // brightness, saturating

class CAssetCanvas {
public:
    CAssetCanvas(int width, int height, Color fill);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Color Get(int x, int y) const;
    void Set(int x, int y, Color c);

    // Inclusive-exclusive rectangles: x from left up to (not including) left + w.
    void FillRect(int left, int top, int w, int h, Color c);
    void FrameRect(int left, int top, int w, int h, int thickness, Color c);
    // Top-to-bottom gradient.
    void FillGradient(int left, int top, int w, int h, Color topColor, Color bottomColor);
    void FillRoundRect(int left, int top, int w, int h, int radius, Color c);
    void FillCircle(double cx, double cy, double r, Color c);
    void FillTriangle(double x0, double y0, double x1, double y1, double x2, double y2, Color c);

    // The mask's set pixels at (x, y): its outline of `outline` pixels first,
    // then the fill, which runs from topColor to bottomColor over the mask's rows.
    void DrawMask(const Mask& mask, int x, int y, Color topColor, Color bottomColor, int outline,
                  Color outlineColor);

    // Copies a part of another canvas; with skipKey, key-green pixels are left out.
    void Paste(const CAssetCanvas& src, int srcX, int srcY, int w, int h, int x, int y, bool skipKey);

    // 0 when written, else the image writer's or the file's error code.
    int SaveBmp(const std::string& path) const;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> bgr_;  // B, G, R per pixel, rows top-down
};

}  // namespace teskar4_assets
