#pragma once

#include <cstdint>

namespace tobikumoGameSDK3rd {

// The interface with which a thread's screen registers as its drawing device
// in the application manager.
class CDrawDeviceBase {
public:
    // Always 1: a registered device answers that it is one.
    virtual std::int32_t IsDrawDevice() = 0;
    virtual ~CDrawDeviceBase() noexcept(false) = default;
};

}  // namespace tobikumoGameSDK3rd
