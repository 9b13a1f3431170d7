#include "foundation/trig_table.h"

#include <cmath>

namespace tobikumoGameSDK3rd {

namespace {
// The double nearest pi; with it, double arithmetic and truncation give
// every entry exactly.
constexpr double kPi = 3.141592653589793;
}  // namespace

CTrigTable::CTrigTable() {
    for (int i = 0; i < kCosineSize; ++i) {
        cosine[i] = static_cast<std::int32_t>(65536.0 * std::cos(i * kPi / 256.0));
    }
    for (int i = 0; i < kArctangentSize; ++i) {
        arctangent[i] = static_cast<std::int16_t>(std::atan(i / 256.0) * 32768.0 / kPi);
    }
}

const CTrigTable& GetTrigTable() {
    static const CTrigTable table;
    return table;
}

namespace {
// Filled before the program's entry point runs, as its readers expect.
[[maybe_unused]] const CTrigTable& earlyTable = GetTrigTable();
}  // namespace

}  // namespace tobikumoGameSDK3rd
