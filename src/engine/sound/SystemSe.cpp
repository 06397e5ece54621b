/*
 * Holds the user interface sounds in memory and plays them through a queue of one. RequestSystemSe
 * only notes an index, and PlayQueuedSystemSe later passes it to PlayStaticSe and empties the
 * queue. The loaded set and the queue are shared by these functions; without a set, playing
 * succeeds silently.
 */
#include "engine/sound/SystemSe.h"

#include <memory>
#include <new>
#include <string>

#include "engine/save/SystemInf.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SoundUtility.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"
#include "lib/sound/WavelistOV.h"

namespace talvenia::engine {
namespace {

std::unique_ptr<lib::CWavelistOV[]> g_set;
// -1 means that nothing is queued.
std::int32_t g_queued = -1;

}  // namespace

bool LoadStaticSeSet() {
    if (!SoundOutputAvailable)
        return true;
    // Loading again replaces the old set, and drops a queued request with it.
    ReleaseStaticSeSet();
    g_set.reset(new (std::nothrow) lib::CWavelistOV[kStaticSeCount]);
    if (g_set == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    const std::string pack = std::string(HdDataFolder()) + "k0000.bin";
    for (std::uint32_t i = 0; i < kStaticSeCount; ++i) {
        // A list that cannot be made gives up the whole set, while a sound that cannot be loaded
        // costs only its own entry.
        if (!g_set[i].Create(kStaticSeVoices)) {
            g_set.reset();
            Report(SRCLOC, ReportLevel::Error, "error");
            return false;
        }
        if (!g_set[i].Load(pack.c_str(), i)) {
            Report(SRCLOC, ReportLevel::Error, "load failed : static se %u", i);
            g_set[i].Clear();
        }
    }
    return true;
}

void ReleaseStaticSeSet() {
    g_queued = -1;
    if (g_set == nullptr)
        return;
    for (std::uint32_t i = 0; i < kStaticSeCount; ++i)
        if (g_set[i].IsFirstPlaying())
            g_set[i].StopAll();
    for (std::uint32_t i = 0; i < kStaticSeCount; ++i)
        g_set[i].Clear();
    g_set.reset();
}

bool PlayStaticSe(std::uint32_t index) {
    // Checked before the sound state, so a wrong index is reported even on a machine without
    // sound.
    if (index >= kStaticSeCount) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    if (!SoundOutputAvailable || !g_SystemInf.IsPlaySystem() || g_set == nullptr)
        return true;
    g_set[index].PlayNext(
        VolumeToAttenuation(static_cast<std::int32_t>(g_SystemInf.GetVolume(kVolumeSystemSe))));
    return true;
}

bool RequestSystemSe(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(kStaticSeCount)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // The first request wins: 3 followed by 0 before the next play sounds 3.
    if (g_queued < 0)
        g_queued = index;
    return true;
}

bool PlayQueuedSystemSe() {
    if (g_queued >= 0) {
        if (!PlayStaticSe(static_cast<std::uint32_t>(g_queued)))
            Report(SRCLOC, ReportLevel::Error, "error");
        // Cleared after a failed play too, so the same request is not tried again in the next
        // frame.
        g_queued = -1;
    }
    return true;
}

}  // namespace talvenia::engine
