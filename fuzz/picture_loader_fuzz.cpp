// Input: the bytes of a picture file, decoded and drawn into a small DIB.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_dc.h"
#include "platform/picture/picture_loader.h"
#include "platform/picture/picture_stb_decoder.h"

// Sets the decoder limit once, before any input is decoded.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetPictureDecodeLimit(1 << 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform;
    IStream* stream = nullptr;
    if (CreateStreamOnMemory(data, size, &stream) != S_OK) return 0;
    IPicture* picture = nullptr;
    if (OleLoadPicture(stream, static_cast<LONG>(size), TRUE, &picture) == S_OK) {
        // Holds a top-down 16 × 16, 32-bit header; the negative height selects top-down rows.
        std::vector<BYTE> info(40, 0);
        BITMAPINFOHEADER h;
        h.biSize = 40;
        h.biWidth = 16;
        h.biHeight = -16;
        h.biPlanes = 1;
        h.biBitCount = 32;
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
        *header = h;
        HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS,
                                          nullptr, nullptr, 0);
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
        LONG w = 0, hm = 0;
        picture->get_Width(&w);
        picture->get_Height(&hm);
        // The source rectangle starts at hm with height -hm, the usual way to give
        // IPicture::Render the whole picture upright, scaled into 16 × 16.
        picture->Render(dc, 0, 0, 16, 16, 0, hm, w, -hm, nullptr);
        // The DC is deleted before the bitmap, so the bitmap is no longer selected when it is
        // deleted.
        DeleteDC(dc);
        DeleteObject(bitmap);
        picture->Release();
    }
    // The stream is released whether or not the picture loaded.
    stream->Release();
    return 0;
}
