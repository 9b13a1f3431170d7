// Input: the bytes of a file named "f.tbg", read by the SDK's image loaders.
#include "image_loader_fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    image_loader_fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    image_loader_fuzz::Run("f.tbg", data, size);
    return 0;
}
