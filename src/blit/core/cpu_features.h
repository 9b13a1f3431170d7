#pragma once

// What the processor offers the row kernels, asked once per process.
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>

namespace tobikumoGameSDK3rd::cpu_features {

inline bool HasAvx2() {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}

// Enhanced string moves and stores (ERMS): a long `rep stos` or `rep movs`
// writes whole lines without reading them first.
inline bool HasFastStrings() {
    static const bool erms = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & (1u << 9)) != 0;
    }();
    return erms;
}

}  // namespace tobikumoGameSDK3rd::cpu_features
#endif
