/*
 * Keeps the five ranking entries in memory and moves them to and from the packed save file as 100
 * bytes, 20 per entry. Each entry is 12 name bytes, then score, level and reserved as
 * little-endian 32-, 16- and 16-bit values. GetRank stores the place a score earns, and Insert
 * writes at that stored place, so Insert must follow GetRank for the same score. Reset sets Rank
 * to 0. Draw shows the heading and, for ranks 0 to 4, the matching ordinal.
 */
#include "game/ranking_table.h"

#include <cstring>
#include <vector>

#include "game/packed_file.h"
#include "game/sprite_drawing.h"

namespace tobikumoGameSDK3rd {

CRankingTable::CRankingTable() { SetDefaults(); }

int CRankingTable::Reset() {
    Rank = 0;
    return 1;
}

void CRankingTable::SetDefaults() {
    static constexpr std::int32_t kScores[kEntryCount] = {10000, 8000, 6000, 4000, 2000};
    for (int i = 0; i < kEntryCount; ++i) {
        RankingEntry& e = Entries[i];
        std::memset(e.Name, 0, sizeof e.Name);
        // The memset has already zeroed the field, so the 8 copied characters are followed by a
        // zero byte.
        std::memcpy(e.Name, "RAVOSK  ", 8);
        e.Score = kScores[i];
        e.Level = 1;
        e.Reserved = 0;
    }
}

// Expects at least 100 bytes. Each entry's fields are read at offsets 0, 12, 16 and 18 of its 20
// bytes.
void CRankingTable::SetEntries(const std::uint8_t* bytes) {
    for (int i = 0; i < kEntryCount; ++i, bytes += RankingEntry::kFileSize) {
        RankingEntry& e = Entries[i];
        std::memcpy(e.Name, bytes, sizeof e.Name);
        // The top byte is widened to 32 unsigned bits before it is shifted, so a byte of 0x80 or
        // more does not shift into an int's sign bit.
        e.Score = static_cast<std::int32_t>(bytes[12] | bytes[13] << 8 | bytes[14] << 16 |
                                            static_cast<std::uint32_t>(bytes[15]) << 24);
        e.Level = static_cast<std::int16_t>(bytes[16] | bytes[17] << 8);
        e.Reserved = static_cast<std::int16_t>(bytes[18] | bytes[19] << 8);
    }
}

void CRankingTable::GetEntries(std::uint8_t* bytes) const {
    for (int i = 0; i < kEntryCount; ++i, bytes += RankingEntry::kFileSize) {
        const RankingEntry& e = Entries[i];
        std::memcpy(bytes, e.Name, sizeof e.Name);
        const auto score = static_cast<std::uint32_t>(e.Score);
        // Writes the same little-endian layout that SetEntries reads, so a save followed by a load
        // gives back the same entries.
        for (int b = 0; b < 4; ++b) bytes[12 + b] = static_cast<std::uint8_t>(score >> (8 * b));
        const auto level = static_cast<std::uint16_t>(e.Level), reserved = static_cast<std::uint16_t>(e.Reserved);
        bytes[16] = static_cast<std::uint8_t>(level);
        bytes[17] = static_cast<std::uint8_t>(level >> 8);
        bytes[18] = static_cast<std::uint8_t>(reserved);
        bytes[19] = static_cast<std::uint8_t>(reserved >> 8);
    }
}

void CRankingTable::Load() {
    std::vector<std::uint8_t> bytes;
    // Any read failure or wrong size falls back to the defaults, so the entries all come from the
    // file or all are defaults.
    if (ReadPackedFile(kFileName, bytes) != kPackedReadOk || !IsValidSize(bytes.size()))
        SetDefaults();
    else
        SetEntries(bytes.data());
}

int CRankingTable::Save() const {
    std::uint8_t bytes[kFileSize];
    GetEntries(bytes);
    return WritePackedFile(kFileName, bytes, kFileSize);
}

int CRankingTable::GetRank(int score) {
    Rank = kNotRanked;
    for (int i = 0; i < kEntryCount; ++i)
        if (Entries[i].Score < score) {
            Rank = i;
            break;
        }
    return Rank;
}

bool CRankingTable::Insert(const char* name, int score, int level) {
    if (Rank < 0 || Rank >= kNotRanked) return false;
    // Every entry from Rank down moves one place lower, and the last entry is dropped.
    for (int i = kEntryCount - 1; i > Rank; --i) Entries[i] = Entries[i - 1];
    RankingEntry& e = Entries[Rank];
    // The name up to and including its zero byte, never past the 8
    // characters and the zero the field holds.
    const std::size_t length = strnlen(name, 8);
    std::memcpy(e.Name, name, length);
    e.Name[length] = '\0';
    e.Score = score;
    e.Level = static_cast<std::int16_t>(level);
    return true;
}

int CRankingTable::Draw() {
    static constexpr const char* kOrdinals[kEntryCount] = {"1st !!", "2nd !!", "3rd !!", "4th !!", "5th !!"};
    DrawBitmapText(kTextLarge, 0, 0, "RANKING IN ");
    // "RANKING IN " is 11 glyphs of 20 pixels, so the ordinal follows it at x 240. Rank 5, meaning
    // not ranked, draws no ordinal.
    if (Rank >= 0 && Rank < kEntryCount) DrawBitmapText(kTextLarge, 240, 0, kOrdinals[Rank]);
    return 1;
}

}  // namespace tobikumoGameSDK3rd
