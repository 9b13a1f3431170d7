// Input: a string map's serialized form as a byte stream: 32-bit numbers,
// strings as a 32-bit length and their bytes. Loading must stop at the end
// of the data whatever the count says; storing what was loaded and loading
// that again must give the same entries.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "file/string_map.h"

using namespace tobikumoGameSDK3rd;

namespace {

class ByteStream : public CSerializeStream {
public:
    // Loading from outside bytes.
    ByteStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size), storing_(false) {}
    // Storing, then StartLoading reads the stored bytes back.
    ByteStream() = default;
    bool IsStoring() override { return storing_; }
    void StartLoading() {
        storing_ = false;
        data_ = stored_.data();
        size_ = stored_.size();
        pos_ = 0;
    }
    void TransferUInt32(std::uint32_t* value) override { Transfer(value); }
    void TransferInt(std::int32_t* value) override { Transfer(value); }
    void TransferString(std::string* value) override {
        std::uint32_t length = static_cast<std::uint32_t>(value->size());
        Transfer(&length);
        if (storing_) {
            stored_.insert(stored_.end(), value->begin(), value->end());
            return;
        }
        const std::size_t take = std::min<std::size_t>(length, size_ - pos_);
        value->assign(reinterpret_cast<const char*>(data_ + pos_), take);
        pos_ += take;
    }
    bool AtEnd() override { return !storing_ && pos_ >= size_; }

private:
    template <class T>
    void Transfer(T* value) {
        if (storing_) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(value);
            stored_.insert(stored_.end(), bytes, bytes + 4);
            return;
        }
        std::uint8_t bytes[4] = {0, 0, 0, 0};
        for (std::uint8_t& b : bytes) b = pos_ < size_ ? data_[pos_++] : 0;
        std::memcpy(value, bytes, sizeof bytes);
    }
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    bool storing_ = true;
    std::vector<std::uint8_t> stored_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteStream input(data, size);
    CStringDictionary map;
    map.Serialize(input);
    // Each entry takes at least two length fields.
    if (map.GetMap()->size() > size / 8 + 1) __builtin_trap();

    ByteStream round;
    map.Serialize(round);
    round.StartLoading();
    CStringDictionary again;
    again.Serialize(round);
    if (*again.GetMap() != *map.GetMap()) __builtin_trap();
    return 0;
}
