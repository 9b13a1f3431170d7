#pragma once

// What the test plug-ins make: the host sees objects only through this.
class ISampleObject {
public:
    virtual int Answer() = 0;
    virtual ~ISampleObject() = default;
};

// Factories of the test plug-ins.
template <class T>
class SampleFactory : public tobikumoGameSDK3rd::CObjectFactoryBase {
public:
    void* Create() override { return static_cast<ISampleObject*>(new T); }
};
