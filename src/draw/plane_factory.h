#pragma once

#include "draw/fast_draw.h"
#include "draw/plane_base.h"
#include "foundation/ktl/counted_ptr.h"

namespace tobikumoGameSDK3rd {

// Makes empty planes bound to one screen: the seam through which the planes
// a thread makes get their screen.
// No other kind of factory exists, so it has no virtual destructor.
class CFastPlaneFactory final {
public:
    explicit CFastPlaneFactory(CFastDraw* draw) : Draw(draw) {}
    // A new CFastPlane on the screen; null when memory runs out.
    virtual CPlaneBase* Create();
    CFastDraw* GetDraw() const { return Draw; }

private:
    CFastDraw* Draw;
};

// Owns the calling thread's screen and installs a plane factory for it as
// the thread's plane factory. Build it before any CPlane on that thread.
class CFastDrawOwner {
public:
    CFastDrawOwner();
    ~CFastDrawOwner();
    CFastDrawOwner(const CFastDrawOwner&) = delete;
    CFastDrawOwner& operator=(const CFastDrawOwner&) = delete;

    CFastDraw* Get() const { return Draw.get(); }
    CFastDraw* operator->() const { return Draw.checked_get(); }

private:
    KTL::counted_ptr<CFastDraw> Draw;
    KTL::counted_ptr<CFastPlaneFactory> Factory;
};

// The calling thread's plane factory (one more reference), or an empty pointer.
KTL::counted_ptr<CFastPlaneFactory> GetThreadPlaneFactory();
// Installs (or with an empty pointer removes) the calling thread's factory.
void SetThreadPlaneFactory(const KTL::counted_ptr<CFastPlaneFactory>& factory);

// The game's holder of one plane, made by the thread's plane factory.
class CPlane {
public:
    // Throws KTL::CRuntimeException when the thread has no plane factory.
    CPlane();
    void CreateInstance(const KTL::counted_ptr<CFastPlaneFactory>& factory);
    CPlaneBase* operator->() const { return Plane.checked_get(); }
    CPlaneBase& operator*() const { return *Plane.checked_get(); }
    CPlaneBase* get() const { return Plane.get(); }

private:
    KTL::counted_ptr<CPlaneBase> Plane;
};

}  // namespace tobikumoGameSDK3rd
