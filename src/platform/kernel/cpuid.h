#pragma once

#include "platform/win_types.h"

// The processor's feature query (the CPUID instruction). On a processor
// without it, or not an x86 at all, HasCpuid is false and Cpuid answers zeros.
namespace platform {

// Whether the processor has the CPUID instruction (on a 32-bit x86: whether
// the ID bit of EFLAGS can be toggled). Injectable as "CPUID".
bool HasCpuid();

// EAX, EBX, ECX and EDX of CPUID for `function` (zeros beyond the highest
// function the processor offers).
void Cpuid(DWORD function, DWORD registers[4]);

}  // namespace platform
