/*
 * Keeps listeners in insertion order and calls them in that order, skipping null entries and
 * disabled ones at each call.
 */
#include "draw/draw_listener.h"

#include <algorithm>

namespace tobikumoGameSDK3rd {

// Duplicates are kept; the result is the count after the addition.
std::int32_t CDrawListenerList::Add(CDrawListener* listener) {
    Listeners.push_back(listener);
    return static_cast<std::int32_t>(Listeners.size());
}

// Every entry equal to the pointer is removed.
void CDrawListenerList::RemoveAll(CDrawListener* listener) {
    Listeners.erase(std::remove(Listeners.begin(), Listeners.end(), listener), Listeners.end());
}

void CDrawListenerList::CallDC(platform::HDC dc) {
    for (CDrawListener* listener : Listeners)
        if (listener && listener->Enabled) listener->OnDraw(dc);
}

void CDrawListenerList::CallPlane(CFastPlane* plane) {
    for (CDrawListener* listener : Listeners)
        if (listener && listener->Enabled) listener->OnDraw(plane);
}

}  // namespace tobikumoGameSDK3rd
