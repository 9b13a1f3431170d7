// Input: one byte, then the ranking file's bytes: raw when the first byte is
// even, else packed into a container first so that the entries themselves
// are fuzzed. Loading, ranking, inserting, building the display and saving
// must stay within every field, and a saved table must load back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/packed_file.h"
#include "game/ranking_display.h"
#include "game/ranking_table.h"
#include "game_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tobikumoGameSDK3rd;
    if (size < 1) return 0;
    const std::uint8_t* body = data + 1;
    const std::size_t bodySize = size - 1;
    if (data[0] % 2 == 0) {
        PutGameFile("teskar4.sav", body, bodySize);
    } else {
        const std::vector<std::uint8_t> packed = PackToContainer(body, static_cast<std::uint32_t>(bodySize));
        PutGameFile("teskar4.sav", packed.data(), packed.size());
    }
    CRankingTable table;
    table.Load();
    CRankingDisplay display;
    display.Build(table);
    for (const RankingLine& line : display.Lines)
        if (strnlen(line.Text, sizeof line.Text) >= sizeof line.Text) __builtin_trap();

    std::uint8_t before[CRankingTable::kFileSize];
    table.GetEntries(before);
    if (data[0] % 2 == 1 && bodySize == CRankingTable::kFileSize && std::memcmp(before, body, bodySize) != 0)
        __builtin_trap();

    int score = 0;
    std::memcpy(&score, data + size / 2, std::min<std::size_t>(sizeof score, size - size / 2));
    const int rank = table.GetRank(score);
    if (table.Insert("FUZZ", score, data[0]) != (rank < CRankingTable::kNotRanked)) __builtin_trap();
    display.Build(table);

    if (table.Save() != kPackedWriteOk) __builtin_trap();
    CRankingTable loaded;
    loaded.Load();
    std::uint8_t saved[CRankingTable::kFileSize], reloaded[CRankingTable::kFileSize];
    table.GetEntries(saved);
    loaded.GetEntries(reloaded);
    if (std::memcmp(saved, reloaded, sizeof saved) != 0) __builtin_trap();
    return 0;
}
