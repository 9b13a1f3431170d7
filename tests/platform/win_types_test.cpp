/*
 * Checks that the platform types have the SDK's widths and RECT size, that RGB packs red lowest,
 * and that E_FAIL fails while S_FALSE succeeds.
 */
#include "platform/win_types.h"

#include <gtest/gtest.h>

TEST(WinTypes, WidthsAndPackingMatchTheCallsTheSdkMakes) {
    static_assert(sizeof(platform::DWORD) == 4 && sizeof(platform::LONG) == 4);
    static_assert(sizeof(platform::WPARAM) == sizeof(void*) && sizeof(platform::LPARAM) == sizeof(void*));
    static_assert(sizeof(platform::RECT) == 16);
    EXPECT_EQ(platform::RGB(0x12, 0x34, 0x56), 0x563412u);
    EXPECT_TRUE(platform::FAILED(platform::E_FAIL));
    EXPECT_TRUE(platform::SUCCEEDED(platform::S_FALSE));
}
