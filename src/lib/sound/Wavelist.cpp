/*
 * Plays one sound on several voices in turn, so that repeats can overlap. Create makes the voices,
 * voice 0 must then receive a buffer before DuplicateAll copies it to the others, and PlayNext
 * takes whichever voice CVoiceTurns gives.
 */
#include "lib/sound/Wavelist.h"

namespace talvenia::lib {

int CWavelist::Create(std::int32_t count) {
    return voices_.Create(count) ? 1 : 0;
}

int CWavelist::DuplicateAll() {
    for (std::int32_t i = 1; i < voices_.Count(); ++i)
        if (!voices_.At(i)->Duplicate(voices_.At(0))) {
            // With a failure at i = 3, voices 2 and 1 are released; voice 0 keeps its buffer.
            for (std::int32_t j = i - 1; j >= 1; --j)
                voices_.At(j)->Release();
            return 0;
        }
    return 1;
}

int CWavelist::PlayNext(std::int32_t attenuation) {
    if (CWave2* voice = voices_.Next()) {
        voice->SetVolume(attenuation);
        voice->Play();
    }
    // A skipped turn counts as success too.
    return 1;
}

bool CWavelist::IsFirstPlaying() {
    return voices_.Count() > 0 && voices_.At(0)->IsPlaying();
}

int CWavelist::StopAll() {
    for (std::int32_t i = 0; i < voices_.Count(); ++i)
        voices_.At(i)->StopAndRewind();
    return 1;
}

void CWavelist::Clear() {
    StopAll();
    voices_.Clear();
}

}  // namespace talvenia::lib
