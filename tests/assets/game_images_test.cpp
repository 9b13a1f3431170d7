#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "asset_files.h"
#include "draw/draw_test_support.h"
#include "draw/fast_draw.h"
#include "draw/fast_plane.h"
#include "draw/plane_factory.h"
#include "platform/file/headless/file_memory_system.h"

namespace tobikumoGameSDK3rd {
namespace {

using assets_test::Le16;
using assets_test::Le32;
using draw_test::PixelOf;

constexpr platform::DWORD kKey = 0x00FF00;

// What a 16-bit display's colour key also swallows.
bool NearKey(platform::DWORD c) {
    const platform::DWORD r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return r < 8 && b < 8 && g >= 252;
}

struct ImageFile {
    const char* name;
    int width, height;
    bool background;
};
const ImageFile kImages[] = {
    {"tsk_back", 512, 352, true},  {"tsk_font", 512, 256, false}, {"tsk_name", 512, 352, true},
    {"tsk_scbk", 512, 352, true},  {"tsk_text", 512, 480, false}, {"tsk_tips", 512, 288, false},
    {"tsk_titl", 512, 176, false},
};

struct Sprite {
    int number;
    const char* image;
    int x, y, w, h;
};

// The game's sprite table, group by group.
std::vector<Sprite> SpriteTable() {
    std::vector<Sprite> t;
    auto add = [&](const char* image, int x, int y, int w, int h) {
        t.push_back({static_cast<int>(t.size()), image, x, y, w, h});
    };
    for (int i = 0; i < 7; ++i) add("tsk_tips", 32 * i, 0, 32, 32);
    for (int i = 0; i < 7; ++i) add("tsk_tips", 32 * i, 0, 32, 32);
    for (int i = 0; i < 7; ++i) add("tsk_tips", 32 * i, 32, 32, 32);
    for (int j = 0; j < 7; ++j)
        for (int k = 0; k < 7; ++k) add("tsk_tips", 224 + 32 * j, 32 * k, 32, 32);
    for (int i = 0; i < 7; ++i) add("tsk_tips", 224 + 32 * i, 256, 32, 32);
    for (int i = 0; i < 7; ++i) add("tsk_tips", 32 * i, 160, 32, 32);
    add("tsk_tips", 0, 128, 32, 32);
    add("tsk_tips", 32, 128, 32, 32);
    for (int i = 0; i < 7; ++i) add("tsk_tips", 32 * i, 96, 32, 32);
    add("tsk_tips", 448, 0, 32, 128);
    add("tsk_text", 256, 0, 160, 64);
    add("tsk_text", 0, 0, 224, 320);
    add("tsk_text", 256, 64, 128, 128);
    for (int i = 0; i < 4; ++i) add("tsk_text", 0, 320 + 32 * i, 160, 32);
    for (int i = 0; i < 10; ++i) add("tsk_text", 16 * i, 448, 16, 32);
    add("tsk_titl", 0, 0, 512, 176);
    add("tsk_text", 256, 320, 224, 32);
    for (int i = 0; i < 4; ++i) add("tsk_text", 256, 192 + 32 * i, 224, 32);
    for (int i = 0; i < 7; ++i) add("tsk_tips", 24 * i, 192, 24, 40);
    for (int i = 0; i < 4; ++i) add("tsk_tips", 24 * i, 232, 24, 40);
    for (int i = 0; i < 95; ++i) add("tsk_font", 16 * (i % 32), 24 * (i / 32), 16, 24);
    for (int i = 0; i < 95; ++i) add("tsk_font", 20 * (i % 24), 72 + 40 * (i / 24), 20, 40);
    return t;
}

// The images as the game gets them: each file loaded into a plane of a
// 512 x 352 windowed screen on a 32-bit desktop.
class GameImagesTest : public draw_test::HeadlessDrawTest {
protected:
    void SetUp() override {
        HeadlessDrawTest::SetUp();
        app_ = std::make_unique<draw_test::WindowApp>(platform::POINT{100, 100}, 512, 352);
        owner_ = std::make_unique<CFastDrawOwner>();
        (*owner_)->SetDisplay(false, 0, 0, 0);
        for (const ImageFile& f : kImages) {
            const std::string name = std::string(f.name) + ".bmp";
            auto bytes = assets_test::ReadDiskFile(assets_test::RunDir() + "/image/" + name);
            ASSERT_TRUE(bytes) << name << " was not made";
            files_[f.name] = *bytes;
            platform::headless::PutFile("/game/image/" + name, *bytes);
            auto plane = std::make_unique<CFastPlane>();
            ASSERT_EQ(plane->Load("image\\" + name), 0) << name;
            planes_[f.name] = std::move(plane);
        }
    }
    void TearDown() override {
        planes_.clear();
        owner_.reset();
        app_.reset();
        HeadlessDrawTest::TearDown();
    }
    CSurfaceInfo* Surface(const std::string& image) { return planes_.at(image)->GetSurfaceInfo(); }

