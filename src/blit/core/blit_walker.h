#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "blit/core/clip_blt.h"
#include "surface/blit_records.h"
#include "surface/surface_info.h"

// The one walker every blit loop runs on. An operation is a small function
// object:
//
//   static constexpr int SrcSize, DstSize;           // bytes per pixel
//   void operator()(const BYTE* s, BYTE* d) const;   // one destination pixel
//
// and may add either of two row forms for the same-size path, which must
// leave exactly the bytes the one-pixel form leaves:
//
//   void Row(const BYTE* s, BYTE* d, int width) const;  // a whole row at once
//   void Pair(const BYTE* s, BYTE* d) const;  // two 16-bit pixels as one 32-bit word
//
// or, where the per-row call would cost as much as a short row's work, a
// whole same-size rectangle (rows `pitch` bytes apart, top to bottom):
//
//   void Rect(const BYTE* s, std::ptrdiff_t srcPitch, BYTE* d, std::ptrdiff_t dstPitch,
//             int width, int height) const;
//
// A Pair operation is walked in the paired split: a lone pixel first when the
// destination column is odd, then aligned 32-bit words, then a lone last
// pixel. The stretch path always goes one pixel at a time; an operation
// that declares
//
//   static constexpr bool FromSourceOnly = true;  // writes every byte of d from s alone
//
// has a stretched row that repeats the source row above it copied instead.
namespace tobikumoGameSDK3rd {

using platform::BYTE;

namespace walker_detail {

template <class Op>
concept HasRow = requires(const Op& op, const BYTE* s, BYTE* d) { op.Row(s, d, 1); };
template <class Op>
concept HasPair = requires(const Op& op, const BYTE* s, BYTE* d) { op.Pair(s, d); };
template <class Op>
concept HasRect = requires(const Op& op, const BYTE* s, BYTE* d) { op.Rect(s, 1, d, 1, 1, 1); };
template <class Op>
concept FromSourceOnly = requires { requires Op::FromSourceOnly; };

}  // namespace walker_detail

// One axis of a stretch's integer error walk: the source position (pixels
// or rows from the clipped source edge) that each destination step shows.
class StretchStep {
public:
    StretchStep(std::int32_t error, std::int32_t remainder, std::int32_t extent, std::int32_t step)
        : error_(error), remainder_(remainder), extent_(extent), step_(step) {}
    // The next destination step's source position; the walk then moves on.
    std::int32_t Next() {
        error_ += remainder_;
        if (error_ >= 0) {
            ++position_;
            error_ -= extent_;
        }
        const std::int32_t at = position_;
        position_ += step_;
        return at;
    }

private:
    std::int32_t error_, remainder_, extent_, step_;
    std::int32_t position_ = 0;  // within the source, so within an int32
};

// The source offset (bytes from the clipped source rectangle's left edge)
// of every destination column of a stretch.
class StretchColumns {
public:
    StretchColumns(const BltClipResult& clip, int width, int pixelBytes) {
        if (width > kInline) heap_.resize(static_cast<std::size_t>(width));
        offsets_ = width > kInline ? heap_.data() : inline_;
        StretchStep columns(clip.XError, clip.XRemainder, clip.XExtent, clip.XStep);
        // Within the source row, so within its pitch, an int32.
        for (int x = 0; x < width; ++x) offsets_[x] = columns.Next() * pixelBytes;
    }
    StretchColumns(const StretchColumns&) = delete;
    StretchColumns& operator=(const StretchColumns&) = delete;
    const std::int32_t* Offsets() const { return offsets_; }

private:
    static constexpr int kInline = 1024;
    std::int32_t inline_[kInline];
    std::vector<std::int32_t> heap_;
    std::int32_t* offsets_;
};

// One same-size row of `width` pixels whose first destination pixel lies in
// column `dstLeft`.
template <class Op>
inline void WalkRow(const BYTE* s, BYTE* d, int width, int dstLeft, const Op& op) {
    if constexpr (walker_detail::HasRow<Op>) {
        op.Row(s, d, width);
    } else if constexpr (walker_detail::HasPair<Op>) {
        static_assert(Op::SrcSize == 2 && Op::DstSize == 2, "pairs are of 16-bit pixels");
        if (dstLeft & 1) {
            op(s, d);
            s += 2;
            d += 2;
            --width;
        }
        for (int n = width >> 1; n > 0; --n) {
            op.Pair(s, d);
            s += 4;
            d += 4;
        }
        if (width & 1) op(s, d);
    } else {
#pragma GCC unroll 8
        for (int i = 0; i < width; ++i) {
            op(s, d);
            s += Op::SrcSize;
            d += Op::DstSize;
        }
    }
}

// Clips the placement, then walks every visible destination pixel once,
// rows top to bottom and pixels left to right, handing the operation the
// source pixel that the clip and stretch terms select. 1 when nothing is
// visible (no pixel touched), else 0.
template <class Op>
std::int32_t WalkBlt(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltPlacement* placement, const Op& op) {
    BltClipResult clip;
    if (ClipBlt(dst, src, placement, clip) != 0) return 1;

    const std::ptrdiff_t srcPitch = src.GetPitch();
    const std::ptrdiff_t dstPitch = dst.GetPitch();
    const BYTE* srcRow = src.GetPixels() + clip.SrcRect.top * srcPitch +
                         static_cast<std::ptrdiff_t>(clip.SrcRect.left) * Op::SrcSize;
    BYTE* dstRow = dst.GetPixels() + clip.DstRect.top * dstPitch +
                   static_cast<std::ptrdiff_t>(clip.DstRect.left) * Op::DstSize;
    const int width = clip.DstRect.right - clip.DstRect.left;
    const int height = clip.DstRect.bottom - clip.DstRect.top;

    if (clip.SameSize) {
        if constexpr (walker_detail::HasRect<Op>) {
            op.Rect(srcRow, srcPitch, dstRow, dstPitch, width, height);
            return 0;
        }
        for (int y = 0; y < height; ++y) {
            WalkRow(srcRow, dstRow, width, clip.DstRect.left, op);
            srcRow += srcPitch;
            dstRow += dstPitch;
        }
        return 0;
    }

    // Integer error walks; source positions are kept as offsets so that no
    // pointer is ever formed past the source rectangle. The columns' walk is
    // the same on every row, so it runs once, into a table of source offsets.
    StretchColumns columns(clip, width, Op::SrcSize);
    const std::int32_t* offsets = columns.Offsets();
    const BYTE* previous = nullptr;
    StretchStep rows(clip.YError, clip.YRemainder, clip.YExtent, clip.YStep);
    for (int y = 0; y < height; ++y, dstRow += dstPitch) {
        const BYTE* s = srcRow + rows.Next() * srcPitch;
        BYTE* d = dstRow;
        if constexpr (walker_detail::FromSourceOnly<Op>) {
            // A row that shows the same source row as the one above comes
            // out the same: copied rather than walked again.
            if (s == previous) {
                std::memcpy(d, d - dstPitch, static_cast<std::size_t>(width) * Op::DstSize);
                continue;
            }
            previous = s;
        }
#pragma GCC unroll 4
        for (int x = 0; x < width; ++x) {
            op(s + offsets[x], d);
            d += Op::DstSize;
        }
    }
    return 0;
}

// Walks every pixel of an already clamped, non-empty rectangle of one
// surface with an in-place operation (SrcSize == DstSize; s and d are the
// same pixel); a Rect form takes the whole rectangle.
template <class Op>
void WalkRect(CSurfaceInfo& surface, const RECT& rect, const Op& op) {
    static_assert(Op::SrcSize == Op::DstSize, "in-place operations keep the pixel size");
    const std::ptrdiff_t pitch = surface.GetPitch();
    BYTE* row = surface.GetPixels() + rect.top * pitch + static_cast<std::ptrdiff_t>(rect.left) * Op::DstSize;
    if constexpr (walker_detail::HasRect<Op>) {
        op.Rect(row, pitch, row, pitch, rect.right - rect.left, rect.bottom - rect.top);
        return;
    }
    for (int y = rect.top; y < rect.bottom; ++y) {
        WalkRow(row, row, rect.right - rect.left, rect.left, op);
        row += pitch;
    }
}

}  // namespace tobikumoGameSDK3rd
