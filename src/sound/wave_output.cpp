/*
 * Lists the static wave sounds one output serves and makes their buffers on one DirectSound
 * device. It hooks the application window so that activation, or a changed primary format, calls
 * Restore on each listed wave sound. The constructor makes sure the app manager exists before
 * hooking. The destructor unhooks only while a manager is still there.
 */
#include "sound/wave_output.h"

#include <algorithm>
#include <vector>

#include "app/app_manager.h"
#include "foundation/ktl/exception.h"
#include "foundation/sjis_messages.h"

namespace tobikumoGameSDK3rd {

namespace {
constexpr platform::UINT kActivateApp = 0x1C;  // WM_ACTIVATEAPP
}

int CWaveOutputBase::AddSound(CSoundBase* sound) {
    // Null and non-static sounds get 1; nothing checks for duplicates, so a sound added twice is
    // listed twice and each RemoveSound call takes out only one entry.
    if (sound == nullptr || sound->GetType() != SOUND_TYPE_WAVE_STATIC) return 1;
    sounds_.push_back(sound);
    return 0;
}

int CWaveOutputBase::RemoveSound(CSoundBase* sound) {
    auto it = std::find(sounds_.begin(), sounds_.end(), sound);
    if (it == sounds_.end()) return 1;
    sounds_.erase(it);
    return 0;
}

CWaveOutputDirectSound::CWaveOutputDirectSound(CDirectSound* device) : device_(device) {
    if (device == nullptr) throw KTL::CSyntaxException(sjis::kWaveOutputNullDevice);
    primary_.attach(new CDirectSoundPrimaryBuffer(device));
    CAppManager::EnsureInstance();
    CAppManager::Instance.load()->AddHookToMyWindow(this);
}

CWaveOutputDirectSound::~CWaveOutputDirectSound() noexcept(false) {
    if (CAppManager* manager = CAppManager::Instance.load()) manager->RemoveHookFromMyWindow(this);
}

KTL::counted_ptr<CSoundBufferBase> CWaveOutputDirectSound::CreateDirectSoundBuffer() {
    KTL::counted_ptr<CSoundBufferBase> buffer;
    if (device_->GetStatus() == 0) {
        buffer.attach(new CDirectSoundBuffer(device_));
    } else {
        buffer.attach(new CNullSoundBuffer);
    }
    return buffer;
}

void CWaveOutputDirectSound::RestoreAll() {
    // A copy: a sound's Restore may reload and so touch the list.
    const std::vector<CSoundBase*> sounds(GetSoundList().begin(), GetSoundList().end());
    for (CSoundBase* sound : sounds) {
        if (auto* wave = dynamic_cast<CWaveSoundBase*>(sound)) wave->Restore();
    }
}

platform::LRESULT CWaveOutputDirectSound::WndProc(platform::HWND, platform::UINT msg, platform::WPARAM wParam,
                                                  platform::LPARAM) {
    // A nonzero wParam means the application is being activated; deactivation is ignored.
    if (msg == kActivateApp && wParam != 0) RestoreAll();
    return 0;
}

int CWaveOutputDirectSound::SetFormat(int rateStep, int sixteenBit, bool stereo) {
    // Example: rateStep 3, 16-bit, stereo gives key 3×4+1×2+1 = 15, and a format of 44100 Hz,
    // block align 4, 176400 bytes per second.
    const int key = rateStep * 4 + sixteenBit * 2 + (stereo ? 1 : 0);
    if (key == formatKey_) return 0;
    if (device_->GetStatus() != 0) return 3;
    if (device_->SetCooperativeLevel(platform::DSSCL_PRIORITY) != 0) return 1;
    // The primary buffer is created while no format has yet been accepted, so a failed first
    // attempt creates it again on the next call.
    if (formatKey_ == -1) primary_->Create(nullptr, 0, false, nullptr);
    WAVEFORMATEX format{};
    format.wFormatTag = platform::WAVE_FORMAT_PCM;
    format.nChannels = stereo ? 2 : 1;
    format.nSamplesPerSec = 11025u * static_cast<platform::DWORD>(rateStep + 1);
    format.wBitsPerSample = static_cast<platform::WORD>(8 * (sixteenBit + 1));
    format.nBlockAlign = static_cast<platform::WORD>(format.nChannels * format.wBitsPerSample / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    format.cbSize = 0;
    if (primary_->SetFormat(&format) != 0) return 2;
    formatKey_ = key;
    RestoreAll();
    return 0;
}

}  // namespace tobikumoGameSDK3rd
