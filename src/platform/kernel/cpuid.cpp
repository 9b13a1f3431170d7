#include "platform/kernel/cpuid.h"

#include "platform/fault_injection.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace platform {

bool HasCpuid() {
    // An injected fault answers false before the processor is asked.
    if (ShouldFail("CPUID")) {
        return false;
    }
#if defined(__i386__) || defined(__x86_64__)
    // On i386 this performs the EFLAGS ID-bit test and answers 0 without CPUID.
    return __get_cpuid_max(0, nullptr) != 0;
#else
    return false;
#endif
}

void Cpuid(DWORD function, DWORD registers[4]) {
    // The registers are zeroed first, so a function that __get_cpuid refuses, or a build for
    // another processor, leaves zeros.
    registers[0] = registers[1] = registers[2] = registers[3] = 0;
#if defined(__i386__) || defined(__x86_64__)
    unsigned int a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(function, &a, &b, &c, &d) != 0) {
        registers[0] = a;
        registers[1] = b;
        registers[2] = c;
        registers[3] = d;
    }
#else
    (void)function;
#endif
}

}  // namespace platform
