#pragma once
// The status screens on the program's graphics object, driven frame by frame
// by the real task controller with the worker running, the sample data's
// "SG000.vosk" in the data folder, a recording parent task, the program's
// input object fed by command bits and the screens' sounds recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "../../engine/screens/ScreenFixture.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/font/FontTable.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskUtility.h"
#include "fixtures/GameTableWriter.h"
#include "fixtures/StatusArt.h"
#include "fixtures/VoskWriter.h"
#include "game/data/GameTables.h"
#include "game/data/GodBeastInfo.h"
#include "lib/archive/ArchiveMember.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/ScreenStatus.h"
#include "game/screens/ScreenStatusLeft.h"
#include "lib/input/Input.h"
#include "lib/thread/WorkerCalls.h"
#include "platform/os/Process.h"

namespace talvenia::game {

namespace screenstest {

inline std::vector<std::int32_t>& Sounds() {
    static std::vector<std::int32_t> sounds;
    return sounds;
}
inline bool RecordSe(std::int32_t sound) {
    Sounds().push_back(sound);
    return true;
}

// The key each command bit is bound to in these tests.
inline std::uint32_t KeyOf(std::uint32_t bit) {
    return bit == 0 ? 1u : bit == 1 ? 2u : 0x41u + bit;
}

class ScreensFixture : public engine::screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(engine::TheFontTable().Register(&engine::BuiltInFontRows()[i], nullptr),
                      S_OK);
        fixtures::WriteFileBytes(folder_ + "SG000.vosk", fixtures::StatusArchive());
        ASSERT_EQ(worker_.Start(nullptr, 0), lib::WorkerResult::Done);
        lib::SetAppWorker(&worker_);
        engine::g_SystemInf.SetUiAnimation(true);
        for (std::uint32_t bit = 0; bit < 15; ++bit)
            lib::GlobalInput().Bind(1u << bit, 0, static_cast<std::uint8_t>(KeyOf(bit)));
        Sounds().clear();
        ResetScreensState();
        SetScreenSeHook(&RecordSe);
        savedFit_ = engine::g_ScreenFit;
        engine::g_ScreenFit = {0, 0, 800, 600, 1.0, 1.0};
        parent_ = tasks_->Add(tasks_->controller.GetRootTask(), "parent");
        for (std::uint32_t n = 1; n <= 16; ++n) {
            CCharaInfo& c = charas_[n - 1];
            c.SetNumber(n);
            // The sample archive holds the pictures of "Chara01" to "Chara03".
            const std::string name = (n < 10 ? "Chara0" : "Chara") + std::to_string(n);
            c.SetDataName(name.c_str());
            c.SetFlagsA(1);
            c.SetLevel(10 * n);
            c.SetMaxHpBase(100);
            c.SetHp(30 * static_cast<std::int32_t>(n));
            c.SetAttack(999);
            c.SetDefence(500);
            c.SetIntellect(250 * static_cast<std::int32_t>(n));
            c.SetResistance(120);
            c.SetIp(42);
            c.SetMana(1234);
        }
    }
    void TearDown() override {
        tasks_->controller.Clear();
        engine::g_ScreenFit = savedFit_;
        ResetScreensState();
        lib::ResetInputState();
        lib::SetAppWorker(nullptr);
        worker_.Stop();
        engine::g_SystemInf.SetUiAnimation(true);
        engine::ReleaseFonts();
        ReleaseGameTables();
        ScreenFixture::TearDown();
    }

    // The request for the status screen of the first `count` characters.
    void FillRequest(int count) {
        request_.Init();
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(request_.PushChara(&charas_[i], 1), S_OK);
    }
    HRESULT Open() { return TMakeExclScreen(&manager_, &request_, parent_); }
    // Character i gets god beast 1 of a one-record table, holding these
    // sorvanes (none: a beast without pictures).
    void GiveGodBeast(int i, std::initializer_list<std::uint32_t> sorvanes) {
        fixtures::WriteFileBytes(
            folder_ + kInfoArchive,
            fixtures::BuildVoskArchive(
                {{"GodBeast.bin", fixtures::GameTable({fixtures::GodBeastRecord({})})}})
                .bytes);
        lib::ResetArchiveState();
        lib::SetHdDataFolder(folder_.c_str());
        CGodBeastInfo& beast = *charas_[i].GetBeastInfoAddress();
        ASSERT_EQ(TUtilityGodBreastData(beast, 1), S_OK);
        for (const std::uint32_t n : sorvanes)
            ASSERT_TRUE(beast.AddSorvane(n));
    }

    // The mouse to (x, y) for the next frame.
    static void Point(std::int32_t x, std::int32_t y) {
        lib::GlobalInput().SetMousePos(static_cast<std::uint32_t>(y) << 16 |
                                       static_cast<std::uint32_t>(x));
    }
    CScreenStatusLeftWork* Panel() const { return Manager() ? Manager()->LeftPanel() : nullptr; }
    // One frame with these command bits newly pressed.
    bool Step(std::uint32_t pressed = 0, std::uint32_t ms = 50) {
        lib::CInputPlus& in = lib::GlobalInput();
        for (std::uint32_t bit = 0; bit < 15; ++bit)
            if (pressed & (1u << bit))
                in.LatchKey(KeyOf(bit));
        in.Update(true, false, ms);
        (void)worker_.WaitJob(lib::CThreadWorker::kAllJobs);  // loads land in order
        const bool go = Frame(ms);
        in.ClearTriggers();
        return go;
    }
    template <class Done>
    bool RunUntil(Done done, int limit = 200) {
        for (int i = 0; i < limit && !done(); ++i)
            if (!Step())
                break;
        return done();
    }

    CExclScreenManager* Manager() const {
        return manager_ ? dynamic_cast<CExclScreenManager*>(manager_->GetWork()) : nullptr;
    }
    CScreenStatusInputWork* Status() const {
        CExclScreenManager* m = Manager();
        engine::CTaskInfo* node = m ? m->GetScreenNode() : nullptr;
        return node && engine::IsTaskAlive(node)
                   ? dynamic_cast<CScreenStatusInputWork*>(node->GetWork())
                   : nullptr;
    }
    bool AtRest() const {
        return Status() && Status()->GetWorkStatus() == kExclWorkRunning && Panel() &&
               Panel()->IsReady() && Status()->GetFadeValue() == 255 &&
               Manager()->GetBackgroundAlpha() == 255;
    }
    // The codes of message 13 the parent received.
    static std::vector<std::uint32_t> Codes() {
        std::vector<std::uint32_t> out;
        for (const auto& m : engine::tasktest::Messages())
            if (m.to == "parent" && m.code == engine::TaskMessage::ChildReport)
                out.push_back(m.report.kind);
        return out;
    }

    lib::CThreadWorker worker_;
    engine::SScreenFit savedFit_;
    engine::CTaskInfo* parent_ = nullptr;
    engine::CTaskInfo* manager_ = nullptr;
    CCharaInfo charas_[16];
    CExclScreenCall request_;
};

}  // namespace screenstest

}  // namespace talvenia::game
