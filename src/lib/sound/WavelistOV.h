#pragma once
// A voice list fed from one master streaming voice opened on a pack entry:
// the voices play what the master's open put into its buffer (the whole
// sound when it is shorter than two seconds, else its first two). The
// master itself never plays.
#include <cstdint>

#include "lib/sound/OV.h"
#include "lib/sound/Wavelist.h"

namespace talvenia::lib {

class CWavelistOV : public CWavelist {
public:
    CWavelistOV() = default;
    ~CWavelistOV() override { Clear(); }

    // 0 when the list has no voices or the entry cannot be opened; else
    // the result of DuplicateAll.
    int Load(const char* packPath, std::uint32_t index);
    void Clear();

    COV& Master() { return master_; }

private:
    COV master_;
    bool loaded_ = false;
};

}  // namespace talvenia::lib
