/*
 * Implements device contexts, DIB sections, selection and pixel calls over one process-wide
 * registry, which records every live DC and GDI object behind a single mutex. Each call checks a
 * handle against the registry before touching the object. A DC is a screen DC with no pixels, a
 * memory DC that draws into its selected bitmap, or a DC over borrowed pixels. CreateDIBSection
 * allocates the rows and describes them as a PixelTarget; SelectObject counts how many DCs hold
 * each bitmap or font, and DeleteObject refuses any object still counted. SetDIBitsToDevice sizes
 * the header and bits and hands them to RenderDib; the registry also keeps the screen format and
 * system palette.
 */
#include "platform/gdi/gdi_dc.h"

#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/fault_injection.h"
#include "platform/gdi/dib_renderer.h"
#include "platform/gdi/gdi_dc_state.h"
#include "platform/text/font_face.h"

namespace platform {
namespace {

// Every field is read and written under lock; objects and dcs hold the addresses of every live GDI
// object and DC, which is what makes a handle valid.
struct GdiRegistry {
    std::mutex lock;
    std::unordered_set<const void*> objects;
    std::unordered_set<const void*> dcs;
    int screenWidth = 1024;
    int screenHeight = 768;
    PixelLayout screenLayout = kLayoutXrgb32;
    // Filled with the default palette when the registry is made.
    PALETTEENTRY palette[256];
};

// The platform's twenty static colours at both ends, a 6x6x6 colour cube and
// a grey ramp between them: what an 8-bit display shows before anyone
// realises a palette.
void FillDefaultPalette(PALETTEENTRY* p) {
    // The first ten colours fill entries 0 to 9 and the last ten fill entries 246 to 255.
    static const BYTE kStatic[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (int i = 0; i < 10; ++i) p[i] = PALETTEENTRY{kStatic[i][0], kStatic[i][1], kStatic[i][2], 0};
    for (int i = 0; i < 10; ++i)
        p[246 + i] = PALETTEENTRY{kStatic[10 + i][0], kStatic[10 + i][1], kStatic[10 + i][2], 0};
    int n = 10;
    // The 216 cube colours fill entries 10 to 225, each channel stepping by 51 from 0 to 255.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p[n++] = PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51), 0};
    // The 20 entries left, 226 to 245, get greys from 8 to 236 in steps of 12.
    for (int i = 0; n < 246; ++i, ++n) {
        BYTE v = static_cast<BYTE>(8 + i * 12);
        p[n] = PALETTEENTRY{v, v, v, 0};
    }
}

GdiRegistry& registry() {
    // Made once on first use and never deleted, so every caller shares the same registry and
    // palette.
    static GdiRegistry* instance = [] {
        auto* r = new GdiRegistry;
        FillDefaultPalette(r->palette);
        return r;
    }();
    return *instance;
}

// The DC is registered before it is returned, so IsLiveDc accepts it from the first call.
HDC NewDc(HDC__::Kind kind) {
    auto* dc = new HDC__;
    dc->kind = kind;
    GdiRegistry& r = registry();
    std::lock_guard guard(r.lock);
    r.dcs.insert(dc);
    return dc;
}

// The size of the header, masks and colour table as the header announces
// them: what a caller that passes a bare BITMAPINFO is trusted to hold.
std::size_t AnnouncedInfoBytes(const BITMAPINFOHEADER& h) {
    // The size is biSize, plus 12 mask bytes after a 40-byte bit-field header, plus the colour
    // table: an 8-bit header with biClrUsed 0 gives 40 + 1024 = 1064 bytes. biSize is taken as
    // given, and ParseDibInfo then refuses unknown header sizes.
    std::size_t bytes = h.biSize;
    if (h.biCompression == BI_BITFIELDS && h.biSize == BITMAPINFOHEADER_SIZE) bytes += 12;
    if (h.biBitCount >= 1 && h.biBitCount <= 8) {
        DWORD max = 1u << h.biBitCount;
        bytes += 4u * ((h.biClrUsed == 0 || h.biClrUsed > max) ? max : h.biClrUsed);
    }
    return bytes;
}

}  // namespace

void RegisterGdiObject(GdiObject* object) {
    GdiRegistry& r = registry();
    std::lock_guard guard(r.lock);
    r.objects.insert(object);
}

void UnregisterGdiObject(GdiObject* object) {
    GdiRegistry& r = registry();
    std::lock_guard guard(r.lock);
    r.objects.erase(object);
}

bool IsLiveGdiObject(const void* object) {
    GdiRegistry& r = registry();
    std::lock_guard guard(r.lock);
    // A null pointer is never live.
    return object && r.objects.count(object) != 0;
}

bool IsLiveDc(HDC dc) {
    GdiRegistry& r = registry();
    std::lock_guard guard(r.lock);
    return dc && r.dcs.count(dc) != 0;
}

HDC GetDC(HWND) {
    // ShouldFail lets tests make the call fail; the window argument is ignored.
    if (ShouldFail("GetDC")) return nullptr;
    return NewDc(HDC__::Kind::Screen);
}

int ReleaseDC(HWND, HDC dc) {
    // Only a screen DC is released this way; a memory DC must go through DeleteDC.
    if (!IsLiveDc(dc) || dc->kind != HDC__::Kind::Screen) return 0;
    return DeleteDC(dc);
}

HDC CreateCompatibleDC(HDC) {
    if (ShouldFail("CreateCompatibleDC")) return nullptr;
    return NewDc(HDC__::Kind::Memory);
}

// The DC's bitmap and font each lose one selection under the lock, so they become deletable once
// no other DC holds them. The DC itself is freed after the lock is released.
BOOL DeleteDC(HDC dc) {
    if (!IsLiveDc(dc)) return FALSE;
    {
        GdiRegistry& r = registry();
        std::lock_guard guard(r.lock);
        r.dcs.erase(dc);
        if (dc->bitmap) --dc->bitmap->selections;
        if (dc->font) --dc->font->selections;
    }
    delete dc;
    return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    // bits is cleared first so that every failure leaves it null.
    if (bits) *bits = nullptr;
    // Only DIB_RGB_COLORS and a DIB with no section handle are accepted.
    if (ShouldFail("CreateDIBSection") || !info || usage != DIB_RGB_COLORS || section) return nullptr;
    // A DIB section holds plain rows: a compressed header is refused before
    // anything past it is read.
    const DWORD compression = info->bmiHeader.biCompression;
    if (compression != BI_RGB && compression != BI_BITFIELDS) return nullptr;
    std::size_t infoBytes = AnnouncedInfoBytes(info->bmiHeader);
    DibDescription dib;
    if (!ParseDibInfo(info, infoBytes, &dib) || dib.compression == BI_RLE4 || dib.compression == BI_RLE8)
        return nullptr;
    // Rows for the full height are allocated; a size of 0 (empty, or above DibBitsSize's limit)
    // refuses the call.
    std::size_t size = DibBitsSize(dib, dib.height);
    if (size == 0) return nullptr;
    auto* bitmap = new HBITMAP__;
    // The rows are zero-filled, and a failed allocation returns null instead of throwing.
    bitmap->memory.reset(new (std::nothrow) BYTE[size]());
    if (!bitmap->memory) {
        delete bitmap;
        return nullptr;
    }
    std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(DibStride(dib.width, dib.bitCount));
    PixelTarget& t = bitmap->pixels;
    t.width = dib.width;
    t.height = dib.height;
    t.layout = dib.layout;
    t.colors = dib.colors;
    // rowZero always points at the top row. A bottom-up DIB stores its top row last, so with
    // height 4 and stride 12 rowZero starts at byte 36 and rows step by -12.
    if (dib.topDown) {
        t.rowZero = bitmap->memory.get();
        t.stride = stride;
    } else {
        t.rowZero = bitmap->memory.get() + (dib.height - 1) * stride;
        t.stride = -stride;
    }
    // Registered before the caller sees the handle, so SelectObject and DeleteObject accept it.
    RegisterGdiObject(bitmap);
    if (bits) *bits = bitmap->memory.get();
    return bitmap;
}

namespace {

// What a memory DC holds before a bitmap is selected (a DC's null bitmap):
// selecting a bitmap answers it, so success is never a null handle, and
// selecting it back empties the DC again. It is never deleted.
HBITMAP__* StockBitmap() {
    static HBITMAP__* stock = [] {
        auto* bitmap = new HBITMAP__;
        // With a selection count this large, DeleteObject never frees it. Selecting it never
        // changes the count, because a DC holding it stores null.
        bitmap->selections = 1 << 30;
        RegisterGdiObject(bitmap);
        return bitmap;
    }();
    return stock;
}

}  // namespace

// Returns the object the DC held before, or null on failure; any object that is not a bitmap takes
// the font slot.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (ShouldFail("SelectObject")) return nullptr;
    if (!IsLiveDc(dc) || !IsLiveGdiObject(object)) return nullptr;
    // Calls StockFont before the lock is taken when the DC has no font yet, the same case in which
    // the return below calls it under the lock.
    if (static_cast<GdiObject*>(object)->kind == GdiObject::Kind::Font && !dc->font) StockFont();
    HBITMAP__* stock = StockBitmap();  // made before the lock: making it registers it
    auto* obj = static_cast<GdiObject*>(object);
    GdiRegistry& r = registry();
    std::lock_guard guard(r.lock);
    if (obj->kind == GdiObject::Kind::Bitmap) {
        // Bitmaps go only into memory DCs.
        if (dc->kind != HDC__::Kind::Memory) return nullptr;
        auto* bitmap = static_cast<HBITMAP__*>(obj);
        // A bitmap is drawn through one memory DC at a time.
        if (bitmap != stock && bitmap->selections > 0 && dc->bitmap != bitmap) return nullptr;
        // Selecting the bitmap a DC already holds leaves its count unchanged: one down, then one
        // up.
        HBITMAP__* previous = dc->bitmap;
        if (previous) --previous->selections;
        // Selecting the stock bitmap empties the DC.
        dc->bitmap = bitmap == stock ? nullptr : bitmap;
        if (dc->bitmap) ++bitmap->selections;
        // A DC with no bitmap answers with the stock bitmap, so a successful selection never
        // returns null.
        return previous ? previous : stock;
    }
    GdiObject* previous = dc->font;
    if (previous) --previous->selections;
    dc->font = obj;
    ++obj->selections;
    // A DC starts with the system's font, made on first demand.
    return previous ? previous : StockFont();
}

// Only a live object that no DC holds is freed; the stock bitmap never qualifies.
BOOL DeleteObject(HGDIOBJ object) {
    if (!IsLiveGdiObject(object)) return FALSE;
    auto* obj = static_cast<GdiObject*>(object);
    if (obj->selections > 0) return FALSE;
    UnregisterGdiObject(obj);
    delete obj;
    return TRUE;
}

// Screen DCs, memory DCs without a bitmap and dead handles have no pixels.
PixelTarget* DcPixels(HDC dc) {
    if (!IsLiveDc(dc)) return nullptr;
    if (dc->kind == HDC__::Kind::OverPixels) return &dc->borrowed;
    if (dc->kind == HDC__::Kind::Memory && dc->bitmap) return &dc->bitmap->pixels;
    return nullptr;
}

HDC CreateDcOverPixels(const PixelTarget& target) {
    HDC dc = NewDc(HDC__::Kind::OverPixels);
    dc->borrowed = target;
    return dc;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    PixelTarget* t = DcPixels(dc);
    return t ? ReadPixel(*t, x, y) : CLR_INVALID;
}

// Returns the colour as stored after conversion to the target's format, read back with ReadPixel.
// Returns -1 when there is no target or the write fails.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    PixelTarget* t = DcPixels(dc);
    if (!t || !WritePixel(*t, x, y, color)) return static_cast<COLORREF>(-1);
    return ReadPixel(*t, x, y);
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    if (!IsLiveDc(dc)) return CLR_INVALID;
    COLORREF old = dc->textColor;
    dc->textColor = color;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    if (!IsLiveDc(dc)) return CLR_INVALID;
    COLORREF old = dc->backColor;
    dc->backColor = color;
    return old;
}

