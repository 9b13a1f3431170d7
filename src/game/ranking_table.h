#pragma once

#include <cstddef>
#include <cstdint>

#include "game/game_part.h"

namespace tobikumoGameSDK3rd {

// One line of the ranking, 20 bytes in the file.
struct RankingEntry {
    static constexpr std::size_t kFileSize = 20;

    // 8 characters padded with spaces and a zero byte; the last 3 bytes mean
    // nothing. A name read from a file may lack its zero byte.
    char Name[12]{};
    std::int32_t Score = 0;
    std::int16_t Level = 0;
    std::int16_t Reserved = 0;
};

// The top five, best first, and the rank of the game just played.
class CRankingTable : public CGamePart {
public:
    static constexpr int kEntryCount = 5;
    static constexpr std::size_t kFileSize = kEntryCount * RankingEntry::kFileSize;  // 100
    static constexpr const char* kFileName = "teskar4.sav";
    static constexpr int kNotRanked = 5;

    CRankingTable();

    // Clears the rank only: the entries live as long as the game.
    int Reset() override;
    int Draw() override;

    // The file's entries, or the defaults when it cannot be read or does not
    // unpack to exactly 100 bytes.
    void Load();
    // The result of writing the file (see WritePackedFile).
    int Save() const;
    static bool IsValidSize(std::size_t size) { return size == kFileSize; }
    void SetDefaults();
    // Takes the entries from 100 bytes in the file's layout.
    void SetEntries(const std::uint8_t* bytes);
    // The entries in the file's layout.
    void GetEntries(std::uint8_t* bytes) const;

    // The first place whose score is strictly below; 5 for none. Stored.
    int GetRank(int score);
    // Inserts at the stored rank; false when it is 5 or more.
    bool Insert(const char* name, int score, int level);

    std::int32_t Rank = 0;
    RankingEntry Entries[kEntryCount];
};

}  // namespace tobikumoGameSDK3rd
