// Writes the game's pictures, sound effects and tunes into its run directory:
//   teskar4_assets <run directory> <preview directory>
// The pictures go to the preview directory as plain BMPs, with a contact
// sheet of every sprite, and into the run directory packed as the game reads
// them. The output depends on nothing but this code and the fonts it names,
// so two runs write the same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game_pictures.h"
#include "game/packed_file.h"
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

// The SDK's file calls take Windows names; the Linux root is drive C:.
std::string WindowsName(const std::filesystem::path& path) { return "C:" + path.string(); }

bool SaveImage(const CAssetCanvas& canvas, const std::filesystem::path& path) {
    const int result = canvas.SaveBmp(WindowsName(path));
    if (result != 0) std::fprintf(stderr, "teskar4_assets: cannot write %s (%d)\n", path.c_str(), result);
    return result == 0;
}

// The BMP packed into the container the game loads its pictures from.
bool PackImage(const std::filesystem::path& bmp, const std::filesystem::path& packed) {
    std::ifstream in(bmp, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int result = tobikumoGameSDK3rd::WritePackedFile(WindowsName(packed).c_str(), bytes.data(),
                                                           static_cast<std::uint32_t>(bytes.size()));
    if (bytes.empty() || result != tobikumoGameSDK3rd::kPackedWriteOk) {
        std::fprintf(stderr, "teskar4_assets: cannot pack %s into %s (%d)\n", bmp.c_str(), packed.c_str(), result);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: teskar4_assets <run directory> <preview directory>\n");
        return 2;
    }
    // Files are written to the real disk, not the tests' in-memory drive.
    platform::SelectBackend(platform::BackendKind::Sdl);
    const std::filesystem::path run = std::filesystem::absolute(argv[1]);
    for (const char* sub : {"image", "sound", "bgm"}) std::filesystem::create_directories(run / sub);
    const std::filesystem::path preview = std::filesystem::absolute(argv[2]);
    std::filesystem::create_directories(preview);

    bool ok = true;
    const CAssetCanvas tips = PaintTips(), text = PaintText(), font = PaintFont(), title = PaintTitle();
    const struct {
        const char* name;
        CAssetCanvas canvas;
    } images[] = {{"tsk_back", PaintPlayBack()}, {"tsk_font", font},  {"tsk_name", PaintNameBack()},
                  {"tsk_scbk", PaintRankingBack()}, {"tsk_text", text}, {"tsk_tips", tips},
                  {"tsk_titl", title}};
    for (const auto& image : images) {
        const std::filesystem::path bmp = preview / (std::string(image.name) + ".bmp");
        ok = ok && SaveImage(image.canvas, bmp) && PackImage(bmp, run / "image" / (std::string(image.name) + ".tp0"));
    }
    ok = ok && SaveImage(PaintContactSheet(tips, text, font, title), preview / "contact_sheet.bmp");

    for (const SoundEffect& effect : MakeSoundEffects()) ok &= WriteBytes(run / "sound" / effect.name, EncodeWave(effect.samples));
    for (const Tune& tune : MakeTunes()) ok &= WriteBytes(run / "bgm" / tune.name, tune.bytes);
    return ok ? 0 : 1;
}
