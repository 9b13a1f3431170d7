/*
 * Loads every packed game image the asset tool wrote, the way the game does, and checks the
 * results pixel by pixel. SetUp copies each .tp0 from the run directory into the headless file
 * system and unpacks it with ReadPackedFile into files_. It then loads a plane from those bytes
 * through a memory file name. The tests read pixels from the planes' surfaces. They use the sprite
 * table to check BMP headers, sprite bounds, colour-key use, glyph margins and block colours.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "asset_files.h"
#include "draw/draw_test_support.h"
#include "draw/fast_draw.h"
#include "draw/fast_plane.h"
#include "draw/plane_factory.h"
#include "file/file_path.h"
#include "game/packed_file.h"
#include "game/sprite_table.h"
#include "platform/file/headless/file_memory_system.h"

namespace tobikumoGameSDK3rd {
namespace {

using assets_test::Le16;
using assets_test::Le32;
using draw_test::PixelOf;

// The colour key: pixels of exactly this colour are what the tests count as see-through.
constexpr platform::DWORD kKey = 0x00FF00;

// What a 16-bit display's colour key also swallows.
bool NearKey(platform::DWORD c) {
    const platform::DWORD r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    // For example 0x04FC03 counts, since a display that drops the low bits of each channel cannot
    // tell it from the key.
    return r < 8 && b < 8 && g >= 252;
}

struct ImageFile {
    const char* name;
    int width, height;
    // Backgrounds must contain no key pixel, and every other image must contain some.
    bool background;
};
// ImageOfSprite uses the array position, so entries cannot be reordered freely.
const ImageFile kImages[] = {
    {"tsk_back", 512, 352, true},  {"tsk_font", 512, 256, false}, {"tsk_name", 512, 352, true},
    {"tsk_scbk", 512, 352, true},  {"tsk_text", 512, 480, false}, {"tsk_tips", 512, 288, false},
    {"tsk_titl", 512, 176, false},
};

// The image file each sprite selector names, in the game's load order.
const char* ImageOfSprite(const SpriteEntry& e) { return kImages[ImageOfSelector(e.Image)].name; }

std::vector<SpriteEntry> SpriteTable() {
    // BuildSpriteTable fills a fixed array of kSpriteCount entries, copied into a vector indexed
    // by sprite number.
    SpriteEntry table[kSpriteCount];
    BuildSpriteTable(table);
    return std::vector<SpriteEntry>(std::begin(table), std::end(table));
}

// The images as the game gets them: each packed file unpacked, named in
// memory and loaded into a plane of a 512 x 352 windowed screen on a 32-bit
// desktop.
class GameImagesTest : public draw_test::HeadlessDrawTest {
protected:
    void SetUp() override {
        HeadlessDrawTest::SetUp();
        app_ = std::make_unique<draw_test::WindowApp>(platform::POINT{100, 100}, 512, 352);
        owner_ = std::make_unique<CFastDrawOwner>();
        (*owner_)->SetDisplay(false, 0, 0, 0);
        for (const ImageFile& f : kImages) {
            const std::string name = std::string(f.name) + ".tp0";
            auto packed = assets_test::ReadDiskFile(assets_test::RunDir() + "/image/" + name);
            ASSERT_TRUE(packed) << name << " was not made";
            // Copied under /game/image, after which ReadPackedFile is given the game's relative
            // path.
            platform::headless::PutFile("/game/image/" + name, *packed);
            std::vector<std::uint8_t>& bytes = files_[f.name];
            ASSERT_EQ(ReadPackedFile(("image\\" + name).c_str(), bytes), kPackedReadOk) << name;
            auto plane = std::make_unique<CFastPlane>();
            // The memory file name points into files_, which therefore must outlive the plane.
            ASSERT_EQ(plane->Load(MakeMemoryFileName(bytes.data(), static_cast<platform::DWORD>(bytes.size()))), 0)
                << name;
            planes_[f.name] = std::move(plane);
        }
    }
    void TearDown() override {
        // Released in reverse order of setup: the planes before the draw owner, and the owner
        // before the window.
        planes_.clear();
        owner_.reset();
        app_.reset();
        HeadlessDrawTest::TearDown();
    }
    CSurfaceInfo* Surface(const std::string& image) { return planes_.at(image)->GetSurfaceInfo(); }

    std::unique_ptr<draw_test::WindowApp> app_;
    std::unique_ptr<CFastDrawOwner> owner_;
    std::map<std::string, std::unique_ptr<CFastPlane>> planes_;
    std::map<std::string, std::vector<std::uint8_t>> files_;  // unpacked; the planes reload from them
};

TEST_F(GameImagesTest, EveryImageUnpacksToAnUncompressedBottomUpTwentyFourBitBmpOfItsSize) {
    for (const ImageFile& f : kImages) {
        SCOPED_TRACE(f.name);
        const std::vector<std::uint8_t>& b = files_.at(f.name);
        // 54 bytes are the 14-byte file header plus the 40-byte info header.
        ASSERT_GE(b.size(), 54u);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(Le32(b, 14), 40u) << "info header size";
        EXPECT_EQ(static_cast<std::int32_t>(Le32(b, 18)), f.width);
        EXPECT_EQ(static_cast<std::int32_t>(Le32(b, 22)), f.height) << "positive: bottom-up";
        EXPECT_EQ(Le16(b, 28), 24u);
        EXPECT_EQ(Le32(b, 30), 0u) << "BI_RGB";
        // Each row of 512 x 3 = 1536 bytes is already a multiple of 4, so rows carry no padding;
        // tsk_back must be 54 + 1536 x 352 = 540726 bytes.
        EXPECT_EQ(b.size(), 54u + static_cast<size_t>(f.width) * 3 * f.height);

        std::int32_t w = 0, h = 0;
        planes_.at(f.name)->GetSize(&w, &h);
        EXPECT_EQ(w, f.width);
        EXPECT_EQ(h, f.height);
    }
}

TEST_F(GameImagesTest, EverySpriteLiesInsideItsImageAndShowsSomething) {
    const std::vector<SpriteEntry> table = SpriteTable();
    for (int number = 0; number < kSpriteCount; ++number) {
        SCOPED_TRACE("sprite " + std::to_string(number));
        const SpriteEntry& s = table[static_cast<size_t>(number)];
        CSurfaceInfo* surface = Surface(ImageOfSprite(s));
        ASSERT_GE(s.X, 0);
        ASSERT_GE(s.Y, 0);
        ASSERT_LE(s.X + s.W, surface->GetWidth());
        ASSERT_LE(s.Y + s.H, surface->GetHeight());
        int shown = 0;
        for (int y = s.Y; y < s.Y + s.H; ++y)
            for (int x = s.X; x < s.X + s.W; ++x) shown += PixelOf(surface, x, y) != kKey;
        // The entries at kSpriteSmallFont and kSpriteLargeFont are the space glyphs and must be
        // fully transparent.
        const bool space = number == kSpriteSmallFont || number == kSpriteLargeFont;
        if (space) {
            EXPECT_EQ(shown, 0) << "a space draws nothing";
        } else {
            EXPECT_GT(shown, 0) << "all key green";
        }
    }
}

TEST_F(GameImagesTest, BackgroundsAreOpaqueAndNoSpritePixelIsTakenForTheKeyOnASixteenBitDisplay) {
    for (const ImageFile& f : kImages) {
        SCOPED_TRACE(f.name);
        CSurfaceInfo* surface = Surface(f.name);
        int nearKey = 0, key = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                // The top byte is masked off so only the colour is compared.
                const platform::DWORD c = PixelOf(surface, x, y) & 0xFFFFFF;
                key += c == kKey;
                // A pixel exactly on the key is not counted as near it.
                nearKey += c != kKey && NearKey(c);
            }
        EXPECT_EQ(nearKey, 0) << "pixels near the key but not on it";
        if (f.background) {
            EXPECT_EQ(key, 0);
        } else {
            EXPECT_GT(key, 0);
        }
    }
}

TEST_F(GameImagesTest, PicturesDrawnOverThePlayFieldLetItShowThrough) {
    // Sprite number, and the least share of key green in percent.
    const struct {
        int sprite;
        int keyPercent;
    } cases[] = {
        {86, 60},  {92, 60},                       // suck arrows
        {95, 50},                                  // READY strip
        {111, 50},                                 // title logo
        {112, 50}, {113, 50}, {116, 50},           // title prompt, start-level labels
        {117, 60}, {123, 60}, {124, 60}, {127, 60} // keyboard highlight and pointer
    };
    const std::vector<SpriteEntry> table = SpriteTable();
    for (const auto& c : cases) {
        const SpriteEntry& s = table[static_cast<size_t>(c.sprite)];
        CSurfaceInfo* surface = Surface(ImageOfSprite(s));
        int key = 0;
        for (int y = s.Y; y < s.Y + s.H; ++y)
            for (int x = s.X; x < s.X + s.W; ++x) key += PixelOf(surface, x, y) == kKey;
        // Compared as key x 100 >= percent x W x H so no division rounds; a 32 x 32 sprite at 60
        // percent needs at least 615 key pixels.
        EXPECT_GE(key * 100, c.keyPercent * s.W * s.H) << "sprite " << c.sprite;
    }
}

TEST_F(GameImagesTest, GlyphsStayClearOfTheirCellEdges) {
    // Ink on a glyph cell's outer ring means the letter was cut off, or that
    // it runs into the next glyph when a line of text is drawn.
    const std::vector<SpriteEntry> table = SpriteTable();
    std::vector<int> glyphs;
    for (int n = 101; n <= 110; ++n) glyphs.push_back(n);                   // digit font
    for (int n = kSpriteSmallFont; n < kSpriteCount; ++n) glyphs.push_back(n);  // small and large fonts
    for (int n : glyphs) {
        const SpriteEntry& s = table[static_cast<size_t>(n)];
        CSurfaceInfo* surface = Surface(ImageOfSprite(s));
        int inkOnEdge = 0;
        for (int y = s.Y; y < s.Y + s.H; ++y)
            for (int x = s.X; x < s.X + s.W; ++x) {
                // The edge is the one-pixel outer ring of the sprite's rectangle.
                const bool edge = x == s.X || y == s.Y || x == s.X + s.W - 1 || y == s.Y + s.H - 1;
                inkOnEdge += edge && PixelOf(surface, x, y) != kKey;
            }
        EXPECT_EQ(inkOnEdge, 0) << "sprite " << n;
    }
}

TEST_F(GameImagesTest, BlocksDifferInColourAndFillTheirCell) {
    // The seven numbers must be told apart at a glance: each block's centre
    // row differs from every other block's, and its middle is opaque.
    CSurfaceInfo* tips = Surface("tsk_tips");
    std::vector<platform::DWORD> edge;
    for (int i = 0; i < 7; ++i) {
        // The blocks sit side by side in 32-pixel cells along the top of tsk_tips, and each is
        // sampled at x = 5 on row 16.
        edge.push_back(PixelOf(tips, 32 * i + 5, 16) & 0xFFFFFF);
        // The inner 28 x 28 square, two pixels in from each side, must hold no key pixel.
        for (int y = 2; y < 30; ++y)
            for (int x = 2; x < 30; ++x) ASSERT_NE(PixelOf(tips, 32 * i + x, y), kKey) << "block " << i + 1;
    }
    for (int i = 0; i < 7; ++i)
        for (int j = i + 1; j < 7; ++j) EXPECT_NE(edge[i], edge[j]) << "blocks " << i + 1 << " and " << j + 1;
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
