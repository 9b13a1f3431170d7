#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "file/file_path.h"
#include "platform/file/headless/file_memory_system.h"

// The fuzzed bytes as a file of the headless drive, under the base directory
// C:\game\ that relative names resolve against.
inline void PutGameFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        tobikumoGameSDK3rd::SetBaseDirectory("C:\\game\\");
        return true;
    }();
    (void)ready;
    platform::headless::PutFile("/game/" + name, std::vector<std::uint8_t>(data, data + size));
}
