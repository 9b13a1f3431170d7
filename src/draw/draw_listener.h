/*
 * Declares the callbacks drawn at presentation time, one taking a DC and one taking a plane, and a
 * list interface whose implementation stores plain pointers.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win_types.h"

namespace tobikumoGameSDK3rd {

class CFastPlane;

// Something drawn at presentation time, onto the secondary plane or through
// a DC of it.
class CDrawListener {
public:
    virtual void OnDraw(platform::HDC dc) = 0;
    virtual void OnDraw(CFastPlane* plane) = 0;
    virtual ~CDrawListener() = default;
    // The list reads this on every call, so a disabled listener stays registered and only skips
    // drawing.
    bool Enabled = true;
};

class CDrawListenerListBase {
public:
    virtual std::int32_t Add(CDrawListener* listener) = 0;
    virtual void RemoveAll(CDrawListener* listener) = 0;
    virtual void Clear() = 0;
    virtual bool IsEmpty() = 0;
    virtual void CallDC(platform::HDC dc) = 0;
    virtual void CallPlane(CFastPlane* plane) = 0;
    virtual ~CDrawListenerListBase() = default;
};

// The listeners are not owned.
class CDrawListenerList : public CDrawListenerListBase {
public:
    std::int32_t Add(CDrawListener* listener) override;
    void RemoveAll(CDrawListener* listener) override;
    void Clear() override { Listeners.clear(); }
    bool IsEmpty() override { return Listeners.empty(); }
    void CallDC(platform::HDC dc) override;
    void CallPlane(CFastPlane* plane) override;

private:
    // May hold null and repeated pointers; both calls step over null.
    std::vector<CDrawListener*> Listeners;
};

}  // namespace tobikumoGameSDK3rd
