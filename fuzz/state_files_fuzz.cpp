// Input: a selector byte, then the contents of "teskar4.dat" or "pad.dat"
// (bit 0), given as the file itself or, with bit 1, as the bytes packed into
// it. Reading must keep the settings' flags in step with their words and let
// no value that names no joystick button reach the key map.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/game_key.h"
#include "game/game_manager.h"
#include "game/packed_file.h"
#include "game_directory.h"
#include "input/virtual_key_map.h"

namespace {

using namespace tobikumoGameSDK3rd;

class NoKeys : public CKeyStateBase {
public:
    std::int32_t Poll() override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool pad = (data[0] & 1) != 0;
    const char* name = pad ? kPadFileName : kSettingsFileName;
    if (data[0] & 2) {
        const std::vector<std::uint8_t> packed = PackToContainer(data + 1, static_cast<std::uint32_t>(size - 1));
        PutGameFile(name, packed.data(), packed.size());
    } else {
        PutGameFile(name, data + 1, size - 1);
    }
    PutGameFile(pad ? kSettingsFileName : kPadFileName, nullptr, 0);

    static CGameManager manager;
    static NoKeys device;
    static CKeyConfigMap keys;
    static const bool ready = [] {
        KTL::counted_ptr<CKeyStateBase> d;
        d.attach(&device, false);
        keys.AddDevice(d);
        keys.AddDevice(d);
        return true;
    }();
    (void)ready;
    constexpr std::int32_t rebindable[3] = {kGameKeyX, kGameKeyZ, kGameKeyEnter};
    for (std::int32_t vk : rebindable) {
        keys.RemoveAssignments(vk, kGameDeviceJoystick);
        keys.AddKey(vk, kGameDeviceJoystick, 4);
    }

    manager.Settings.SetDefaults();
    manager.LoadPadSettings(&keys);
    manager.LoadFiles();
    for (std::int32_t vk : rebindable) {
        const std::int32_t key = keys.GetAssignedKey(vk, kGameDeviceJoystick);
        if (key < kJoystickButtonKey0 || key >= kJoystickButtonKey0 + 16) __builtin_trap();
    }
    if (manager.IsSoundOn() != (manager.Settings.Values[SettingsBlock::kSoundOn] != 0)) __builtin_trap();
    if (manager.IsBgmOn() != (manager.Settings.Values[SettingsBlock::kMusicOn] != 0)) __builtin_trap();
    return 0;
}
