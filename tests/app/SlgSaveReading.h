#pragma once
// Reading the strategy-map runs of a program's saves from its tests.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/Bytes.h"
#include "game/data/SkillInfo.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgModel.h"
#include "game/world/save/SlgSave.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/file/File.h"

namespace talvenia::app::apptest {

// Saves name the map's places and the characters' skill sets: while it
// stands, this process reads them as the program did, from the run's
// installation folder.
class SlgSaveReading {
public:
    explicit SlgSaveReading(const std::string& install) {
        lib::SetHdDataFolder(install.c_str());
        game::slg::InstallSlgMapScenes();
        skillsLoaded_ = game::slg::LoadCommonSkillArrays(nullptr) == S_OK &&
                        game::slg::ReloadSkillTables() == S_OK;
    }
    ~SlgSaveReading() {
        for (std::uint32_t n = 0; n < game::kSkillSets; ++n)
            game::SkillSet(n).ReleaseData();
        game::slg::SetMapSceneSource(nullptr);
        lib::SetHdDataFolder("");
        lib::ResetArchiveState();
        (void)game::slg::mcrSLGInitialize();
    }
    SlgSaveReading(const SlgSaveReading&) = delete;
    SlgSaveReading& operator=(const SlgSaveReading&) = delete;
    bool SkillsLoaded() const { return skillsLoaded_; }

private:
    bool skillsLoaded_ = false;
};

// The strategy-map run in the file run loads into the model and, saved again
// into the file again, is the same bytes.
inline void ExpectSlgRunSavesAgain(const std::string& run, const std::string& again) {
    {
        lib::CRWFile in;
        ASSERT_EQ(in.Open(run.c_str(), true, false, false), S_OK);
        ASSERT_EQ(game::slg::SGLLoad(&in), S_OK);
    }
    {
        lib::CRWFile out;
        ASSERT_EQ(out.Open(again.c_str(), true, true, true), S_OK);
        ASSERT_EQ(game::slg::SGLSave(&out), S_OK);
    }
    EXPECT_EQ(fixtures::ReadFileBytes(again), fixtures::ReadFileBytes(run));
}

}  // namespace talvenia::app::apptest
