#pragma once

#include "foundation/cpu_features.h"
#include "platform/fault_injection.h"

namespace tobikumoGameSDK3rd::test {

// Takes the processor's features away for as long as it lives, so the
// blitters run their table loops: the feature singleton is made again while
// the feature query fails.
class WithoutProcessorFeatures {
public:
    WithoutProcessorFeatures() {
        CCpuFeatures::DestroyInstance();
        platform::InjectFault("CPUID", 1);
        CCpuFeatures::GetInstance()->GetCpuType();
        platform::ClearFaults();
    }
    ~WithoutProcessorFeatures() { CCpuFeatures::DestroyInstance(); }
    WithoutProcessorFeatures(const WithoutProcessorFeatures&) = delete;
    WithoutProcessorFeatures& operator=(const WithoutProcessorFeatures&) = delete;
};

}  // namespace tobikumoGameSDK3rd::test
