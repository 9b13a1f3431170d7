// A plug-in that loads another from its initialiser before it registers its
// own class: that class must still belong to this plug-in.
#include "file/object_creater.h"
#include "sample_interface.h"

namespace {
class NestedObject : public ISampleObject {
public:
    int Answer() override { return 11; }
};
}  // namespace

extern "C" void TobiDllInitializer(tobikumoGameSDK3rd::CObjectCreater* creater) {
    tobikumoGameSDK3rd::CObjectCreaterBase* registry = creater;
    registry->LoadPlugIn("sample_plugin.dll");
    registry->RegisterFactory("NestedObject", new SampleFactory<NestedObject>);
}
