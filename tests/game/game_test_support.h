#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "draw/fast_plane.h"
#include "surface/surface_info.h"
#include "game/board.h"
#include "game/game_random.h"
#include "game/sprite_drawing.h"
#include "input/key_state_base.h"

namespace game_test {

using namespace tobikumoGameSDK3rd;

// Pixels that name their own place: tag in bits 20 to 23, x in bits 10 to 19,
// y in bits 0 to 9. A tag other than 0 keeps every pixel off the green key.
inline platform::DWORD CodedPixel(int tag, int x, int y) {
    return static_cast<platform::DWORD>(tag) << 20 | static_cast<platform::DWORD>(x) << 10 |
           static_cast<platform::DWORD>(y);
}

inline std::uint32_t& PixelAt(CPlaneBase& plane, int x, int y) {
    CSurfaceInfo* s = plane.GetSurfaceInfo();
    return *reinterpret_cast<std::uint32_t*>(s->GetPixels() + y * s->GetPitch() + x * 4);
}

// An XRGB8888 plane in memory, filled with coded pixels of the tag.
inline std::unique_ptr<CFastPlane> MakeCodedPlane(int width, int height, int tag) {
    auto plane = std::make_unique<CFastPlane>(nullptr);
    EXPECT_EQ(plane->CreateMemorySurface(width, height, SurfaceType::XRGB8888, true), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) PixelAt(*plane, x, y) = CodedPixel(tag, x, y);
    return plane;
}

inline std::vector<std::uint32_t> PixelsOf(CPlaneBase& plane) {
    CSurfaceInfo* s = plane.GetSurfaceInfo();
    std::vector<std::uint32_t> out;
    for (int y = 0; y < s->GetHeight(); ++y)
        for (int x = 0; x < s->GetWidth(); ++x) out.push_back(PixelAt(plane, x, y));
    return out;
}

// A canvas installed for one test: every image a coded plane of its own tag
// (image i has tag i + 1), a 512 x 352 target, the sprite table built.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        static constexpr int kSizes[kGameImageCount][2] = {{512, 352}, {512, 232}, {512, 352}, {512, 352},
                                                           {512, 480}, {704, 296}, {512, 176}};
        for (int i = 0; i < kGameImageCount; ++i) {
            images_[i] = MakeCodedPlane(kSizes[i][0], kSizes[i][1], i + 1);
            canvas_.Images[i] = images_[i].get();
        }
        target_ = MakeCodedPlane(CGameCanvas::kScreenWidth, CGameCanvas::kScreenHeight, 15);
        canvas_.Target = target_.get();
        previous_ = SetGameCanvas(&canvas_);
        BuildSpriteTable();
    }
    void TearDown() override { SetGameCanvas(previous_); }

    // Which source pixel a target pixel shows: tag, x and y.
    struct Source {
        int tag, x, y;
        bool operator==(const Source&) const = default;
    };
    Source SourceAt(int x, int y) {
        const std::uint32_t p = PixelAt(*target_, x, y);
        return {static_cast<int>(p >> 20 & 15), static_cast<int>(p >> 10 & 1023), static_cast<int>(p & 1023)};
    }
    int DirtyCount() const {
        int n = 0;
        for (std::uint8_t cell : canvas_.DirtyGrid) n += cell;
        return n;
    }
    bool Dirty(int cx, int ry) const { return canvas_.DirtyGrid[cx * CGameCanvas::kRows + ry] != 0; }

    CGameCanvas canvas_;
    std::unique_ptr<CFastPlane> images_[kGameImageCount];
    std::unique_ptr<CFastPlane> target_;
    CGameCanvas* previous_ = nullptr;
};

// The same draws in every run; installed while it lives.
class SeededRandom : public CGameRandomSource {
public:
    SeededRandom() { previous_ = SetGameRandomSource(this); }
    ~SeededRandom() override { SetGameRandomSource(previous_); }
    std::uint32_t GetNext() override { return static_cast<std::uint32_t>(Engine()); }
    std::mt19937 Engine{20261212};

private:
    CGameRandomSource* previous_ = nullptr;
};

// A key device whose held keys the test sets; each poll reads them.
class ScriptedKeys : public CKeyStateBase {
public:
    std::int32_t Poll() override {
        FlipKeyStates();
        std::uint8_t* s = CurrentKeyStates();
        std::memset(s, 0, kKeyCount);
        for (int k : Down) s[k] = 0x80;
        return 0;
    }
    std::set<int> Down;
};

// A random source that hands out the given words in order, then zeros.
class ScriptedRandom : public CGameRandomSource {
public:
    explicit ScriptedRandom(std::vector<std::uint32_t> words = {}) : words_(std::move(words)) {
        previous_ = SetGameRandomSource(this);
    }
    ~ScriptedRandom() override { SetGameRandomSource(previous_); }
    std::uint32_t GetNext() override {
        ++draws;
        return next_ < words_.size() ? words_[next_++] : 0;
    }
    int draws = 0;

private:
    std::vector<std::uint32_t> words_;
    std::size_t next_ = 0;
    CGameRandomSource* previous_ = nullptr;
};

// A board from rows written top to bottom, one digit per column ('.' empty);
// rows not given stay empty.
inline void SetRows(CBoard& board, const std::vector<const char*>& rows) {
    for (std::int32_t& cell : board.Cells) cell = 0;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < CBoard::kColumns && rows[r][c]; ++c)
            board.Cells[CBoard::Index(c, r)] = rows[r][c] == '.' ? 0 : rows[r][c] - '0';
}

// The cells in the same notation, rows top to bottom, trailing empty rows cut.
inline std::vector<std::string> GetRows(const CBoard& board) {
    std::vector<std::string> rows;
    for (int r = 0; r < CBoard::kRows; ++r) {
        std::string row;
        for (int c = 0; c < CBoard::kColumns; ++c) {
            const int v = board.Cell(c, r);
            row += v == 0 ? '.' : static_cast<char>('0' + v);
        }
        rows.push_back(row);
    }
    while (!rows.empty() && rows.back() == ".......") rows.pop_back();
    return rows;
}

}  // namespace game_test
