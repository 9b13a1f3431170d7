/*
 * Tests CCpuFeatures. It checks how CPUID feature bits map to a type code, that the probed answer
 * is cached, and that a processor without CPUID is handled, using the injected "CPUID" fault. It
 * also checks the singleton lifecycle.
 */
#include "foundation/cpu_features.h"

#include <gtest/gtest.h>

#include "platform/fault_injection.h"

namespace {

using namespace tobikumoGameSDK3rd;

// EDX bit positions from CPUID leaf 1 for CMOV, MMX, SSE and SSE2.
constexpr std::uint32_t kCmov = 1u << 15;
constexpr std::uint32_t kMmx = 1u << 23;
constexpr std::uint32_t kSse = 1u << 25;
constexpr std::uint32_t kSse2 = 1u << 26;

TEST(CpuFeatures, TypeFromFeatureBits) {
    struct Case {
        bool hasCpuid;
        std::uint32_t bits;
        std::int32_t expected;
    };
    // Without CPUID the result is 1 whatever the bits. With CPUID it is 2, plus 1 for CMOV when
    // MMX is absent. MMX gives 4, and CMOV then adds nothing. SSE adds 8 and SSE2 adds 16, but
    // only together with MMX: 4+8+16 = 28. The all-ones case shows that other bits are ignored.
    const Case cases[] = {
        {false, kMmx | kSse | kSse2, 1},
        {true, 0, 2},
        {true, kCmov, 3},
        {true, kSse | kSse2, 2},  // SSE without MMX does not count
        {true, kMmx, 4},
        {true, kMmx | kCmov, 4},
        {true, kMmx | kSse, 12},
        {true, kMmx | kSse2, 20},
        {true, kMmx | kSse | kSse2, 28},
        {true, 0xFFFFFFFFu, 28},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCpuFeatures::TypeFromFeatures(c.hasCpuid, c.bits), c.expected)
            << c.hasCpuid << " " << std::hex << c.bits;
    }
}

TEST(CpuFeatures, ProbesOnceAndKeepsTheAnswer) {
    platform::ClearFaults();
    CCpuFeatures features;
    const std::int32_t type = features.GetCpuType();
#if defined(__x86_64__)
    // Masks the MMX, SSE and SSE2 flags, which sum to 28.
    EXPECT_EQ(type & (CpuTypeMmx | CpuTypeSse | CpuTypeSse2), 28);  // every x86-64 has all three
#endif
    // A processor that lost CPUID afterwards changes nothing: the answer is cached.
    platform::InjectFault("CPUID", -1);
    EXPECT_EQ(features.GetCpuType(), type);
    platform::ClearFaults();
}

TEST(CpuFeatures, ProcessorWithoutCpuid) {
    // The fault's value of 1 makes the probe report that no CPUID instruction exists.
    platform::InjectFault("CPUID", 1);
    CCpuFeatures features;
    EXPECT_EQ(features.GetCpuType(), CpuTypeNoCpuid);
    platform::ClearFaults();
}

TEST(CpuFeatures, SingletonLivesUntilDestroyed) {
    CCpuFeatures* first = CCpuFeatures::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CCpuFeatures::GetInstance(), first);
    EXPECT_NE(first->GetCpuType(), 0);
    // DestroyInstance deletes the singleton, and the next GetInstance makes a fresh one that
    // probes again.
    CCpuFeatures::DestroyInstance();
    CCpuFeatures::DestroyInstance();  // a second call finds nothing to delete
    CCpuFeatures* again = CCpuFeatures::GetInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetCpuType(), 0);
}

}  // namespace
