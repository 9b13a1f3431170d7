/*
 * Draws asset images into an in-memory canvas of three bytes per pixel, holding a Color's low,
 * middle and high bytes, and saves it as a 24-bit BMP. Every shape routine tests pixel centres and
 * writes through Set, which drops pixels outside the canvas, so shapes may extend past the edges.
 * Mix blends colours for gradients. Dilate grows a Mask for the outline that DrawMask paints
 * beneath the fill. Paste copies between canvases and can treat a key colour as transparent.
 */
#include "asset_canvas.h"

#include <algorithm>
#include <cmath>

#include "file/image_writer.h"
#include "surface/surface_info.h"

namespace teskar4_assets {

// The output is larger by radius on every side, so each disc fits without bounds checks. The test
// r*r + r rounds the disc out: radius 1 accepts all nine offsets (diagonals give 2 <= 2), and
// radius 2 accepts (2,1) at 5 <= 6 but not (2,2) at 8.
Mask Dilate(const Mask& mask, int radius) {
    Mask out;
    out.width = mask.width + 2 * radius;
    out.height = mask.height + 2 * radius;
    out.on.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (!mask.At(x, y)) continue;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx)
                    if (dx * dx + dy * dy <= radius * radius + radius)
                        out.on[static_cast<size_t>(y + radius + dy) * out.width + (x + radius + dx)] = 1;
        }
    }
    return out;
}

// Computes a per-channel weighted average in which b's share is bWeight256/256, with the weight
// clamped to 0..256; bits above the third byte are dropped. Mix(0, 0xFF, 128) gives (255 * 128) >>
// 8 = 127, and a weight of 256 returns b's channels exactly.
Color Mix(Color a, Color b, int bWeight256) {
    bWeight256 = std::clamp(bWeight256, 0, 256);
    Color out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        out |= static_cast<Color>((ca * (256 - bWeight256) + cb * bWeight256) >> 8) << shift;
    }
    return out;
}

// Multiplies each channel by percent/100 and clamps it to 0..255: 0x80 at 150 gives 192, at 250
// gives 320 clamped to 255, and a negative percent gives 0.
Color Scale(Color c, int percent) {
    Color out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int v = static_cast<int>((c >> shift) & 0xFF) * percent / 100;
        out |= static_cast<Color>(std::clamp(v, 0, 255)) << shift;
    }
    return out;
}

CAssetCanvas::CAssetCanvas(int width, int height, Color fill)
    : width_(width), height_(height), bgr_(static_cast<size_t>(width) * height * 3) {
    FillRect(0, 0, width, height, fill);
}

Color CAssetCanvas::Get(int x, int y) const {
    // Reads outside the canvas give 0 instead of failing.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const std::uint8_t* p = &bgr_[(static_cast<size_t>(y) * width_ + x) * 3];
    return static_cast<Color>(p[0]) | static_cast<Color>(p[1]) << 8 | static_cast<Color>(p[2]) << 16;
}

void CAssetCanvas::Set(int x, int y, Color c) {
    // Writes outside the canvas are dropped, which every drawing routine relies on for clipping.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &bgr_[(static_cast<size_t>(y) * width_ + x) * 3];
    p[0] = static_cast<std::uint8_t>(c);
    p[1] = static_cast<std::uint8_t>(c >> 8);
    p[2] = static_cast<std::uint8_t>(c >> 16);
}

void CAssetCanvas::FillRect(int left, int top, int w, int h, Color c) {
    // A non-positive width or height draws nothing.
    for (int y = top; y < top + h; ++y)
        for (int x = left; x < left + w; ++x) Set(x, y, c);
}

void CAssetCanvas::FrameRect(int left, int top, int w, int h, int thickness, Color c) {
    // Draws four strips, top and bottom at full width, then left and right at full height; corners
    // are drawn twice.
    FillRect(left, top, w, thickness, c);
    FillRect(left, top + h - thickness, w, thickness, c);
    FillRect(left, top, thickness, h, c);
    FillRect(left + w - thickness, top, thickness, h, c);
}

void CAssetCanvas::FillGradient(int left, int top, int w, int h, Color topColor, Color bottomColor) {
    for (int y = 0; y < h; ++y)
        FillRect(left, top + y, w, 1, Mix(topColor, bottomColor, h > 1 ? y * 256 / (h - 1) : 0));
}

