/*
 * Checks that Headless is the starting backend and that CurrentBackend reports what SelectBackend
 * chose.
 */
#include "platform/backend.h"

#include <gtest/gtest.h>

TEST(Backend, DefaultsToHeadlessAndKeepsTheChoice) {
    EXPECT_EQ(platform::CurrentBackend(), platform::BackendKind::Headless);
    platform::SelectBackend(platform::BackendKind::Sdl);
    EXPECT_EQ(platform::CurrentBackend(), platform::BackendKind::Sdl);
    platform::SelectBackend(platform::BackendKind::Headless);
}
