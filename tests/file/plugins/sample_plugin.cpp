// A plug-in with one class, as a DLL of the original platform would be.
#include "file/object_creater.h"
#include "sample_interface.h"

namespace {
class SampleObject : public ISampleObject {
public:
    int Answer() override { return 7; }
};
}  // namespace

extern "C" void TobiDllInitializer(tobikumoGameSDK3rd::CObjectCreater* creater) {
    tobikumoGameSDK3rd::CObjectCreaterBase* registry = creater;
    registry->RegisterFactory("SampleObject", new SampleFactory<SampleObject>);
}
