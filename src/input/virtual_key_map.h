#pragma once

#include <cstdint>
#include <vector>

#include "foundation/ktl/counted_ptr.h"
#include "input/key_state_base.h"

// Virtual keys 0 to 87, each bound to any number of keys on any of several
// devices. The map polls its devices and is itself a key-state device: a
// virtual key is down (0xFF) while any of its keys is down by its device's
// own rule, and pressed when none of them was down at the poll before.
namespace tobikumoGameSDK3rd {

struct KeyAssignment {
    std::int32_t DeviceIndex = 0;
    std::int32_t KeyCode = 0;
};

class CVirtualKeyMap : public CKeyStateBase {
public:
    static constexpr int kVirtualKeyCount = 88;

    CVirtualKeyMap();
    ~CVirtualKeyMap() noexcept(false) override;

    // The device's index is the number of devices added before it. A device
    // added without ownership is never deleted by the map.
    void AddDevice(const KTL::counted_ptr<CKeyStateBase>& device);
    void ClearDevices();
    // Appends {device, key} to the virtual key's bindings. A virtual key
    // outside 0 to 87 or a key code outside 0 to 255 is ignored; a device
    // index that names no device when the map is polled binds nothing.
    void AddKey(std::int32_t virtualKey, std::int32_t deviceIndex, std::int32_t keyCode);
    void ClearKeys();

    // Polls every device in order, then recomputes the virtual keys; the
    // devices' failure codes ORed together (0 when all were read).
    std::int32_t Poll() override;

protected:
    static bool IsVirtualKey(std::int32_t virtualKey) { return virtualKey >= 0 && virtualKey < kVirtualKeyCount; }

    std::vector<KTL::counted_ptr<KeyAssignment>> Assignments[kVirtualKeyCount];
    std::vector<KTL::counted_ptr<CKeyStateBase>> Devices;
};

// The queries of a key-configuration screen.
class CKeyConfigMap : public CVirtualKeyMap {
public:
    ~CKeyConfigMap() noexcept(false) override;

    // The key of the first binding of the virtual key on that device, in
    // binding order; -1 when there is none.
    std::int32_t GetAssignedKey(std::int32_t virtualKey, std::int32_t deviceIndex);
    // Drops every binding of the virtual key on that device; the others keep
    // their order.
    void RemoveAssignments(std::int32_t virtualKey, std::int32_t deviceIndex);
    // The lowest key code from 4 to 255 that is down on the device, by its
    // raw bytes and without polling it; -1 when none is, -2 for an index
    // that names no device. Codes 0 to 3 are a joystick's directions, so
    // only its buttons are found.
    std::int32_t FindDownKey(std::int32_t deviceIndex);
};

}  // namespace tobikumoGameSDK3rd
