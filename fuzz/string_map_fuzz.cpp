// Input: a string map text file. Loading it, saving the map and loading the
// saved file must give the same entries; the whole input, expanded with the
// map's own keys, must stay within the expansion bound.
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
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string text = input;
    const int expanded = map.ExpandKeys(text, size % 2 == 0);
    if (expanded == 1 && text != input) __builtin_trap();
    if (text.size() > CStringDictionary::kMaxExpandedSize && text.size() > input.size()) __builtin_trap();
    return 0;
}
