/*
 * Turns the ranking table into six text lines, a heading and one line per entry. Every line sits 2
 * x Slide pixels right of its place. Update lowers each Slide until the lines settle, and Draw
 * leaves out any line that still starts at x 512 or beyond. Build must run first, or every line is
 * blank.
 */
#include "game/ranking_display.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/ranking_table.h"
#include "game/sprite_drawing.h"

namespace tobikumoGameSDK3rd {

int CRankingDisplay::Reset() {
    for (RankingLine& line : Lines) line = RankingLine{};
    return 1;
}

void CRankingDisplay::Build(const CRankingTable& table) {
    Reset();
    Lines[0].X = 32;
    Lines[0].Y = 64;
    std::snprintf(Lines[0].Text, sizeof Lines[0].Text, "%s", "  NAME     SCORE    Lv");
    for (int k = 1; k < kLineCount; ++k) {
        const RankingEntry& entry = table.Entries[k - 1];
        // A name read from a file may lack its zero byte: it ends with the field.
        const std::string name(entry.Name, strnlen(entry.Name, sizeof entry.Name));
        RankingLine& line = Lines[k];
        // For example, rank 1 with the default entry gives "1 RAVOSK      10000  1". snprintf cuts
        // the text at the 48-byte field.
        std::snprintf(line.Text, sizeof line.Text, "%1d %s %8d %2d", k, name.c_str(), static_cast<int>(entry.Score),
                      static_cast<int>(entry.Level));
        line.X = 32;
        line.Y = static_cast<std::int16_t>(40 * k + 64);
        line.Slide = 160 * k;
    }
}

void CRankingDisplay::Update() {
    for (RankingLine& line : Lines)
        if (line.Slide > 0) line.Slide -= 5;
}

int CRankingDisplay::Draw() {
    for (const RankingLine& line : Lines) {
        const int x = line.X + 2 * line.Slide;
        if (x < 512) DrawBitmapText(kTextLarge, x, line.Y, line.Text);
    }
    return 1;
}

}  // namespace tobikumoGameSDK3rd