int SetBkMode(HDC dc, int mode) {
    // Any mode other than TRANSPARENT or OPAQUE is refused with 0 and leaves the DC unchanged.
    if (!IsLiveDc(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = dc->backMode;
    dc->backMode = mode;
    return old;
}

// Logical resolution is fixed at 96. BITSPIXEL reports the depth of the pixels a DC draws into, or
// the screen's depth for a screen DC or a memory DC with no bitmap.
int GetDeviceCaps(HDC dc, int index) {
    if (!IsLiveDc(dc)) return 0;
    GdiRegistry& r = registry();
    std::lock_guard guard(r.lock);
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return r.screenWidth;
    case VERTRES: return r.screenHeight;
    case BITSPIXEL: {
        PixelTarget* t = dc->kind == HDC__::Kind::Screen ? nullptr
                         : dc->kind == HDC__::Kind::OverPixels ? &dc->borrowed
                         : dc->bitmap ? &dc->bitmap->pixels : nullptr;
        return t ? t->layout.bitCount : r.screenLayout.bitCount;
    }
    // A palette size is reported only for an 8-bit screen.
    case SIZEPALETTE: return r.screenLayout.bitCount == 8 ? 256 : 0;
    default: return 0;
    }
}

UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries) {
    if (ShouldFail("GetSystemPaletteEntries") || !IsLiveDc(dc) || !entries) return 0;
    GdiRegistry& r = registry();
    std::lock_guard guard(r.lock);
    // Only a palette device has a system palette to read.
    if (r.screenLayout.bitCount != 8 || start >= 256) return 0;
    // The count is clamped to the entries left: start 250 with count 10 copies 6.
    UINT n = count < 256 - start ? count : 256 - start;
    std::memcpy(entries, r.palette + start, n * sizeof(PALETTEENTRY));
    return n;
}

