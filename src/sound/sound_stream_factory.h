#pragma once

#include <string>

#include "foundation/ktl/counted_ptr.h"
#include "sound/sound_stream.h"

// Chooses and opens the stream for a sound file name: the PCM stream for a
// ".wav" name, then the compressed-audio stream, else the do-nothing stream.
namespace tobikumoGameSDK3rd {

class CSoundStreamFactoryBase {
public:
    virtual ~CSoundStreamFactoryBase() = default;
    virtual KTL::counted_ptr<CSoundStreamBase> CreateStream(const std::string& fileName) = 0;
};

class CSoundStreamFactory : public CSoundStreamFactoryBase {
public:
    // Open, or a CNullSoundStream; never empty.
    KTL::counted_ptr<CSoundStreamBase> CreateStream(const std::string& fileName) override;

protected:
    // The compressed-audio candidate, not yet opened; an empty one counts as
    // a candidate that fails to open.
    virtual KTL::counted_ptr<CSoundStreamBase> MakeCompressedStream();
};

}  // namespace tobikumoGameSDK3rd
