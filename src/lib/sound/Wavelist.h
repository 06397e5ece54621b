#pragma once
// A list of plain voices that play duplicates of the first voice's buffer
// in turn. Operations return 1 or 0.
#include <cstdint>

#include "lib/sound/VoiceTurns.h"
#include "lib/sound/Wave2.h"

namespace talvenia::lib {

class CWavelist {
public:
    CWavelist() = default;
    CWavelist(const CWavelist&) = delete;
    CWavelist& operator=(const CWavelist&) = delete;
    virtual ~CWavelist() { Clear(); }

    int Create(std::int32_t count);
    // Every voice after the first duplicates the first; on a failure the
    // duplicates made are released, the last made first, and 0 returned.
    int DuplicateAll();
    // Plays the next voice once at the attenuation (see COVlist::PlayNext).
    int PlayNext(std::int32_t attenuation);
    bool IsFirstPlaying();
    int StopAll();
    void Clear();

    std::int32_t Count() const { return voices_.Count(); }
    CWave2* Voice(std::int32_t i) { return voices_.At(i); }

private:
    CVoiceTurns<CWave2> voices_;
};

}  // namespace talvenia::lib