void SetScreenFormat(int width, int height, const PixelLayout& layout) {
    GdiRegistry& r = registry();
    std::lock_guard guard(r.lock);
    r.screenWidth = width;
    r.screenHeight = height;
    r.screenLayout = layout;
}

void SetSystemPalette(const PALETTEENTRY* entries, UINT count) {
    GdiRegistry& r = registry();
    std::lock_guard guard(r.lock);
    // A null pointer restores the default palette.
    if (!entries) {
        FillDefaultPalette(r.palette);
        return;
    }
    // Fewer than 256 entries overwrite the start of the palette and keep the rest.
    std::memcpy(r.palette, entries, (count < 256 ? count : 256) * sizeof(PALETTEENTRY));
}

void GetSystemPalette(PALETTEENTRY entries[256]) {
    GdiRegistry& r = registry();
    std::lock_guard guard(r.lock);
    std::memcpy(entries, r.palette, sizeof r.palette);
}

// Returns 0 for a null header or one that ParseDibInfo refuses. The scan-line byte count is cLines
// rows of the header's stride, or biSizeImage for run-length data, and the bounded call then
// parses the header again.
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                      UINT cLines, const void* bits, const BITMAPINFO* info, UINT usage) {
    if (!info) return 0;
    std::size_t infoBytes = AnnouncedInfoBytes(info->bmiHeader);
    DibDescription dib;
    if (!ParseDibInfo(info, infoBytes, &dib)) return 0;
    std::size_t bitsBytes;
    if (dib.compression == BI_RLE4 || dib.compression == BI_RLE8) {
        // Without its stored size a run-length stream has no known end.
        if (dib.sizeImage == 0) return 0;
        bitsBytes = dib.sizeImage;
    } else {
        bitsBytes = DibBitsSize(dib, cLines);
    }
    return SetDIBitsToDeviceBounded(dc, xDest, yDest, w, h, xSrc, ySrc, startScan, cLines, bits, bitsBytes, info,
                                    infoBytes, usage);
}

// Both entry points end here: the header is parsed again within infoBytes and drawn into whatever
// pixels the DC has. It returns 0 for another usage, a DC without pixels or a refused header.
int SetDIBitsToDeviceBounded(HDC dc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                             UINT cLines, const void* bits, std::size_t bitsBytes, const BITMAPINFO* info,
                             std::size_t infoBytes, UINT usage) {
    if (ShouldFail("SetDIBitsToDevice") || usage != DIB_RGB_COLORS) return 0;
    PixelTarget* target = DcPixels(dc);
    DibDescription dib;
    if (!target || !ParseDibInfo(info, infoBytes, &dib)) return 0;
    return RenderDib(*target, xDest, yDest, w, h, xSrc, ySrc, startScan, cLines, bits, bitsBytes, dib);
}

}  // namespace platform
