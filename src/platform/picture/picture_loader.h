#pragma once

#include <cstddef>

#include "platform/win_types.h"

// The OLE picture loader: a stream over an image file's bytes, and a picture
// object that knows its size in HIMETRIC units (hundredths of a millimetre)
// and draws itself into a DC. JPEG, GIF and BMP files are decoded.
namespace platform {

class IStream {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual std::size_t Size() const = 0;
    virtual const BYTE* Data() const = 0;

protected:
    virtual ~IStream() = default;
};

class IPicture {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT get_Width(LONG* width) = 0;
    virtual HRESULT get_Height(LONG* height) = 0;
    // Draws the source rectangle, in HIMETRIC with y counted upwards from the
    // picture's bottom edge, stretched over (x, y, cx, cy) of the DC. Fully
    // transparent pixels leave the DC's pixels as they are.
    virtual HRESULT Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, LONG xSrc, LONG ySrc, LONG cxSrc,
                           LONG cySrc, const RECT* bounds) = 0;

protected:
    virtual ~IPicture() = default;
};

// A stream over a copy of `size` bytes, so the caller's block may go away.
HRESULT CreateStreamOnMemory(const void* data, std::size_t size, IStream** stream);
// Decodes the first `size` bytes of the stream.
HRESULT OleLoadPicture(IStream* stream, LONG size, BOOL runMode, IPicture** picture);

inline constexpr HRESULT CTL_E_INVALIDPICTURE = static_cast<HRESULT>(0x800A01E1u);

}  // namespace platform
