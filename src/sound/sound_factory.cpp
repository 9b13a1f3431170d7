/*
 * Builds every sound for a thread through one CSoundFactory, which registers itself in a
 * per-thread store when constructed so that CSound::Load can find it. CreateByType picks the
 * class, and for DirectMusic and wave sounds it takes a reference on the shared device objects;
 * each of these first takes one on the DirectSound device. Every listed sound is handed out in a
 * counted pointer whose destroyer deletes the sound and then calls back into the factory. That
 * callback drops the sound from sounds_ and releases its references, deleting a shared device when
 * its count reaches 0.
 */
#include "sound/sound_factory.h"

#include <algorithm>

#include "file/file_path.h"
#include "foundation/ktl/exception.h"
#include "foundation/sjis_messages.h"
#include "sound/direct_music.h"
#include "sound/midi_output_dm.h"
#include "sound/midi_output_mci.h"
#include "sound/wave_sound.h"

namespace tobikumoGameSDK3rd {

namespace {

// A function-local static, so the store exists on first use regardless of static initialization
// order.
KTL::thread_local_map<KTL::counted_ptr<CSoundFactory>>& FactoryStore() {
    static KTL::thread_local_map<KTL::counted_ptr<CSoundFactory>> store;
    return store;
}

// Wraps factory->*member(sound) as a callback; R lets both the bool and the void release functions
// be bound.
template <class R>
KTL::counted_ptr<KTL::function_callback> Bind(CSoundFactory* factory, R (CSoundFactory::*member)(CSoundBase*),
                                              CSoundBase* sound) {
    KTL::counted_ptr<KTL::function_callback> callback;
    callback.attach(new KTL::member_function_callback_arg<CSoundFactory, CSoundBase*, R>(member, factory, sound));
    return callback;
}

}  // namespace

CDirectSoundHolder::~CDirectSoundHolder() { delete Object; }
void CDirectSoundHolder::Create() { Object = new CDirectSound; }

CDirectMusicHolder::~CDirectMusicHolder() { delete Object; }
void CDirectMusicHolder::Create() { Object = new CDirectMusic(Argument); }

CWaveOutputHolder::~CWaveOutputHolder() { delete Object; }
void CWaveOutputHolder::Create() { Object = new CWaveOutputDirectSound(Argument); }

// sound_ is cleared before the delete, so a second destroy deletes nothing. The sound is deleted
// before the callback runs, so the DirectMusic or wave output it used is still alive during its
// destructor. The callback then only compares the old pointer against sounds_ and never
// dereferences it.
void callback_delete_destroyer::destroy() {
    CSoundBase* sound = sound_;
    sound_ = nullptr;
    delete sound;
    KTL::counted_ptr<KTL::function_callback> callback = callback_;
    callback_.release();
    if (callback.get() != nullptr) callback->run();
}

// Registers itself in the store as this thread's factory.
CSoundFactory::CSoundFactory() {
    parameter_.attach(new CSoundParameter);
    KTL::counted_ptr<CSoundFactory> self;
    self.attach(this, false, 1);
    FactoryStore().set(self);
}

CSoundFactory::~CSoundFactory() {
    // sounds_ holds raw pointers only, so clearing it deletes no sound.
    parameter_.release();
    sounds_.clear();
    // A thread whose factory is gone must not reach it through the store.
    if (!FactoryStore().is_empty() && FactoryStore().get().get() == this) {
        FactoryStore().set(KTL::counted_ptr<CSoundFactory>());
    }
    // Shared devices are deleted whatever their counts: wave output and DirectMusic first, then
    // the DirectSound device they were built on.
    delete waveOutput_.Object;
    waveOutput_.Object = nullptr;
    delete directMusic_.Object;
    directMusic_.Object = nullptr;
    delete directSound_.Object;
    directSound_.Object = nullptr;
}

// 5 becomes a streamed wave sound and 4 a non-streamed one, as SetStreamMode in CreateByType
// decides.
KTL::counted_ptr<CSoundBase> CSoundFactory::CreateWaveSound(bool stream) { return CreateByType(stream ? 5 : 4); }

// Type 3 takes its stream mode from IsStreamDefault.
KTL::counted_ptr<CSoundBase> CSoundFactory::CreateDefaultWaveSound() { return CreateByType(3); }

KTL::counted_ptr<CSoundBase> CSoundFactory::CreateSound(const std::string& fileName) {
    std::string suffix = ExtractSuffix(fileName);
    LowerCaseDbcs(suffix);
    // The suffix is lowered first, so "MID" and "Mid" also pick MIDI; any other suffix goes to the
    // default wave sound.
    KTL::counted_ptr<CSoundBase> sound = suffix == "mid" ? CreateMIDISound() : CreateDefaultWaveSound();
    if (sound->Open(fileName) != 0) {
        // A sound that fails to open is dropped, and an unlisted null sound is returned in its
        // place.
        sound.release();
        return MakeNullSound();
    }
    return sound;
}

KTL::counted_ptr<CSoundBase> CSoundFactory::CreateMIDISound() {
    KTL::counted_ptr<CSoundBase> sound = CreateByType(firstMIDI_);
    // CreateByType answers with a null sound when the first type's device cannot be used, and then
    // the second type is tried. If that also fails, its null sound is returned.
    if (sound->GetType() == SOUND_TYPE_NULL) sound = CreateByType(secondMIDI_);
    return sound;
}

KTL::counted_ptr<CSoundBase> CSoundFactory::MakeNullSound() {
    KTL::counted_ptr<CSoundBase> sound;
    sound.attach(new CNullSound);
    return sound;
}

KTL::counted_ptr<CSoundBase> CSoundFactory::Listed(CSoundBase* sound, void (CSoundFactory::*release)(CSoundBase*)) {
    KTL::counted_ptr<KTL::function_callback> callback =
        release != nullptr ? Bind(this, release, sound) : Bind(this, &CSoundFactory::RemoveFromSoundList, sound);
    KTL::counted_ptr<CSoundBase> held;
    held.attach(sound, true, 1, false, new callback_delete_destroyer(sound, callback));
    sounds_.push_back(sound);
    return held;
}

KTL::counted_ptr<CSoundBase> CSoundFactory::CreateByType(int type) {
    switch (type) {
    case SOUND_TYPE_NULL:
        return Listed(new CNullSound, nullptr);
    case SOUND_TYPE_MIDI_MCI:
        if (!CMIDIOutputMCI::CanUseMIDIOutput()) break;
        return Listed(new CMIDIOutputMCI, nullptr);
    case SOUND_TYPE_MIDI_DM:
        if (!CDirectMusic::CanUseDirectMusic()) break;
        // The reference is taken before construction so that GetDirectMusic returns the live
        // shared object; ReleaseDMSound gives it back.
        AddRefDirectMusic();
        return Listed(new CMIDIOutputDM(GetDirectMusic()), &CSoundFactory::ReleaseDMSound);
    case 3:
    case 4:
    case 5: {
        if (!CDirectSound::CanUseDirectSound()) break;
        AddRefWaveOutput();
        // The factory's current parameter is pushed to the shared wave output at every wave
        // creation.
        GetWaveOutput()->SetSoundParameter(parameter_);
        auto* wave = new CWaveSound(GetWaveOutput());
        wave->SetStreamMode(type == 3 ? IsStreamDefault() : type == 5);
        return Listed(wave, &CSoundFactory::ReleaseWaveSound);
    }
    default:
        break;
    }
    // Unknown types and unusable devices fall through to an unlisted null sound.
    return MakeNullSound();
}

bool CSoundFactory::RemoveFromSoundList(CSoundBase* sound) {
    auto it = std::find(sounds_.begin(), sounds_.end(), sound);
    // A miss returns false. The release functions therefore drop device counts once per listed
    // sound, and not at all after the destructor has cleared the list.
    if (it == sounds_.end()) return false;
    sounds_.erase(it);
    return true;
}

void CSoundFactory::ReleaseWaveSound(CSoundBase* sound) {
    if (RemoveFromSoundList(sound)) ReleaseWaveOutput();
}

void CSoundFactory::ReleaseDMSound(CSoundBase* sound) {
    if (RemoveFromSoundList(sound)) ReleaseDirectMusic();
}

void CSoundFactory::AddRefDirectSound() {
    // The device is created when the count goes from 0 to 1 and deleted by ReleaseDirectSound when
    // it returns to 0. Example: two wave sounds and one DirectMusic sound leave the DirectSound
    // count at 3.
    if (directSound_.Count++ == 0) directSound_.Create();
}

void CSoundFactory::ReleaseDirectSound() {
    if (--directSound_.Count == 0 && directSound_.Object != nullptr) {
        delete directSound_.Object;
        directSound_.Object = nullptr;
    }
}

void CSoundFactory::AddRefDirectMusic() {
    AddRefDirectSound();
    // The DirectSound reference comes first so that Argument is a live device. Argument is
    // refreshed on every call but only used when the count was 0.
    directMusic_.Argument = GetDirectSound();
    if (directMusic_.Count++ == 0) directMusic_.Create();
}

void CSoundFactory::ReleaseDirectMusic() {
    if (--directMusic_.Count == 0 && directMusic_.Object != nullptr) {
        delete directMusic_.Object;
        directMusic_.Object = nullptr;
    }
    // DirectMusic is deleted before its DirectSound reference is dropped, the reverse of
    // AddRefDirectMusic.
    ReleaseDirectSound();
}

void CSoundFactory::AddRefWaveOutput() {
    AddRefDirectSound();
    waveOutput_.Argument = GetDirectSound();
    if (waveOutput_.Count++ == 0) waveOutput_.Create();
}

void CSoundFactory::ReleaseWaveOutput() {
    if (--waveOutput_.Count == 0 && waveOutput_.Object != nullptr) {
        delete waveOutput_.Object;
        waveOutput_.Object = nullptr;
    }
    ReleaseDirectSound();
}

void CSoundFactory::SetMIDIPriority(int first, int second) {
    // Type numbers in the form CreateByType takes them; CreateMIDISound tries first, then second.
    firstMIDI_ = first;
    secondMIDI_ = second;
}

void CSoundFactory::SetSoundParameter(const KTL::counted_ptr<CSoundParameter>& parameter) {
    // A new parameter object reaches the shared wave output only at the next wave creation.
    parameter_ = parameter;
}

int CSound::Load(const std::string& fileName) {
    release();
    KTL::counted_ptr<CSoundFactory> factory = GetThreadSoundFactory();
    // Load needs a factory built on this thread; without one it throws instead of returning an
    // error code.
    if (factory.get() == nullptr) throw KTL::CRuntimeException(sjis::kSoundFactoryMissing);
    KTL::counted_ptr<CSoundBase>::operator=(factory->CreateSound(fileName));
    return get() != nullptr ? 0 : 1;
}

// The store's entry for the calling thread, which the factory's destructor clears when it holds
// that factory.
KTL::counted_ptr<CSoundFactory> GetThreadSoundFactory() { return FactoryStore().get(); }

}  // namespace tobikumoGameSDK3rd
