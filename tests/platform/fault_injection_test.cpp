/*
 * Checks that InjectFault arms only the named call and that ShouldFail then answers in the pattern
 * its two counts set. It also checks that RecordCall keeps names in order until ClearRecordedCalls
 * empties the list.
 */
#include "platform/fault_injection.h"

#include <gtest/gtest.h>

namespace {

struct FaultCase {
    int count;
    int after;
    std::vector<bool> expected;  // ShouldFail answers for successive calls
};

TEST(FaultInjection, PassesThenFailsAsArmed) {
    // {1, 0} fails the first call only; {2, 1} passes one call and then fails two; {-1, 2} passes
    // two and then fails each later call checked; {0, 0} never fails.
    const FaultCase cases[] = {
        {1, 0, {true, false, false}},
        {2, 1, {false, true, true, false}},
        {-1, 2, {false, false, true, true, true}},
        {0, 0, {false, false}},
    };
    for (const FaultCase& c : cases) {
        platform::ClearFaults();
        platform::InjectFault("CreateFileA", c.count, c.after);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(platform::ShouldFail("CreateFileA"), c.expected[i])
                << "count " << c.count << " after " << c.after << " call " << i;
        }
        EXPECT_FALSE(platform::ShouldFail("ReadFile")) << "other calls are untouched";
    }
    platform::ClearFaults();
}

TEST(FaultInjection, RecordsCallsInOrder) {
    platform::ClearRecordedCalls();
    platform::RecordCall("a");
    platform::RecordCall("b");
    EXPECT_EQ(platform::RecordedCalls(), (std::vector<std::string>{"a", "b"}));
    platform::ClearRecordedCalls();
    EXPECT_TRUE(platform::RecordedCalls().empty());
}

}  // namespace
