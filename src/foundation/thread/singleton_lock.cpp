#include "foundation/thread/singleton_lock.h"

namespace tobikumoGameSDK3rd {

CCriticalSection& singleton_lock(SingletonLockId id) {
    // Built on first use, which is before any singleton can need it, whatever
    // order the translation units are initialised in.
    static CCriticalSection locks[8];
    const int index = static_cast<int>(id) - 1;
    return locks[index >= 0 && index < 8 ? index : 0];
}

}  // namespace tobikumoGameSDK3rd
