/*
 * Sets up what a cockpit test needs before its first frame. SetUp writes the pictures as archive
 * members, loads the cockpit sheet into a system texture, copies that into the texture used for
 * drawing and fills six character statuses. MakeCockpit then creates the task under the root and
 * hands it pointers to these statuses and this texture. HoldFast and InputFrame work on the same
 * global input to which SetUp binds the key. TearDown clears the tasks before it deletes the
 * texture they were given.
 */
#pragma once
// The cockpit and the line window on the software device: the cockpit
// sheet, name plates and faces as loose members of "gd", the built-in fonts,
// and the sheet loaded as the animation control loads it.
#include <gtest/gtest.h>

#include <memory>

#include "../../../engine/screens/ScreenFixture.h"
#include "engine/font/FontTable.h"
#include "engine/graphics/Texture.h"
#include "engine/picture/Load4ag.h"
#include "fixtures/BattleArtHud.h"
#include "game/battle/view/BattleCockpit.h"
#include "game/data/CharaInfo.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"

namespace talvenia::game::battle {

class CockpitFixture : public engine::screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        lib::ResetInputState();
        lib::GlobalInput().Bind(0x1000, 0, kFastKey);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(engine::TheFontTable().Register(&engine::BuiltInFontRows()[i], nullptr),
                      S_OK);
        for (const fixtures::VoskMember& m : fixtures::BattleHudPictures())
            WriteMember("gd", m.name, m.content);
        lib::CArchiveReader file;
        ASSERT_EQ(lib::OpenArchiveMember(&file, "gd.arc", "BattleCockpit.4ag", nullptr), S_OK);
        ASSERT_EQ(engine::Load4agImage(&system_, nullptr, file.GetHandle(), 0, true, 0, 0, 0,
                                       "BattleCockpit.4ag", nullptr, 0),
                  S_OK);
        // Size and format are taken from the loaded picture, so the load above must have succeeded
        // first. The texture is then filled from system_, which is attached by address.
        ASSERT_EQ(
            g_Graphics.CreateTexture(&texture_, system_.GetSize(), 1,
                                     static_cast<std::int32_t>(system_.GetFormat()), false, ""),
            S_OK);
        ASSERT_EQ(texture_->AttachSystemTexture(&system_), S_OK);
        ASSERT_EQ(texture_->UpdateFromSystemTexture(true), S_OK);
        for (int i = 0; i < 6; ++i) {
            status_[i].chara = &chara_;
            status_[i].hitPoints = 100;
            status_[i].maxHitPoints = 100;
            status_[i].mana = 5;
            status_[i].manaCharge = 2;
            // The name images run 1, 2, 3, 1, 2, 3 and the kind icons 1, 2, 3, 4, 5, 1, so
            // neighbouring statuses differ in both.
            status_[i].nameImage = static_cast<std::uint32_t>(i % 3 + 1);
            status_[i].kindIcon = i % 5 + 1;
        }
    }
    void TearDown() override {
        tasks_->controller.Clear();
        // The texture is still null if an assertion ended SetUp early, since TearDown runs even
        // then.
        if (texture_ != nullptr)
            (void)g_Graphics.DeleteTexture(texture_);
        engine::ReleaseFonts();
        lib::ResetInputState();
        ScreenFixture::TearDown();
    }
    engine::CTaskInfo* Root() { return tasks_->controller.GetRootTask(); }
    // A cockpit with members (3 a side unless single) under the root.
    CTWork_BattleCockpit* MakeCockpit(std::uint32_t flags = 0, bool single = false) {
        SBattleCockpitParam p;
        p.flags = flags;
        for (int s = 0; s < 2; ++s) {
            for (int i = 0; i < 3; ++i)
                p.members[s][i] = &status_[s * 3 + i];
            // The first three places of both sides are filled in either case: side 1 gets
            // status_[3] to status_[5]. With single, side 1 also gets a fourth entry, which points
            // to the same status_[3] as its first.
            p.members[s][3] = single && s == 1 ? &status_[3] : nullptr;
        }
        p.upperCounters[0] = 10;
        p.upperCounters[3] = -5;
        p.lowerCounters[2] = 3;
        p.texture = texture_;
        // EXPECT is used because ASSERT cannot leave a function that returns a value. A later call
        // overwrites node_, which then names the newest cockpit.
        EXPECT_EQ(TMakeBattleCockpit(&node_, Root(), &p), S_OK);
        CTWork_BattleCockpit* w = nullptr;
        EXPECT_EQ(engine::GetTaskWork(node_, &w), S_OK);
        return w;
    }
    void HoldFast() { lib::GlobalInput().LatchKey(kFastKey); }
    void InputFrame() { lib::GlobalInput().Update(true, false, 20); }

    static constexpr std::uint8_t kFastKey = 0x46;
    engine::CSTexture system_;
    engine::CVTexture* texture_ = nullptr;
    CCharaInfo chara_;
    SCockpitCharaStatus status_[6];
    engine::CTaskInfo* node_ = nullptr;
};

}  // namespace talvenia::game::battle
