#pragma once

#include <vector>

#include "foundation/ktl/counted_ptr.h"

// The destructor body of every vector of counted pointers in the SDK:
// releases each element in order (the last reference destroys an owned
// object and its holder), then frees the storage, leaving the vector empty
// with no capacity.
namespace tobikumoGameSDK3rd {

template <class T>
void DestroyCountedPtrVector(std::vector<KTL::counted_ptr<T>>& vector) {
    for (KTL::counted_ptr<T>& element : vector) element.release();
    std::vector<KTL::counted_ptr<T>>().swap(vector);
}

}  // namespace tobikumoGameSDK3rd