void CAssetCanvas::FillRoundRect(int left, int top, int w, int h, int radius, Color c) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Distance into the corner square, measured from pixel centres.
            double dx = std::max({0.0, radius - x - 0.5, x + 0.5 - (w - radius)});
            double dy = std::max({0.0, radius - y - 0.5, y + 0.5 - (h - radius)});
            // dx and dy are 0 outside the corner squares, so only corner pixels can fail. With
            // w=10 and radius 3, pixel (0,0) has dx=dy=2.5, and 12.5 > 9 leaves it unfilled;
            // radius 0 fills the whole rectangle.
            if (dx * dx + dy * dy <= static_cast<double>(radius) * radius) Set(left + x, top + y, c);
        }
    }
}

void CAssetCanvas::FillCircle(double cx, double cy, double r, Color c) {
    // Scans the bounding box and fills pixels whose centres lie within r. For centre (0,0) and r=1
    // that is the four pixels around the origin, since (1,0) has its centre at (1.5,0.5), which is
    // too far.
    for (int y = static_cast<int>(std::floor(cy - r)); y <= static_cast<int>(std::ceil(cy + r)); ++y)
        for (int x = static_cast<int>(std::floor(cx - r)); x <= static_cast<int>(std::ceil(cx + r)); ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= r * r) Set(x, y, c);
        }
}

void CAssetCanvas::FillTriangle(double x0, double y0, double x1, double y1, double x2, double y2, Color c) {
    auto edge = [](double ax, double ay, double bx, double by, double px, double py) {
        // Twice the signed area of a, b and p; its sign says which side of line ab the point p
        // lies on.
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    double area = edge(x0, y0, x1, y1, x2, y2);
    // Collinear corners draw nothing.
    if (area == 0) return;
    int minX = static_cast<int>(std::floor(std::min({x0, x1, x2})));
    int maxX = static_cast<int>(std::ceil(std::max({x0, x1, x2})));
    int minY = static_cast<int>(std::floor(std::min({y0, y1, y2})));
    int maxY = static_cast<int>(std::ceil(std::max({y0, y1, y2})));
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            double px = x + 0.5, py = y + 0.5;
            double a = edge(x1, y1, x2, y2, px, py), b = edge(x2, y2, x0, y0, px, py),
                   d = edge(x0, y0, x1, y1, px, py);
            // The sign of area gives the winding, so both corner orders fill; points exactly on an
            // edge count as inside.
            if (area > 0 ? (a >= 0 && b >= 0 && d >= 0) : (a <= 0 && b <= 0 && d <= 0)) Set(x, y, c);
        }
}

void CAssetCanvas::DrawMask(const Mask& mask, int x, int y, Color topColor, Color bottomColor, int outline,
                            Color outlineColor) {
    // The grown mask sits at an offset of -outline because Dilate added that margin. The fill
    // drawn after it overwrites the overlap, so the outline shows only outside the mask.
    if (outline > 0) {
        Mask grown = Dilate(mask, outline);
        for (int my = 0; my < grown.height; ++my)
            for (int mx = 0; mx < grown.width; ++mx)
                if (grown.At(mx, my)) Set(x - outline + mx, y - outline + my, outlineColor);
    }
    for (int my = 0; my < mask.height; ++my) {
        // Uses the same row weights as FillGradient, over the mask's height.
        Color c = Mix(topColor, bottomColor, mask.height > 1 ? my * 256 / (mask.height - 1) : 0);
        for (int mx = 0; mx < mask.width; ++mx)
            if (mask.At(mx, my)) Set(x + mx, y + my, c);
    }
}

void CAssetCanvas::Paste(const CAssetCanvas& src, int srcX, int srcY, int w, int h, int x, int y, bool skipKey) {
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx) {
            Color c = src.Get(srcX + dx, srcY + dy);
            // With skipKey, source pixels exactly equal to kKeyGreen are skipped; reads outside
            // src give 0 and are pasted as that colour.
            if (!skipKey || c != kKeyGreen) Set(x + dx, y + dy, c);
        }
}

int CAssetCanvas::SaveBmp(const std::string& path) const {
    using namespace tobikumoGameSDK3rd;
    std::vector<std::uint8_t> pixels = bgr_;  // the descriptor takes non-const pixels
    CSurfaceInfo surface;
    // Rows are packed at width_*3 bytes. SaveSurfaceBitmap's result is returned after the
    // descriptor is released.
    surface.SetSurface(pixels.data(), width_ * 3, width_, height_, SurfaceType::RGB888);
    int result = SaveSurfaceBitmap(surface, path, nullptr);
    surface.ReleaseSurface();
    return result;
}

}  // namespace teskar4_assets
