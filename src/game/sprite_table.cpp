/*
 * Fills the fixed table of 318 sprite rectangles that callers index by number, and maps a
 * rectangle's image selector to a plane. Each entry stores a selector (1, 2, 4 or 8), not a plane
 * index, so a drawer passes Image through ImageOfSelector first.
 */
#include "game/sprite_table.h"

namespace tobikumoGameSDK3rd {
namespace {

constexpr std::int16_t kTips = 1;
constexpr std::int16_t kText = 2;
constexpr std::int16_t kFont = 4;
constexpr std::int16_t kTitle = 8;

// Narrows each value to 16 bits; every value the table passes, at most 512, fits.
void Set(SpriteEntry& e, std::int16_t image, int x, int y, int w, int h) {
    e = SpriteEntry{image, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(w),
                    static_cast<std::int16_t>(h)};
}

}  // namespace

int ImageOfSelector(int selector) {
    switch (selector) {
    case 2: return kImageText;
    case 4: return kImageFont;
    case 8: return kImageTitle;
    // Selector 1 and any unknown selector both give the tips image.
    default: return kImageTips;
    }
}

void BuildSpriteTable(SpriteEntry (&t)[kSpriteCount]) {
    for (int i = 0; i < 7; ++i) {
        Set(t[i], kTips, 32 * i, 0, 32, 32);         // preview-row blocks
        // These repeat the preview-row rectangles; with kSpriteBlock at 6, block number 1 is entry
        // 7, the same picture as entry 0.
        Set(t[7 + i], kTips, 32 * i, 0, 32, 32);     // blocks
        Set(t[14 + i], kTips, 32 * i, 32, 32, 32);   // landing markers
        Set(t[70 + i], kTips, 224 + 32 * i, 256, 32, 32);  // lit blocks of the erase blink
        Set(t[77 + i], kTips, 32 * i, 160, 32, 32);  // burst frames
        Set(t[86 + i], kTips, 32 * i, 96, 32, 32);   // suck-arrow frames
        Set(t[117 + i], kTips, 24 * i, 192, 24, 40); // key highlight frames
    }
    // Vanishing animation: number j + 1, frame k.
    for (int j = 0; j < 7; ++j)
        for (int k = 0; k < 7; ++k) Set(t[21 + 7 * j + k], kTips, 224 + 32 * j, 32 * k, 32, 32);
    Set(t[84], kTips, 0, 128, 32, 32);
    Set(t[85], kTips, 32, 128, 32, 32);
    Set(t[93], kTips, 448, 0, 32, 128);
    Set(t[94], kText, 256, 0, 160, 64);
    Set(t[95], kText, 0, 0, 224, 320);
    Set(t[96], kText, 256, 64, 128, 128);
    for (int i = 0; i < 4; ++i) {
        Set(t[97 + i], kText, 0, 320 + 32 * i, 160, 32);
        Set(t[113 + i], kText, 256, 192 + 32 * i, 224, 32);
        Set(t[124 + i], kTips, 24 * i, 232, 24, 40);
    }
    // Ten digit cells of 16 x 32; with kSpriteDigitFont at 85, code 48 lands on entry 101.
    for (int i = 0; i < 10; ++i) Set(t[101 + i], kText, 16 * i, 448, 16, 32);
    Set(t[111], kTitle, 0, 0, 512, 176);
    Set(t[112], kText, 256, 320, 224, 32);
    // Codes 32 to 126, 95 of each size. Small cells are 16 x 24 in rows of 32, so code 65 gives i
    // = 33, x 16, y 24. Large cells are 20 x 40 in rows of 24, starting at y 72.
    for (int i = 0; i < 95; ++i) {
        Set(t[128 + i], kFont, 16 * (i % 32), 24 * (i / 32), 16, 24);
        Set(t[223 + i], kFont, 20 * (i % 24), 72 + 40 * (i / 24), 20, 40);
    }
}

}  // namespace tobikumoGameSDK3rd