    std::unique_ptr<draw_test::WindowApp> app_;
    std::unique_ptr<CFastDrawOwner> owner_;
    std::map<std::string, std::unique_ptr<CFastPlane>> planes_;
    std::map<std::string, std::vector<std::uint8_t>> files_;
};

TEST_F(GameImagesTest, EveryImageIsAnUncompressedBottomUpTwentyFourBitBmpOfItsSize) {
    for (const ImageFile& f : kImages) {
        SCOPED_TRACE(f.name);
        const std::vector<std::uint8_t>& b = files_.at(f.name);
        ASSERT_GE(b.size(), 54u);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(Le32(b, 14), 40u) << "info header size";
        EXPECT_EQ(static_cast<std::int32_t>(Le32(b, 18)), f.width);
        EXPECT_EQ(static_cast<std::int32_t>(Le32(b, 22)), f.height) << "positive: bottom-up";
        EXPECT_EQ(Le16(b, 28), 24u);
        EXPECT_EQ(Le32(b, 30), 0u) << "BI_RGB";
        EXPECT_EQ(b.size(), 54u + static_cast<size_t>(f.width) * 3 * f.height);

        std::int32_t w = 0, h = 0;
        planes_.at(f.name)->GetSize(&w, &h);
        EXPECT_EQ(w, f.width);
        EXPECT_EQ(h, f.height);
    }
}

TEST_F(GameImagesTest, EverySpriteLiesInsideItsImageAndShowsSomething) {
    for (const Sprite& s : SpriteTable()) {
        SCOPED_TRACE("sprite " + std::to_string(s.number));
        CSurfaceInfo* surface = Surface(s.image);
        ASSERT_LE(s.x + s.w, surface->GetWidth());
        ASSERT_LE(s.y + s.h, surface->GetHeight());
        int shown = 0;
        for (int y = s.y; y < s.y + s.h; ++y)
            for (int x = s.x; x < s.x + s.w; ++x) shown += PixelOf(surface, x, y) != kKey;
        const bool space = s.number == 128 || s.number == 223;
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
                const platform::DWORD c = PixelOf(surface, x, y) & 0xFFFFFF;
                key += c == kKey;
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
    const std::vector<Sprite> table = SpriteTable();
    for (const auto& c : cases) {
        const Sprite& s = table[static_cast<size_t>(c.sprite)];
        CSurfaceInfo* surface = Surface(s.image);
        int key = 0;
        for (int y = s.y; y < s.y + s.h; ++y)
            for (int x = s.x; x < s.x + s.w; ++x) key += PixelOf(surface, x, y) == kKey;
        EXPECT_GE(key * 100, c.keyPercent * s.w * s.h) << "sprite " << c.sprite;
    }
}

TEST_F(GameImagesTest, BlocksDifferInColourAndFillTheirCell) {
    // The seven numbers must be told apart at a glance: each block's centre
    // row differs from every other block's, and its middle is opaque.
    CSurfaceInfo* tips = Surface("tsk_tips");
    std::vector<platform::DWORD> edge;
    for (int i = 0; i < 7; ++i) {
        edge.push_back(PixelOf(tips, 32 * i + 5, 16) & 0xFFFFFF);
        for (int y = 2; y < 30; ++y)
            for (int x = 2; x < 30; ++x) ASSERT_NE(PixelOf(tips, 32 * i + x, y), kKey) << "block " << i + 1;
    }
    for (int i = 0; i < 7; ++i)
        for (int j = i + 1; j < 7; ++j) EXPECT_NE(edge[i], edge[j]) << "blocks " << i + 1 << " and " << j + 1;
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
