/*
 * Binds virtual keys to keys on added devices and turns the devices' states into one key-state set
 * for each poll. AddDevice and AddKey fill two tables: the device list, and for each virtual key a
 * list of {device index, key code}. Poll reads every device first, then flips this map's own
 * buffers and sets each virtual key from its bindings. CKeyConfigMap reads and edits the same
 * tables for a configuration screen. Bindings hold device indices rather than devices, so clearing
 * or re-adding devices changes which device each binding names.
 */
#include "input/virtual_key_map.h"

#include <algorithm>
#include <cstring>

#include "foundation/ktl/destroy_counted_ptr_vector.h"

namespace tobikumoGameSDK3rd {

CVirtualKeyMap::CVirtualKeyMap() = default;

CVirtualKeyMap::~CVirtualKeyMap() noexcept(false) {
    ClearDevices();
    for (auto& list : Assignments) DestroyCountedPtrVector(list);
}

void CVirtualKeyMap::AddDevice(const KTL::counted_ptr<CKeyStateBase>& device) { Devices.push_back(device); }

void CVirtualKeyMap::ClearDevices() { DestroyCountedPtrVector(Devices); }

void CVirtualKeyMap::AddKey(std::int32_t virtualKey, std::int32_t deviceIndex, std::int32_t keyCode) {
    // Out-of-range input is dropped silently, so the binding lists only ever hold virtual keys 0
    // to 87 and key codes that IsKeyCode accepts.
    if (!IsVirtualKey(virtualKey) || !IsKeyCode(keyCode)) return;
    KTL::counted_ptr<KeyAssignment> assignment;
    assignment.attach(new KeyAssignment{deviceIndex, keyCode});
    Assignments[virtualKey].push_back(assignment);
}

void CVirtualKeyMap::ClearKeys() {
    for (auto& list : Assignments) DestroyCountedPtrVector(list);
}

std::int32_t CVirtualKeyMap::Poll() {
    std::int32_t result = 0;
    // Every device is polled even after one fails, and the failure codes merge by OR; for example,
    // codes 1 and 2 from two devices give 3.
    for (auto& device : Devices) result |= device->Poll();
    // The flip comes before the clear, so the buffer being zeroed is the one from two polls ago,
    // and the last poll's states stay in place for the pressed test.
    FlipKeyStates();
    std::uint8_t* current = CurrentKeyStates();
    // All kKeyCount bytes are cleared, so entries from 88 upward always read up.
    std::memset(current, 0, kKeyCount);
    const auto deviceCount = static_cast<std::int32_t>(Devices.size());
    for (int virtualKey = 0; virtualKey < kVirtualKeyCount; ++virtualKey) {
        for (auto& assignment : Assignments[virtualKey]) {
            const std::int32_t index = assignment->DeviceIndex;
            // A binding to a device that was never added binds nothing.
            if (index < 0 || index >= deviceCount) continue;
            if (Devices[static_cast<std::size_t>(index)]->IsKeyDown(assignment->KeyCode)) {
                current[virtualKey] = 0xFF;
                // One binding that is down is enough, so the rest of that virtual key's list is
                // not asked.
                break;
            }
        }
    }
    return result;
}

CKeyConfigMap::~CKeyConfigMap() noexcept(false) = default;

std::int32_t CKeyConfigMap::GetAssignedKey(std::int32_t virtualKey, std::int32_t deviceIndex) {
    if (!IsVirtualKey(virtualKey)) return -1;
    for (auto& assignment : Assignments[virtualKey]) {
        if (assignment->DeviceIndex == deviceIndex) return assignment->KeyCode;
    }
    return -1;
}

void CKeyConfigMap::RemoveAssignments(std::int32_t virtualKey, std::int32_t deviceIndex) {
    if (!IsVirtualKey(virtualKey)) return;
    auto& list = Assignments[virtualKey];
    // A device index that matches no binding leaves the list as it was.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const KTL::counted_ptr<KeyAssignment>& a) { return a->DeviceIndex == deviceIndex; }),
               list.end());
}

std::int32_t CKeyConfigMap::FindDownKey(std::int32_t deviceIndex) {
    // An invalid index gives -2, kept apart from -1 so a caller can tell a bad device from one
    // with no key down.
    if (deviceIndex < 0 || deviceIndex >= static_cast<std::int32_t>(Devices.size())) return -2;
    const std::uint8_t* states = Devices[static_cast<std::size_t>(deviceIndex)]->GetKeyStates();
    for (int key = 4; key < kKeyCount; ++key) {
        if (states[key] != 0) return key;
    }
    return -1;
}

}  // namespace tobikumoGameSDK3rd
