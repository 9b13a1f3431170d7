// Writes the game's pictures, sound effects and tunes into its run directory:
//   teskar4_assets <run directory> <contact sheet BMP>
// The output depends on nothing but this code and the fonts it names, so
// two runs write the same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_pictures.h"
#include "game_tunes.h"
#include "platform/backend.h"
#include "sound_effects.h"

namespace {

using namespace teskar4_assets;

bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool SaveImage(const CAssetCanvas& canvas, const std::filesystem::path& path) {
    // The SDK's writer takes Windows names; the Linux root is drive C:.
    const int result = canvas.SaveBmp("C:" + path.string());
    if (result != 0) std::fprintf(stderr, "teskar4_assets: cannot write %s (%d)\n", path.c_str(), result);
    return result == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: teskar4_assets <run directory> <contact sheet BMP>\n");
        return 2;
    }
    // Files are written to the real disk, not the tests' in-memory drive.
    platform::SelectBackend(platform::BackendKind::Sdl);
    const std::filesystem::path run = std::filesystem::absolute(argv[1]);
    for (const char* sub : {"image", "sound", "bgm"}) std::filesystem::create_directories(run / sub);
    std::filesystem::create_directories(std::filesystem::absolute(argv[2]).parent_path());

    bool ok = true;
    const CAssetCanvas tips = PaintTips(), text = PaintText(), font = PaintFont(), title = PaintTitle();
    const struct {
        const char* name;
        CAssetCanvas canvas;
    } images[] = {{"tsk_back", PaintPlayBack()}, {"tsk_font", font},  {"tsk_name", PaintNameBack()},
                  {"tsk_scbk", PaintRankingBack()}, {"tsk_text", text}, {"tsk_tips", tips},
                  {"tsk_titl", title}};
    for (const auto& image : images) ok &= SaveImage(image.canvas, run / "image" / (std::string(image.name) + ".bmp"));
    ok &= SaveImage(PaintContactSheet(tips, text, font, title), std::filesystem::absolute(argv[2]));

    for (const SoundEffect& effect : MakeSoundEffects()) ok &= WriteBytes(run / "sound" / effect.name, EncodeWave(effect.samples));
    for (const Tune& tune : MakeTunes()) ok &= WriteBytes(run / "bgm" / tune.name, tune.bytes);
    return ok ? 0 : 1;
}
