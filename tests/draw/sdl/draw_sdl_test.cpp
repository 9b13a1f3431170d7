/*
 * Runs the drawing classes on the SDL backend with a real window. The first test writes a BMP to a
 * temporary directory, loads it, tiles it across the secondary plane, blits text over it with a
 * colour key, presents, and reads the window's texture back to compare with the secondary pixel by
 * pixel. The second test resets the render device and expects Present to fail with
 * DDERR_SURFACELOST until RestoreIfLost, with the secondary's pixels kept across the restore. Each
 * test selects the backend first, then makes the window, then the CFastDrawOwner.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../draw_test_support.h"
#include "draw/font_plane.h"
#include "draw/plane_factory.h"
#include "platform/display/sdl/display_sdl.h"
#include "platform/window/message_queue.h"

namespace tobikumoGameSDK3rd {
namespace {

// A picture loaded from a BMP file, text with its shadow drawn over it, the secondary plane
// presented to a real SDL window, and the window's texture read back.
TEST(DrawOnSdl, LoadedPictureAndTextReachTheWindow) {
    platform::SelectBackend(platform::BackendKind::Sdl);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "draw_sdl_test";
    std::filesystem::create_directories(dir);
    // 64 x 48: a gradient of red across and green down, blue 128.
    std::vector<std::uint8_t> rows;
    // BMP rows run bottom-up, so y counts from 47 down to 0, and each pixel is pushed as blue,
    // green, red; y * 5 reaches 235 and x * 4 reaches 252, both within a byte.
    for (int y = 47; y >= 0; --y)
        for (int x = 0; x < 64; ++x) {
            rows.push_back(128);
            rows.push_back(static_cast<std::uint8_t>(y * 5));
            rows.push_back(static_cast<std::uint8_t>(x * 4));
        }
    const std::vector<std::uint8_t> bmp = draw_test::MakeBmp(64, 48, 24, rows);
    std::ofstream(dir / "tile.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()),
                                                           static_cast<std::streamsize>(bmp.size()));
    // Load resolves relative names against this base directory, so "tile.bmp" below opens the file
    // just written.
    SetBaseDirectory("C:" + std::string(dir.string()) + "/");

    draw_test::WindowApp app(platform::POINT{100, 80}, 320, 240);
    {
        CFastDrawOwner owner;
        ASSERT_EQ(owner->SetDisplay(false, 0, 0, 0), 0);
        CFastPlane* secondary = owner->GetSecondary();
        ASSERT_TRUE(secondary->GetSurfaceInfo()->IsValid());
        secondary->SetFillColor(0x102030);
        secondary->Clear(nullptr);

        CPlane tile;
        ASSERT_EQ(tile->Load("tile.bmp"), 0);
        // Four copies at x = 8, 80, 152 and 224, each 64 wide, end at 288 and so fit the 320-pixel
        // secondary.
        for (int i = 0; i < 4; ++i) {
            platform::POINT at{8 + i * 72, 8};
            BltPlacement placement;
            placement.DstPoint = &at;
            ASSERT_EQ(secondary->Blt(BltKind::Copy, tile->GetSurfaceInfo(), &placement, nullptr), BltResult::Ok);
        }
        CFontPlane text;
        text.GetFont()->SetFace(2);
        text.GetFont()->SetSize(24);
        text.GetFont()->SetText("Teskar 4 \x83\x65\x83\x58\x83\x67");  // テスト
        text.SetFillColor(0);
        ASSERT_EQ(text.UpdateText(), 0);
        // CopyKeyed then skips every pixel still equal to 0, so only the text and its shadow land
        // on the tiles.
        text.SetColorKey(0);  // the background it was rendered on
        platform::POINT textAt{16, 96};
        BltPlacement placement;
        placement.DstPoint = &textAt;
        ASSERT_EQ(secondary->Blt(BltKind::CopyKeyed, text.GetSurfaceInfo(), &placement, nullptr), BltResult::Ok);

        ASSERT_EQ(owner->Present(nullptr, true), platform::DD_OK);
        int w = 0, h = 0;
        std::vector<platform::DWORD> shown;
        ASSERT_TRUE(platform::ReadWindowTexture(app.GetHWnd(), &w, &h, &shown));
        ASSERT_EQ(w, 320);
        ASSERT_EQ(h, 240);
        // The secondary's top byte is masked off before comparing, so only the colour must match.
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) differing += shown[static_cast<size_t>(y) * w + x] !=
                                                     (draw_test::PixelOf(secondary->GetSurfaceInfo(), x, y) & 0xFFFFFF);
        EXPECT_EQ(differing, 0);
        // Window pixel (20, 20) is tile pixel (12, 12) of the copy at (8, 8): red 12 * 4 = 48,
        // green 12 * 5 = 60, blue 128.
        EXPECT_EQ(shown[20 * w + 20], static_cast<platform::DWORD>((12 * 4) << 16 | (12 * 5) << 8 | 128));

        // Run by hand under Xvfb, the window stays up for a screenshot.
        if (const char* hold = std::getenv("DRAW_SDL_HOLD_MS")) {
            // Until the given milliseconds pass, window messages are dispatched and the secondary
            // presented every 50 ms.
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(hold));
            while (std::chrono::steady_clock::now() < end) {
                platform::MSG msg;
                while (platform::PeekMessageA(&msg, nullptr, 0, 0, platform::PM_REMOVE)) platform::DispatchMessageA(&msg);
                owner->Present(nullptr, true);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }
    // Runs after the block has closed, when the owner and the planes are gone.
    std::filesystem::remove_all(dir);
}

TEST(DrawOnSdl, LosingTheRendererLosesTheSurfacesUntilTheScreenRestores) {
    platform::SelectBackend(platform::BackendKind::Sdl);
    draw_test::WindowApp app(platform::POINT{40, 40}, 160, 120);
    CFastDrawOwner owner;
    ASSERT_EQ(owner->SetDisplay(false, 0, 0, 0), 0);
    CFastPlane* secondary = owner->GetSecondary();
    secondary->SetFillColor(0x336699);
    secondary->Clear(nullptr);
    ASSERT_EQ(owner->Present(nullptr, true), platform::DD_OK);

    // Simulates the renderer losing its device: the primary must report itself lost, and Present
    // must return DDERR_SURFACELOST instead of DD_OK.
    platform::NotifyRenderDeviceReset();
    EXPECT_NE(owner->GetPrimary()->GetDDSurface()->IsLost(), platform::DD_OK);
    EXPECT_EQ(owner->Present(nullptr, true), platform::DDERR_SURFACELOST);
    ASSERT_EQ(owner->RestoreIfLost(), 0);
    EXPECT_EQ(draw_test::PixelOf(secondary->GetSurfaceInfo(), 5, 5), 0x336699u) << "kept across the restore";
    // No new Clear follows the restore, so the centre of the window can only show 0x336699 if the
    // secondary kept it.
    ASSERT_EQ(owner->Present(nullptr, true), platform::DD_OK);
    int w = 0, h = 0;
    std::vector<platform::DWORD> shown;
    ASSERT_TRUE(platform::ReadWindowTexture(app.GetHWnd(), &w, &h, &shown));
    EXPECT_EQ(shown[static_cast<size_t>(h / 2) * w + w / 2], 0x336699u);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
