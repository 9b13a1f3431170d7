#pragma once

#include "foundation/ktl/counted_ptr.h"
#include "sound/sound_stream_factory.h"

// The buffer options of a sound factory, shared by every wave sound it
// makes, with the stream factory those sounds read through.
namespace tobikumoGameSDK3rd {

class CSoundParameter {
public:
    CSoundParameter() { streamFactory_.attach(new CSoundStreamFactory); }
    virtual ~CSoundParameter() = default;
    virtual void SetGlobalFocus(bool on) { globalFocus_ = on; }
    virtual bool IsGlobalFocus() { return globalFocus_; }
    virtual void SetPanControl(bool on) { panControl_ = on; }
    virtual bool IsPanControl() { return panControl_; }
    virtual void SetFrequencyControl(bool on) { frequencyControl_ = on; }
    virtual bool IsFrequencyControl() { return frequencyControl_; }
    virtual void SetStreamFactory(const KTL::counted_ptr<CSoundStreamFactory>& factory) { streamFactory_ = factory; }
    virtual KTL::counted_ptr<CSoundStreamFactory> GetStreamFactory() { return streamFactory_; }

private:
    bool globalFocus_ = false;
    bool panControl_ = false;
    bool frequencyControl_ = false;
    KTL::counted_ptr<CSoundStreamFactory> streamFactory_;
};

}  // namespace tobikumoGameSDK3rd
