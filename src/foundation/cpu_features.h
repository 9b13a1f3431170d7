#pragma once

#include <atomic>
#include <cstdint>

// The processor's features as one small code, probed once per process. The
// effect blitter tests the MMX bit to choose its blend path.
namespace tobikumoGameSDK3rd {

// The codes: 1 no CPUID; 2 CPUID without MMX or CMOV; 3 with CMOV but no
// MMX; from 4 up a set of bits, 4 MMX, 8 SSE, 16 SSE2.
enum CpuType : std::int32_t {
    CpuTypeNoCpuid = 1,
    CpuTypePlain = 2,
    CpuTypeCmov = 3,
    CpuTypeMmx = 4,
    CpuTypeSse = 8,
    CpuTypeSse2 = 16,
};

class CCpuFeatures {
public:
    // The code, probing the processor on the first call.
    std::int32_t GetCpuType();

    // The singleton, created on first use; null only when memory ran out.
    static CCpuFeatures* GetInstance();
    static void DestroyInstance();

    // The code for a processor with or without CPUID and the feature bits
    // (EDX of CPUID function 1).
    static std::int32_t TypeFromFeatures(bool hasCpuid, std::uint32_t featureBits);

private:
    // 0 until probed. Two first calls at once both probe and store the same
    // value, so a relaxed atomic is all the sharing needs.
    std::atomic<std::int32_t> cpuType_{0};
};

}  // namespace tobikumoGameSDK3rd
