/*
 * Picks a stream for a file by its suffix and opens each candidate in turn. If none opens, it
 * falls back to a do-nothing stream, so callers always get an object.
 */
#include "sound/sound_stream_factory.h"

#include "file/file_path.h"
#include "sound/acm_stream.h"
#include "sound/wave_stream.h"

namespace tobikumoGameSDK3rd {

KTL::counted_ptr<CSoundStreamBase> CSoundStreamFactory::CreateStream(const std::string& fileName) {
    const std::string path = MakeFullPath(fileName);
    std::string suffix = ExtractSuffix(path);
    LowerCaseDbcs(suffix);

    KTL::counted_ptr<CSoundStreamBase> stream;
    // A .wav file that fails to open as PCM still gets the compressed-audio attempt, as does any
    // other suffix.
    if (suffix == "wav") {
        stream.attach(new CWaveStream);
        if (stream->Open(path.c_str()) == 0) return stream;
    }
    stream = MakeCompressedStream();
    if (stream.get() != nullptr && stream->Open(path.c_str()) == 0) return stream;
    stream.attach(new CNullSoundStream);
    return stream;
}

KTL::counted_ptr<CSoundStreamBase> CSoundStreamFactory::MakeCompressedStream() {
    KTL::counted_ptr<CSoundStreamBase> stream;
    stream.attach(new CACMStream);
    return stream;
}

}  // namespace tobikumoGameSDK3rd
