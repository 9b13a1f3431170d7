#include "game/sprite_drawing.h"

#include <cstring>
#include <random>
#include <string>

#include "foundation/random_generator.h"
#include "game/game_part.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/headless/virtual_clock.h"
#include "game_test_support.h"

namespace tobikumoGameSDK3rd {
namespace {

using game_test::CanvasTest;
using game_test::CodedPixel;
using game_test::PixelAt;

// Key-green pixels scattered through the sprite images, so keyed copies
// leave background showing through.
class KeyedCanvasTest : public CanvasTest {
protected:
    void ScatterKeyGreen(std::mt19937& random) {
        for (int image : {kImageTips, kImageText, kImageFont, kImageTitle}) {
            CSurfaceInfo* s = images_[image]->GetSurfaceInfo();
            for (int i = 0; i < 4000; ++i)
                PixelAt(*images_[image], random() % s->GetWidth(), random() % s->GetHeight()) = 0x00FF00;
        }
    }
};

TEST(GamePartTest, InactivePartDrawsNothingAndPartsWithoutOverridesDoNothing) {
    struct Counting : CGamePart {
        int draws = 0;
        int Draw() override { return ++draws, 7; }
    } counting;
    EXPECT_FALSE(counting.Active);
    EXPECT_EQ(counting.DrawIfActive(), 1);
    EXPECT_EQ(counting.draws, 0);
    counting.Active = true;
    EXPECT_EQ(counting.DrawIfActive(), 7);
    EXPECT_EQ(counting.draws, 1);

    struct Plain : CGamePart {
    } plain;
    plain.Active = true;
    EXPECT_EQ(plain.Reset(), 1);
    EXPECT_EQ(plain.DrawIfActive(), 1);
}

TEST(FormatNumberTest, RightAlignsBehindSpaces) {
    struct Case {
        std::uint32_t value;
        int len;
        const char* expected;
    } const cases[] = {
        {0, 6, "     0"},        {123, 6, "   123"},     {12345678, 8, "12345678"},
        {999999, 6, "999999"},   {7, 1, "7"},           {1234567, 6, "234567"},  // too long: last digits
        {4294967295u, 10, "4294967295"},
    };
    for (const Case& c : cases) {
        char out[16];
        std::memset(out, 'x', sizeof out);
        FormatNumber(out, c.value, c.len);
        EXPECT_STREQ(out, c.expected) << c.value;
    }
    char out[2] = {'x', 'x'};
    FormatNumber(out, 5, 0);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(out[1], 'x');
}

TEST_F(CanvasTest, MarkDirtyCellsCoversTheOverlappedCellsOnly) {
    struct Case {
        int x1, y1, x2, y2;
        std::vector<std::pair<int, int>> cells;
    } const cases[] = {
        {-20, -20, 12, 12, {{0, 0}}},
        {500, 340, 540, 380, {{15, 10}}},
        {12, 12, -20, -20, {{0, 0}}},                            // corners in any order
        {32, 0, 64, 32, {{1, 0}}},                               // right and bottom edges excluded
        {31, 31, 33, 33, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {32, -32, 64, 0, {}},                                    // the preview row at offset 0
        {600, 10, 700, 20, {}},
        {40, 40, 40, 90, {}},                                    // empty
    };
    for (const Case& c : cases) {
        std::memset(canvas_.DirtyGrid, 0, sizeof canvas_.DirtyGrid);
        MarkDirtyCells(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(DirtyCount(), static_cast<int>(c.cells.size())) << c.x1 << "," << c.y1;
        for (auto [cx, ry] : c.cells) EXPECT_TRUE(Dirty(cx, ry)) << cx << "," << ry;
    }
}

TEST_F(CanvasTest, DrawSpriteCopiesItsRectangleWithTheGreenKeyAndMarksCells) {
    // Sprite 9 (block 3) is tsk_tips (64, 0, 32 x 32); one of its pixels is key green.
    PixelAt(*images_[kImageTips], 70, 5) = 0x00FF00;
    DrawSprite(100, 50, 9);
    EXPECT_EQ(SourceAt(100, 50), (Source{kImageTips + 1, 64, 0}));
    EXPECT_EQ(SourceAt(131, 81), (Source{kImageTips + 1, 95, 31}));
    EXPECT_EQ(SourceAt(106, 55), (Source{15, 106, 55}));  // keyed pixel left as it was
    EXPECT_EQ(SourceAt(132, 50), (Source{15, 132, 50}));
    EXPECT_EQ(DirtyCount(), 4);  // x 100..131 spans cells 3 and 4, y 50..81 rows 1 and 2
    EXPECT_TRUE(Dirty(3, 1) && Dirty(4, 2));

    // A shifted window into the sprite with its own size (the gauge's way).
    DrawSprite(288, 100, 93, 0, 100, -1, 28);
    EXPECT_EQ(SourceAt(288, 100), (Source{kImageTips + 1, 448, 100}));
    EXPECT_EQ(SourceAt(319, 127), (Source{kImageTips + 1, 479, 127}));
    EXPECT_EQ(SourceAt(288, 128), (Source{15, 288, 128}));
}

TEST_F(CanvasTest, SpritesPickTheirImageBySelector) {
    struct Case {
        int sprite, image, x, y;
    } const cases[] = {
        {0, kImageTips, 0, 0},      {13, kImageTips, 192, 0},   {20, kImageTips, 192, 32},
        {21, kImageTips, 224, 0},   {69, kImageTips, 416, 192}, {76, kImageTips, 416, 256},
        {95, kImageText, 0, 0},     {100, kImageText, 0, 416},  {110, kImageText, 144, 448},
        {111, kImageTitle, 0, 0},   {116, kImageText, 256, 288}, {127, kImageTips, 72, 232},
        {128, kImageFont, 0, 0},    {222, kImageFont, 480, 48}, {223, kImageFont, 0, 72},
        {317, kImageFont, 440, 192},
    };
    for (const Case& c : cases) {
        DrawSprite(0, 0, c.sprite);
        EXPECT_EQ(SourceAt(0, 0), (Source{c.image + 1, c.x, c.y})) << c.sprite;
    }
}

TEST_F(CanvasTest, DrawBitmapTextPlacesGlyphsOfEachFont) {
    // Digits: two spaces skipped, "1" and "2" at x + 32 and x + 48.
    DrawBitmapText(kTextDigits, 10, 40, "  12");
    EXPECT_EQ(SourceAt(10, 40), (Source{15, 10, 40}));
    EXPECT_EQ(SourceAt(42, 40), (Source{kImageText + 1, 16, 448}));
    EXPECT_EQ(SourceAt(58, 40), (Source{kImageText + 1, 32, 448}));

    // Small font: 'A' (0x41) is glyph 33, at column 1 of row 1.
    DrawBitmapText(kTextSmall | kTextLarge, 0, 200, "AA");
    EXPECT_EQ(SourceAt(16, 200), (Source{kImageFont + 1, 16, 24}));
    // No flag is the large font: 'A' is glyph 33 of 24 per row.
    DrawBitmapText(0, 0, 100, "\x01" "A\x7F" "A");
    EXPECT_EQ(SourceAt(0, 100), (Source{15, 0, 100}));    // control character: nothing, place kept
    EXPECT_EQ(SourceAt(20, 100), (Source{kImageFont + 1, 180, 112}));
    EXPECT_EQ(SourceAt(40, 100), (Source{15, 40, 100}));  // 0x7F: nothing
    EXPECT_EQ(SourceAt(60, 100), (Source{kImageFont + 1, 180, 112}));
    DrawBitmapText(kTextLarge, 0, 300, "\xC8");          // above 0x7E
    EXPECT_EQ(SourceAt(0, 300), (Source{15, 0, 300}));
}

TEST_F(CanvasTest, MissingImagesAndOutOfRangeSpritesDrawNothing) {
    CFastPlane empty(nullptr);  // an image that failed to load: no surface
    canvas_.Images[kImageTips] = &empty;
    EXPECT_NO_THROW(DrawSprite(0, 0, 9));
    canvas_.Images[kImageTips] = nullptr;
    EXPECT_NO_THROW(DrawSprite(0, 0, 9));
    DrawSprite(0, 0, -1);
    DrawSprite(0, 0, kSpriteCount);
    EXPECT_EQ(SourceAt(0, 0), (Source{15, 0, 0}));
    EXPECT_EQ(DirtyCount(), 0);
    canvas_.BackgroundIndex = kImageTips;
    canvas_.FullRedraw = true;
    EXPECT_NO_THROW(RestoreBackground());
    EXPECT_FALSE(canvas_.FullRedraw);

    SetGameCanvas(nullptr);  // no canvas at all
    DrawSprite(0, 0, 9);
    MarkDirtyCells(0, 0, 100, 100);
    RestoreBackground();
    SetBackground(2);
    FillScreenGrey(10);
    SetGameCanvas(&canvas_);
}

TEST_F(CanvasTest, SetBackgroundRestoresEverythingOnceThenOnlyDirtyCells) {
    SetBackground(kImageName);
    EXPECT_TRUE(canvas_.FullRedraw);
    RestoreBackground();
    EXPECT_EQ(SourceAt(0, 0), (Source{kImageName + 1, 0, 0}));
    EXPECT_EQ(SourceAt(511, 351), (Source{kImageName + 1, 511, 351}));
    EXPECT_FALSE(canvas_.FullRedraw);

    // Paint over two spots; only the one whose cell is marked comes back.
    PixelAt(*target_, 40, 40) = 1;
    PixelAt(*target_, 200, 200) = 1;
    MarkDirtyCells(33, 33, 34, 34);
    RestoreBackground();
    EXPECT_EQ(SourceAt(40, 40), (Source{kImageName + 1, 40, 40}));
    EXPECT_EQ(PixelAt(*target_, 200, 200), 1u);
    EXPECT_EQ(DirtyCount(), 0);
}

// Restoring brings back exactly the marked cells, whatever shape they form:
// no clean cell next to or between marked ones is overwritten.
TEST_F(CanvasTest, RestoreBackgroundTouchesExactlyTheMarkedCells) {
    SetBackground(kImageName);
    RestoreBackground();
    std::mt19937 random(11);
    for (int pattern = 0; pattern < 40; ++pattern) {
        // Half-filled random grids, a full grid, an L, a checkerboard.
        std::uint8_t marked[CGameCanvas::kColumns * CGameCanvas::kRows]{};
        for (int cx = 0; cx < CGameCanvas::kColumns; ++cx)
            for (int ry = 0; ry < CGameCanvas::kRows; ++ry) {
                bool on = random() % 2 == 0;
                if (pattern == 0) on = true;
                if (pattern == 1) on = (cx == 3 && ry < 6) || (ry == 5 && cx >= 3 && cx < 9);
                if (pattern == 2) on = (cx + ry) % 2 == 0;
                marked[cx * CGameCanvas::kRows + ry] = on;
            }
        for (int y = 0; y < 352; ++y)
            for (int x = 0; x < 512; ++x) PixelAt(*target_, x, y) = 1;
        std::memcpy(canvas_.DirtyGrid, marked, sizeof marked);
        RestoreBackground();
        EXPECT_EQ(DirtyCount(), 0);
        for (int cx = 0; cx < CGameCanvas::kColumns; ++cx)
            for (int ry = 0; ry < CGameCanvas::kRows; ++ry)
                for (auto [dx, dy] : {std::pair{0, 0}, std::pair{31, 31}, std::pair{16, 7}}) {
                    const int x = cx * 32 + dx, y = ry * 32 + dy;
                    if (marked[cx * CGameCanvas::kRows + ry])
                        ASSERT_EQ(SourceAt(x, y), (Source{kImageName + 1, x, y})) << pattern << ": " << x << "," << y;
                    else
                        ASSERT_EQ(PixelAt(*target_, x, y), 1u) << pattern << ": " << x << "," << y;
                }
    }
}

TEST_F(CanvasTest, FillScreenGreyBrightensEverythingAndAsksForAFullRedraw) {
    PixelAt(*target_, 5, 5) = 0x00102030;
    PixelAt(*target_, 6, 5) = 0x00F0F0F0;
    FillScreenGrey(0x20);
    EXPECT_EQ(PixelAt(*target_, 5, 5) & 0xFFFFFF, 0x00304050u);
    EXPECT_EQ(PixelAt(*target_, 6, 5) & 0xFFFFFF, 0x00FFFFFFu);  // saturates
    EXPECT_TRUE(canvas_.FullRedraw);
}

// After any sequence of frames, restoring only the dirty cells and drawing
// gives the same picture as restoring everything and drawing.
TEST_F(KeyedCanvasTest, DirtyCellRedrawMatchesFullRedraw) {
    std::mt19937 random(7);
    ScatterKeyGreen(random);
    auto reference = game_test::MakeCodedPlane(512, 352, 15);
    SetBackground(kImageBack);
    RestoreBackground();
    for (int frame = 0; frame < 60; ++frame) {
        if (frame % 20 == 10) SetBackground(frame % 40 == 10 ? kImageScoreBack : kImageBack);
        if (frame == 30) FillScreenGrey(100);
        RestoreBackground();
        struct Draw {
            int x, y, sprite;
        };
        std::vector<Draw> draws;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i)
            draws.push_back({static_cast<int>(random() % 640) - 64, static_cast<int>(random() % 480) - 64,
                             static_cast<int>(random() % kSpriteCount)});
        for (const Draw& d : draws) DrawSprite(d.x, d.y, d.sprite);

        // The reference: the whole background, then the same sprites.
        CGameCanvas full = canvas_;
        full.Target = reference.get();
        full.FullRedraw = true;
        SetGameCanvas(&full);
        RestoreBackground();
        for (const Draw& d : draws) DrawSprite(d.x, d.y, d.sprite);
        SetGameCanvas(&canvas_);
        ASSERT_EQ(game_test::PixelsOf(*target_), game_test::PixelsOf(*reference)) << "frame " << frame;
    }
}

// Frames collected between BeginFrame and EndFrame give, frame after frame,
// the picture of drawing everything at once from the whole background: with
// sprites that stay, move, appear, vanish, overlap and change order, a
// background switch, a flash in the middle of a frame, a frame that does
// not restore, a new target and a missing background.
TEST_F(KeyedCanvasTest, CollectedFramesMatchDrawingEverythingAtOnce) {
    std::mt19937 random(9);
    ScatterKeyGreen(random);
    auto otherTarget = game_test::MakeCodedPlane(512, 352, 14);
    auto reference = game_test::MakeCodedPlane(512, 352, 15);
    CGameCanvas referenceCanvas = canvas_;
    referenceCanvas.Target = reference.get();

    struct Draw {
        int x, y, sprite, srcY = 0, h = -1, w = -1;
    };
    auto randomDraw = [&random]() -> Draw {
        const int sprite = static_cast<int>(random() % kSpriteCount);
        // A window into a sprite (the gauge's way); half of them run off
        // the bottom of the image, which stretches what is left.
        if (random() % 4 == 0)
            return {static_cast<int>(random() % 512), static_cast<int>(random() % 352), 93,
                    random() % 2 == 0 ? 4 : 270, 40};
        return {static_cast<int>(random() % 600) - 48, static_cast<int>(random() % 440) - 48, sprite};
    };
    std::vector<Draw> draws;
    for (int i = 0; i < 20; ++i) draws.push_back(randomDraw());
    // Sprites 0 and 128 both start at (0, 0) of their images: the same
    // source rectangle from another image.
    draws.push_back({100, 100, 0, 0, 16, 16});
    SetBackground(kImageBack);
    for (int frame = 0; frame < 200; ++frame) {
        // Most sprites stay where they were; a few change each frame.
        const int changes = static_cast<int>(random() % 4);
        for (int c = 0; c < changes; ++c) {
            const std::size_t i = random() % draws.size();
            switch (random() % 5) {
            case 0: draws[i].x += static_cast<int>(random() % 9) - 4; break;
            case 1: draws[i] = randomDraw(); break;
            case 2: if (draws.size() > 4) draws.erase(draws.begin() + static_cast<std::ptrdiff_t>(i)); break;
            case 3: draws.insert(draws.begin() + static_cast<std::ptrdiff_t>(i), randomDraw()); break;
            default: std::swap(draws[i], draws[random() % draws.size()]); break;
            }
        }
        for (Draw& d : draws)
            if (d.w == 16 && frame % 7 == 0) d.sprite = 128 - d.sprite;
        if (frame % 50 == 20) SetBackground(frame % 100 == 20 ? kImageScoreBack : kImageBack);
        const bool restores = frame % 37 != 5;
        const int flashAfter = frame % 29 == 7 ? static_cast<int>(random() % draws.size()) : -1;
        if (frame == 130) canvas_.Target = otherTarget.get();
        CPlaneBase* missing = nullptr;
        if (frame >= 150 && frame < 153) std::swap(missing, canvas_.Images[canvas_.BackgroundIndex]);

        auto drawFrame = [&](bool fromScratch) {
            if (fromScratch) GetGameCanvas()->FullRedraw = true;
            if (restores) RestoreBackground();
            for (int i = 0; i < static_cast<int>(draws.size()); ++i) {
                const Draw& d = draws[static_cast<std::size_t>(i)];
                DrawSprite(d.x, d.y, d.sprite, 0, d.srcY, d.w, d.h);
                if (i == flashAfter) FillScreenGrey(60);
            }
        };
        // The reference draws at once, always from the whole background
        // (except when the frame restores nothing).
        const bool referenceFromScratch = restores;
        referenceCanvas.BackgroundIndex = canvas_.BackgroundIndex;
        std::copy(std::begin(canvas_.Images), std::end(canvas_.Images), referenceCanvas.Images);
        SetGameCanvas(&referenceCanvas);
        drawFrame(referenceFromScratch);
        SetGameCanvas(&canvas_);
        BeginFrame();
        drawFrame(false);
        EndFrame();
        if (missing != nullptr) std::swap(missing, canvas_.Images[canvas_.BackgroundIndex]);
        ASSERT_EQ(game_test::PixelsOf(*canvas_.Target), game_test::PixelsOf(*reference)) << "frame " << frame;
    }
}

// A frame that repeats the last one writes nothing: a cell of a sprite that
// stays keeps whatever the target holds there. A moved sprite's cells are
// drawn again.
TEST_F(CanvasTest, CollectedFrameLeavesCellsThatDidNotChange) {
    SetBackground(kImageName);
    auto frame = [](int blockX) {
        BeginFrame();
        RestoreBackground();
        DrawSprite(64, 64, 9);
        DrawSprite(blockX, 160, 10);
        EndFrame();
    };
    frame(64);
    EXPECT_EQ(SourceAt(64, 64), (Source{kImageTips + 1, 64, 0}));
    EXPECT_EQ(SourceAt(64, 160), (Source{kImageTips + 1, 96, 0}));
    PixelAt(*target_, 70, 70) = 1;
    PixelAt(*target_, 70, 170) = 1;
    PixelAt(*target_, 300, 300) = 1;
    frame(64);
    EXPECT_EQ(PixelAt(*target_, 70, 70), 1u);
    EXPECT_EQ(PixelAt(*target_, 70, 170), 1u);
    EXPECT_EQ(PixelAt(*target_, 300, 300), 1u);
    frame(128);  // the second block moves: its old and new cells are drawn
    EXPECT_EQ(PixelAt(*target_, 70, 70), 1u);
    EXPECT_EQ(SourceAt(70, 170), (Source{kImageName + 1, 70, 170}));
    EXPECT_EQ(SourceAt(128, 160), (Source{kImageTips + 1, 96, 0}));
    // Drawing outside a frame makes the next frame start from the background.
    DrawSprite(0, 0, 9);
    frame(128);
    EXPECT_EQ(SourceAt(70, 70), (Source{kImageTips + 1, 70, 6}));
    EXPECT_EQ(SourceAt(0, 0), (Source{kImageName + 1, 0, 0}));
    EXPECT_EQ(SourceAt(300, 300), (Source{kImageName + 1, 300, 300}));
}

TEST(GameRandomTest, ZeroAndOneNeverVaryAndTheClockSeedsTheGenerator) {
    game_test::ScriptedRandom script({5, 9});
    EXPECT_EQ(GameRandom(0), 0u);
    EXPECT_EQ(script.draws, 0);  // 0 does not touch the source
    EXPECT_EQ(GameRandom(1), 0u);
    EXPECT_EQ(GameRandom(4), 1u);  // 9 mod 4
    EXPECT_EQ(script.draws, 2);
}

TEST(GameRandomTest, TheClockTickCountSeedsTheGenerator) {
    platform::VirtualClock clock(123456);
    platform::ScopedClock scoped(clock);
    ReseedGameRandom();
    CRandomGenerator expected(123456);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(GameRandom(1000003), expected.GetNext() % 1000003);
    ReseedGameRandom();
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
