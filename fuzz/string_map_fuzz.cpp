// Input: a string map text file. Loading it, saving the map and loading the
// saved file must give the same entries.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "file/string_map.h"
#include "game_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tobikumoGameSDK3rd;
    PutGameFile("map.txt", data, size);
    CStringDictionary map;
    if (map.Load("map.txt") != 0) __builtin_trap();
    if (map.Save("saved.txt") != 0) __builtin_trap();
    CStringDictionary again;
    if (again.Load("saved.txt") != 0) __builtin_trap();
    if (*again.GetMap() != *map.GetMap()) __builtin_trap();
    std::string text(reinterpret_cast<const char*>(data), size > 64 ? 64 : size);
    map.ExpandKeys(text, size % 2 == 0);
    return 0;
}
