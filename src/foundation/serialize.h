#pragma once

#include <cstdint>
#include <string>

// Objects that transfer their state through a serialisation stream. The same
// calls serve both directions: each transfer writes the value when the stream
// stores and overwrites it when the stream loads.
namespace tobikumoGameSDK3rd {

class CSerializeStream {
public:
    virtual bool IsStoring() = 0;
    virtual void TransferUInt32(std::uint32_t* value) = 0;
    virtual void TransferString(std::string* value) = 0;
    virtual void TransferInt(std::int32_t* value) = 0;
    // True once a loading stream has no data left; a stream that cannot
    // tell answers false.
    virtual bool AtEnd() { return false; }
    virtual ~CSerializeStream() = default;
};

class CSerializableBase {
public:
    virtual void Serialize(CSerializeStream& stream) = 0;
    virtual ~CSerializableBase() = default;
};

}  // namespace tobikumoGameSDK3rd
