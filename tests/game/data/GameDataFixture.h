#pragma once
// A data folder for table tests: members written into "Info000.vosk" and
// "Info001.vosk", the global tables emptied before and after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/ReportCapture.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TempDir.h"
#include "fixtures/VoskWriter.h"
#include "game/data/GameTables.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::game {

inline void ResetTableTestState() {
    ReleaseGameTables();
    lib::ResetArchiveState();
    lib::SetHdDataFolder("");
}

class GameDataTest : public ::testing::Test {
protected:
    void WriteArchive(const char* archive, const std::vector<fixtures::VoskMember>& members) {
        fixtures::WriteFileBytes(dir_.File(archive), fixtures::BuildVoskArchive(members).bytes);
        lib::ResetArchiveState();
        lib::SetHdDataFolder((dir_.path().string() + "/").c_str());
    }
    void WriteInfo(const std::vector<fixtures::VoskMember>& members) {
        WriteArchive(kInfoArchive, members);
    }

    fixtures::ScopedReset reset_{&ResetTableTestState};
    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
};

}  // namespace talvenia::game
