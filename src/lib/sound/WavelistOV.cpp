/*
 * Opens the master voice on a pack entry, duplicates its buffer into voice 0 and from there into
 * the rest.
 */
#include "lib/sound/WavelistOV.h"

namespace talvenia::lib {

int CWavelistOV::Load(const char* packPath, std::uint32_t index) {
    CWave2* first = Voice(0);
    if (first == nullptr)
        return 0;
    if (loaded_) {
        master_.Release();
        loaded_ = false;
    }
    if (master_.Open(packPath, index) != 0)
        return 0;
    // Set before duplicating, so that after a failed duplicate the next Load or Clear still
    // releases the master.
    loaded_ = true;
    if (!first->Duplicate(&master_))
        return 0;
    return DuplicateAll();
}

void CWavelistOV::Clear() {
    CWavelist::Clear();
    if (loaded_) {
        master_.Release();
        loaded_ = false;
    }
}

}  // namespace talvenia::lib
