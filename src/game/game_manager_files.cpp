// The game manager's loading of its sounds, music, images and state files,
// and the saving of its state.
#include <vector>

#include "draw/plane_factory.h"
#include "file/file_path.h"
#include "foundation/debug_log.h"
#include "game/bgm_player.h"
#include "game/game_key.h"
#include "game/game_manager.h"
#include "game/packed_file.h"
#include "sound/sound_factory.h"

namespace tobikumoGameSDK3rd {

namespace {

constexpr std::int16_t kSettingsDefaults[SettingsBlock::kCount] = {
    21, 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0,
};

constexpr std::int32_t kRebindableKeys[3] = {kGameKeyX, kGameKeyZ, kGameKeyEnter};
constexpr std::int32_t kJoystickButtonCount = 16;

bool IsJoystickButtonKey(std::int32_t key) {
    return key >= kJoystickButtonKey0 && key < kJoystickButtonKey0 + kJoystickButtonCount;
}

std::int32_t ReadInt32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

void WriteInt32(std::uint8_t* p, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void SaveLogged(const char* fileName, int result) {
    if (result != kPackedWriteOk) GetDebugLog().Print("cannot save %s (error %d)\n", fileName, result);
}

}  // namespace

void SettingsBlock::SetDefaults() { std::copy(std::begin(kSettingsDefaults), std::end(kSettingsDefaults), Values); }

int CGameManager::LoadSounds(CSound* sounds) {
    Sounds = sounds;
    if (sounds == nullptr || GetThreadSoundFactory().get() == nullptr) return 1;
    for (int i = 0; i < kGameSoundCount; ++i) sounds[i].Load(kSoundFileNames[i]);
    return 1;
}

int CGameManager::LoadMusic(CBgmPlayer* player) {
    Bgm = player;
    if (player == nullptr) return 1;
    player->Init();
    for (const char* name : kMusicFileNames) player->AddList(name);
    player->SetPlayOption1(true);
    player->SetPlayOption2(true);
    player->SetPlayOption4(true);
    return 1;
}

int CGameManager::LoadImages(CPlane* planes) {
    Planes = planes;
    if (planes == nullptr) return 1;
    for (int i = 0; i < kGameImageCount; ++i) {
        LoadImage(planes[i], kImageFileNames[i]);
        Canvas.Images[i] = planes[i].get();
    }
    return 1;
}

int CGameManager::LoadImage(CPlane& plane, const char* fileName) {
    std::vector<std::uint8_t> bytes;
    if (ReadPackedFile(fileName, bytes) != kPackedReadOk || plane.get() == nullptr) return 1;
    // The plane keeps the name and reloads its picture from these bytes
    // after a lost surface, so they live as long as the manager, which
    // outlives its planes.
    ImageBytes.push_back(std::move(bytes));
    const std::vector<std::uint8_t>& kept = ImageBytes.back();
    plane->Load(MakeMemoryFileName(kept.data(), static_cast<platform::DWORD>(kept.size())));
    return 1;
}

int CGameManager::LoadPadSettings(CKeyConfigMap* keys) {
    Keys = keys;
    if (keys == nullptr) return 1;
    std::vector<std::uint8_t> bytes;
    if (ReadPackedFile(kPadFileName, bytes) != kPackedReadOk || bytes.size() != PadSettings::kFileSize) return 1;
    for (int i = 0; i < 3; ++i) {
        const std::int32_t key = ReadInt32(bytes.data() + 4 * i);
        // A value that names no joystick button leaves that key's binding.
        if (!IsJoystickButtonKey(key)) continue;
        keys->RemoveAssignments(kRebindableKeys[i], kGameDeviceJoystick);
        keys->AddKey(kRebindableKeys[i], kGameDeviceJoystick, key);
    }
    return 1;
}

int CGameManager::LoadFiles() {
    RankingTable.Load();
    std::vector<std::uint8_t> bytes;
    if (ReadPackedFile(kSettingsFileName, bytes) == kPackedReadOk && bytes.size() == SettingsBlock::kFileSize) {
        for (int i = 0; i < SettingsBlock::kCount; ++i)
            Settings.Values[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    SoundOn = Settings.Values[SettingsBlock::kSoundOn] != 0;
    MusicOn = Settings.Values[SettingsBlock::kMusicOn] != 0;
    return 1;
}

int CGameManager::SaveFiles() {
    SaveLogged(CRankingTable::kFileName, RankingTable.Save());
    Settings.Values[SettingsBlock::kSoundOn] = SoundOn ? 1 : 0;
    Settings.Values[SettingsBlock::kMusicOn] = MusicOn ? 1 : 0;
    std::uint8_t settings[SettingsBlock::kFileSize];
    for (int i = 0; i < SettingsBlock::kCount; ++i) {
        const auto v = static_cast<std::uint16_t>(Settings.Values[i]);
        settings[2 * i] = static_cast<std::uint8_t>(v);
        settings[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    SaveLogged(kSettingsFileName, WritePackedFile(kSettingsFileName, settings, sizeof settings));
    std::uint8_t pad[PadSettings::kFileSize]{};
    for (int i = 0; i < 3; ++i)
        WriteInt32(pad + 4 * i, Keys != nullptr ? Keys->GetAssignedKey(kRebindableKeys[i], kGameDeviceJoystick) : -1);
    SaveLogged(kPadFileName, WritePackedFile(kPadFileName, pad, sizeof pad));
    return 1;
}

}  // namespace tobikumoGameSDK3rd
