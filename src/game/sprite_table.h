#pragma once

#include <cstdint>

namespace tobikumoGameSDK3rd {

// One sprite: the rectangle of a picture inside one of the game's images.
// The selector picks the image: 1 tsk_tips, 2 tsk_text, 4 tsk_font,
// 8 tsk_titl (any other value reads as tsk_tips).
struct SpriteEntry {
    std::int16_t Image = 0;
    std::int16_t X = 0;
    std::int16_t Y = 0;
    std::int16_t W = 0;
    std::int16_t H = 0;
};

inline constexpr int kSpriteCount = 318;

// Indices of the game's image planes, in the order they are loaded.
enum GameImage : int {
    kImageBack = 0,
    kImageFont = 1,
    kImageName = 2,
    kImageScoreBack = 3,
    kImageText = 4,
    kImageTips = 5,
    kImageTitle = 6,
    kGameImageCount = 7,
};

// First sprites of the groups that callers compute numbers from.
inline constexpr int kSpritePreviewBlock = 0;  // + number - 1
inline constexpr int kSpriteBlock = 6;         // + number
inline constexpr int kSpriteDigitFont = 85;    // + code - 32 (the digits are 101 to 110)
inline constexpr int kSpriteSmallFont = 128;   // + code - 32
inline constexpr int kSpriteLargeFont = 223;   // + code - 32

// Fills the 318 entries.
void BuildSpriteTable(SpriteEntry (&table)[kSpriteCount]);

// The image plane a selector names.
int ImageOfSelector(int selector);

}  // namespace tobikumoGameSDK3rd
