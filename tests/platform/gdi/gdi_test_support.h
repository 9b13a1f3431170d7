/*
 * Shared helpers for the GDI tests. MakeInfo lays out the raw bytes of a bitmap header followed by
 * optional channel masks and a colour table. DibTarget builds on it: it passes a negative height,
 * creates the DIB section, selects it into a new memory DC, and releases both when it goes out of
 * scope.
 */
#pragma once

#include <cstring>
#include <vector>

#include "platform/gdi/gdi_dc.h"

// A memory DC with a top-down DIB section selected: what GDI tests draw into.
namespace gdi_test {

inline std::vector<platform::BYTE> MakeInfo(platform::DWORD headerSize, platform::LONG width, platform::LONG height,
                                            platform::WORD bitCount, platform::DWORD compression,
                                            std::vector<platform::DWORD> masks = {},
                                            std::vector<platform::RGBQUAD> colors = {}) {
    // Zero-filled to the full header size, so any header fields past the 40-byte base that are not
    // set below read as 0.
    std::vector<platform::BYTE> info(headerSize, 0);
    platform::BITMAPINFOHEADER h;
    h.biSize = headerSize;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    h.biCompression = compression;
    // The colour count equals the number of colours passed, so an empty list leaves it at 0.
    h.biClrUsed = static_cast<platform::DWORD>(colors.size());
    std::memcpy(info.data(), &h, sizeof h);
    // In a header longer than 40 bytes the masks fill the header's own fields right after the base
    // part; with a 40-byte header they follow it instead.
    if (headerSize > 40) {
        for (size_t i = 0; i < masks.size(); ++i) std::memcpy(info.data() + 40 + i * 4, &masks[i], 4);
    } else {
        for (platform::DWORD m : masks) {
            const auto* b = reinterpret_cast<const platform::BYTE*>(&m);
            info.insert(info.end(), b, b + 4);
        }
    }
    // Colours come after any masks, each as its 4 RGBQUAD bytes.
    for (const platform::RGBQUAD& q : colors) {
        const auto* b = reinterpret_cast<const platform::BYTE*>(&q);
        info.insert(info.end(), b, b + 4);
    }
    return info;
}

struct DibTarget {
    platform::HDC dc = nullptr;
    platform::HBITMAP bitmap = nullptr;
    platform::BYTE* bits = nullptr;

    DibTarget(int width, int height, int bitCount = 32, std::vector<platform::RGBQUAD> colors = {}) {
        auto info = MakeInfo(40, width, -height, static_cast<platform::WORD>(bitCount), platform::BI_RGB, {}, colors);
        // Adds 1024 zeroed bytes, room for 256 more RGBQUAD entries past the given colours.
        info.resize(info.size() + 1024);
        void* p = nullptr;
        bitmap = platform::CreateDIBSection(nullptr, reinterpret_cast<platform::BITMAPINFO*>(info.data()),
                                            platform::DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<platform::BYTE*>(p);
        dc = platform::CreateCompatibleDC(nullptr);
        platform::SelectObject(dc, bitmap);
    }
    // The DC goes first so the bitmap is no longer selected when DeleteObject runs; a selected
    // bitmap is refused.
    ~DibTarget() {
        platform::DeleteDC(dc);
        platform::DeleteObject(bitmap);
    }
    // Reads through GetPixel, so coordinates outside the bitmap give CLR_INVALID.
    platform::COLORREF At(int x, int y) const { return platform::GetPixel(dc, x, y); }
};

}  // namespace gdi_test
