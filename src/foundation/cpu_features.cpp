/*
 * Turns the EDX feature bits of CPUID function 1 into a small code and caches it in cpuType_ after
 * the first probe. The singleton is created on first use and registers its destruction at exit
 * once.
 */
#include "foundation/cpu_features.h"

#include <new>

#include "foundation/thread/singleton_lock.h"
#include "platform/kernel/cpuid.h"

namespace tobikumoGameSDK3rd {

namespace {
constexpr std::uint32_t kCmovBit = 1u << 15;
constexpr std::uint32_t kMmxBit = 1u << 23;
constexpr std::uint32_t kSseBit = 1u << 25;
constexpr std::uint32_t kSse2Bit = 1u << 26;

std::atomic<CCpuFeatures*> instance{nullptr};
std::atomic<bool> destroyerRegistered{false};

void DestroyAtExit() { CCpuFeatures::DestroyInstance(); }
}  // namespace

std::int32_t CCpuFeatures::TypeFromFeatures(bool hasCpuid, std::uint32_t featureBits) {
    if (!hasCpuid) {
        return CpuTypeNoCpuid;
    }
    // Without MMX, only CMOV is looked at; for example, bits with CMOV alone give 3.
    if ((featureBits & kMmxBit) == 0) {
        return (featureBits & kCmovBit) != 0 ? CpuTypeCmov : CpuTypePlain;
    }
    // With MMX, SSE and SSE2 add their bits, so all three together give 4|8|16 = 28.
    std::int32_t type = CpuTypeMmx;
    if ((featureBits & kSseBit) != 0) {
        type |= CpuTypeSse;
    }
    if ((featureBits & kSse2Bit) != 0) {
        type |= CpuTypeSse2;
    }
    return type;
}

std::int32_t CCpuFeatures::GetCpuType() {
    std::int32_t type = cpuType_.load(std::memory_order_relaxed);
    // Every code is nonzero, so 0 means the processor has not been probed yet.
    if (type != 0) {
        return type;
    }
    const bool hasCpuid = platform::HasCpuid();
    platform::DWORD registers[4] = {0, 0, 0, 0};
    // Without CPUID the registers stay 0, and hasCpuid alone decides the code.
    if (hasCpuid) {
        platform::Cpuid(1, registers);
    }
    type = TypeFromFeatures(hasCpuid, registers[3]);
    cpuType_.store(type, std::memory_order_relaxed);
    return type;
}

CCpuFeatures* CCpuFeatures::GetInstance() {
    return singleton_detail::ensure(instance, SingletonLockId::CpuFeatures, [] {
        singleton_detail::at_exit_once(destroyerRegistered, &DestroyAtExit);
        return new (std::nothrow) CCpuFeatures;
    });
}

void CCpuFeatures::DestroyInstance() { singleton_detail::destroy(instance, SingletonLockId::CpuFeatures); }

}  // namespace tobikumoGameSDK3rd
