#pragma once
// The fixtures of the map's display tests: display tasks under a plain
// parent over a fresh model (with the common pictures when asked), and the
// sample map run to the player's turn with this library's displays and the
// place info pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../main/SlgMapFixture.h"
#include "fixtures/EsoWriter.h"
#include "fixtures/PlaceInfoArt.h"
#include "fixtures/SlgSampleMap.h"
#include "fixtures/SlgWindowArt.h"
#include "fixtures/StatusArt.h"
#include "fixtures/VoskWriter.h"
#include "game/adv/AdvFixture.h"
#include "game/slg/display/SlgDisplaySet.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgModel.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg::displaytest {

// An eso file in the folder's "SEso" with one composition, "出力", half a
// second (15 frames) long.
inline void WriteHalfSecondEso(const fixtures::TempDir& dir, const char* file) {
    fixtures::EsoFileRecord f;
    fixtures::EsoCompositionRecord c;
    c.name = text::Cp932("出力");
    c.length = 0.5f;
    c.commands.push_back({1, 0, 1, 0, fixtures::EsoObject({})});
    f.compositions.push_back(c);
    std::filesystem::create_directories(dir.path() / "SEso");
    fixtures::WriteFileBytes(dir.File(std::string("SEso/") + file), fixtures::EsoFileBytes(f));
}

// The codes children report to a parent that records them.
inline std::vector<std::uint32_t> g_codes;

inline HRESULT RecordChild(CTaskInfo*, std::uint32_t message, void* argument) {
    if (message == static_cast<std::uint32_t>(engine::TaskMessage::ChildReport) &&
        argument != nullptr)
        g_codes.push_back(static_cast<const engine::TaskReport*>(argument)->kind);
    return S_OK;
}

class SlgDisplayTest : public AdvPart::advtest::AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        parent_ = tasks_->Add(Root(), "map", 1);
    }
    void TearDown() override {
        tasks_->controller.Clear();
        SLGResetGlobals();
        (void)mcrSLGInitialize();
        AdvFixture::TearDown();
    }
    // The common pictures of the sample map, loaded and uploaded.
    void LoadPictures() {
        fixtures::WriteSlgSampleMap(dir_.path().string() + "/");
        ASSERT_EQ(LoadCommonTexture(), S_OK);
        HRESULT error = S_OK;
        ASSERT_TRUE(Until([&] { return IsLoadCommonTextureFinish(&error); }));
        ASSERT_EQ(UpdateCommonTexture(false), S_OK);
    }
    // 20 ms frames until the slot has emptied (at most limit); the time run.
    int RunOut(CTaskInfo*& slot, int limit = 100) {
        int ms = 0;
        while (slot != nullptr && ms < limit * 20) {
            Step(20);
            ms += 20;
        }
        return ms;
    }
    CTaskInfo* parent_ = nullptr;
    CTaskInfo* slot_ = nullptr;
};

class SlgDisplayMapTest : public slgtest::SlgMapFixture {
protected:
    void SetUp() override {
        SlgMapFixture::SetUp();
        ASSERT_EQ(InstallSlgDisplays(), S_OK);
        std::vector<fixtures::VoskMember> members;
        fixtures::AddPlaceInfoPictures(members);
        WriteWindowArt(std::move(members));
    }
    void TearDown() override {
        tasks_->controller.Clear();
        SetSlgDisplays(nullptr);
        SlgMapFixture::TearDown();
    }
    void ToTurn() {
        StartOnMap("238\n234\n102 1000000 0\n");
        ToLookAround();
        Step(16);
    }
};

}  // namespace talvenia::game::slg::displaytest
