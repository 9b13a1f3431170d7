// A random generator's state loaded from outside bytes (625 little 32-bit
// words: the state, then the index) must draw without reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/random_generator.h"

using namespace tobikumoGameSDK3rd;

namespace {

class ByteStream : public CSerializeStream {
public:
    ByteStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool IsStoring() override { return false; }
    void TransferUInt32(std::uint32_t* value) override { Read(value); }
    void TransferInt(std::int32_t* value) override { Read(value); }
    void TransferString(std::string*) override {}

private:
    template <class T>
    void Read(T* value) {
        std::uint8_t bytes[4] = {0, 0, 0, 0};
        for (std::uint8_t& b : bytes) {
            b = pos_ < size_ ? data_[pos_++] : 0;
        }
        std::memcpy(value, bytes, sizeof bytes);
    }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CRandomGenerator rng(0);
    ByteStream stream(data, size);
    rng.Serialize(stream);
    for (int i = 0; i < 1300; ++i) {
        rng.GetNext();
    }
    return 0;
}
