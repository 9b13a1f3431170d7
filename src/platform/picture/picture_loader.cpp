/*
 * Wraps a copied byte buffer in a reference-counted stream and decodes it with DecodePicture into
 * a reference-counted picture. The picture draws itself into a DC's pixels by sampling. Both
 * objects start with one reference, owned by the caller, and delete themselves when Release brings
 * the count to zero. Sizes are reported in HIMETRIC, and Render maps each destination pixel back
 * to a source pixel through those units.
 */
#include "platform/picture/picture_loader.h"

#include <atomic>
#include <cmath>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/gdi/gdi_dc.h"
#include "platform/picture/picture_stb_decoder.h"

namespace platform {
namespace {

// HIMETRIC per pixel at the 96 pixels per inch that GetDeviceCaps reports.
LONG PixelsToHimetric(int pixels) { return static_cast<LONG>((static_cast<long long>(pixels) * 2540 + 48) / 96); }

class MemoryStream final : public IStream {
public:
    explicit MemoryStream(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    std::size_t Size() const override { return bytes_.size(); }
    const BYTE* Data() const override { return bytes_.data(); }

private:
    // Starts at 1: that reference belongs to whoever received the stream from
    // CreateStreamOnMemory.
    std::atomic<ULONG> refs_{1};
    std::vector<BYTE> bytes_;
};

class Picture final : public IPicture {
public:
    explicit Picture(DecodedPicture image) : image_(std::move(image)) {}
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    // Rounded to nearest: 100 pixels give (254000 + 48) / 96 = 2646.
    HRESULT get_Width(LONG* width) override {
        if (!width) return E_INVALIDARG;
        *width = PixelsToHimetric(image_.width);
        return S_OK;
    }
    HRESULT get_Height(LONG* height) override {
        if (!height) return E_INVALIDARG;
        *height = PixelsToHimetric(image_.height);
        return S_OK;
    }
    HRESULT Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc,
                   const RECT*) override {
        if (ShouldFail("IPicture::Render")) return E_FAIL;
        PixelTarget* target = DcPixels(dc);
        if (!target) return E_INVALIDARG;
        // cx and cy divide each source span, so they must be positive. Negative source spans are
        // accepted and mirror the picture.
        if (cx <= 0 || cy <= 0 || cxSrc == 0 || cySrc == 0) return E_INVALIDARG;
        double hmWidth = PixelsToHimetric(image_.width), hmHeight = PixelsToHimetric(image_.height);
        for (LONG j = 0; j < cy; ++j) {
            LONG dy = y + j;
            if (dy < 0 || dy >= target->height) continue;
            // Each destination pixel samples at its centre, and the row is flipped because source
            // y counts up from the bottom. Example: a 100-pixel-high picture (2646 HIMETRIC) drawn
            // with ySrc 2646, cySrc -2646 and cy 100 gives himetricY 2632.77 for j 0, hence row 0.
            // For j 99 it gives 13.23, hence row 99.
            double himetricY = ySrc + (j + 0.5) * cySrc / cy;
            long row = static_cast<long>(std::floor((hmHeight - himetricY) * image_.height / hmHeight));
            if (row < 0 || row >= image_.height) continue;
            for (LONG i = 0; i < cx; ++i) {
                LONG dx = x + i;
                if (dx < 0 || dx >= target->width) continue;
                double himetricX = xSrc + (i + 0.5) * cxSrc / cx;
                long col = static_cast<long>(std::floor(himetricX * image_.width / hmWidth));
                if (col < 0 || col >= image_.width) continue;
                const BYTE* p = &image_.rgba[(static_cast<std::size_t>(row) * image_.width + col) * 4];
                // Alpha below 128 skips the pixel, so partly transparent pixels are either drawn
                // opaque or not drawn at all.
                if (p[3] < 128) continue;
                WritePixel(*target, dx, dy, RGB(p[0], p[1], p[2]));
            }
        }
        return S_OK;
    }

private:
    std::atomic<ULONG> refs_{1};
    DecodedPicture image_;
};

}  // namespace

HRESULT CreateStreamOnMemory(const void* data, std::size_t size, IStream** stream) {
    if (!stream) return E_INVALIDARG;
    *stream = nullptr;
    if (ShouldFail("CreateStreamOnHGlobal")) return E_OUTOFMEMORY;
    // A null pointer with size 0 yields an empty stream.
    if (!data && size) return E_INVALIDARG;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    *stream = new MemoryStream(std::vector<BYTE>(bytes, bytes + size));
    return S_OK;
}

HRESULT OleLoadPicture(IStream* stream, LONG size, BOOL, IPicture** picture) {
    if (!picture) return E_INVALIDARG;
    *picture = nullptr;
    if (!stream || size < 0) return E_INVALIDARG;
    if (ShouldFail("OleLoadPicture")) return E_FAIL;
    // The decoder gets the smaller of size and the stream's length, so a size past the end is cut
    // to the stream.
    std::size_t n = static_cast<std::size_t>(size) < stream->Size() ? static_cast<std::size_t>(size) : stream->Size();
    DecodedPicture image;
    // Any decode failure, including an unrecognised format, is reported as CTL_E_INVALIDPICTURE.
    // The BOOL argument is ignored.
    if (!DecodePicture(stream->Data(), n, &image)) return CTL_E_INVALIDPICTURE;
    *picture = new Picture(std::move(image));
    return S_OK;
}

}  // namespace platform
