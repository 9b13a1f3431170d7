/*
 * Keeps one plane factory per thread in a static thread_local_map. CFastDrawOwner makes a screen
 * and installs a factory for it, and CPlane asks the calling thread's factory for a new
 * CFastPlane.
 */
#include "draw/plane_factory.h"

#include "foundation/ktl/exception.h"
#include "foundation/sjis_messages.h"
#include "foundation/thread/thread_local_map.h"

namespace tobikumoGameSDK3rd {

namespace {

KTL::thread_local_map<KTL::counted_ptr<CFastPlaneFactory>>& ThreadFactories() {
    static KTL::thread_local_map<KTL::counted_ptr<CFastPlaneFactory>> factories;
    return factories;
}

}  // namespace

CPlaneBase* CFastPlaneFactory::Create() { return new (std::nothrow) CFastPlane(Draw); }

CFastDrawOwner::CFastDrawOwner() {
    // The screen is made first because the factory stores its raw pointer.
    Draw.attach(new CFastDraw);
    Factory.attach(new CFastPlaneFactory(Draw.get()));
    SetThreadPlaneFactory(Factory);
}

CFastDrawOwner::~CFastDrawOwner() {
    // The thread's factory would point at a screen that is gone: when it is
    // still this owner's, the thread is left without one.
    KTL::counted_ptr<CFastPlaneFactory> current = GetThreadPlaneFactory();
    // The factories are compared by pointer, so a factory that another owner installed later is
    // left in place.
    if (current.get() == Factory.get()) SetThreadPlaneFactory(KTL::counted_ptr<CFastPlaneFactory>());
}

KTL::counted_ptr<CFastPlaneFactory> GetThreadPlaneFactory() {
    auto& factories = ThreadFactories();
    if (factories.is_empty()) return KTL::counted_ptr<CFastPlaneFactory>();
    return factories.get();
}

void SetThreadPlaneFactory(const KTL::counted_ptr<CFastPlaneFactory>& factory) { ThreadFactories().set(factory); }

CPlane::CPlane() { CreateInstance(GetThreadPlaneFactory()); }

void CPlane::CreateInstance(const KTL::counted_ptr<CFastPlaneFactory>& factory) {
    if (!factory.get()) throw KTL::CRuntimeException(sjis::kPlaneFactoryNull);
    CPlaneBase* plane = factory->Create();
    // The old plane is dropped before the new one is attached, so a null result from Create leaves
    // the holder empty.
    Plane.release();
    if (plane) Plane.attach(plane, true, 1);
}

}  // namespace tobikumoGameSDK3rd
