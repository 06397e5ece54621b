// Volume fades: the step arithmetic, the stop at the end, replacing a
// running fade, and the modules' creators.
#include "engine/sound/SoundFade.h"

#include <gtest/gtest.h>

#include "SndTestSupport.h"
#include "lib/hash/Crc16.h"

namespace talvenia::engine {

namespace {

using namespace soundtest;
using AdvSound::CSndModule;
using AdvSound::CSndModule_FX_Fade;

// A fade is a module in a fixed slot of a sound object: it is attached, started and then advanced
// by the object's Update, which writes the volume. The helper functions do those steps for a
// playing sound, while two tests build the module by hand from saved parameters. Time passes only
// through Update with chosen milliseconds, so each expected volume can be calculated. Task frames
// are needed just to see a stopped object go.
class SoundFadeTest : public LiveSoundTest {
protected:
    // Plays BGM 1 in a loop, so the sound cannot end by itself during a fade. The result may be
    // null, so callers check it before use.
    CSndObject* Playing(std::int32_t volume) {
        WriteHdPack("BM0000.bin", Tones(1));
        EXPECT_EQ(BgmControl(1, 1, true, 0, volume), S_OK);
        return Bgm(1);
    }
};

TEST_F(SoundFadeTest, AFadeStepsTheVolumeAndEndsAtItsTarget) {
    CSndObject* o = Playing(0);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(AdvSound::FadeInSound(&manager(), o, 1000), S_OK);
    EXPECT_TRUE(AdvSound::IsSoundFading(&manager(), o));
    // The fade runs from 0 to 256 in 1000 ms with fractions dropped: 500 ms gives 128, 999 ms
    // gives 255.7 and so 255, and the last millisecond reaches 256 exactly. The same step that
    // reaches the target also removes the fade.
    struct Step {
        std::uint32_t elapsed;
        std::int32_t volume;
        bool fading;
    };
    // Cumulative times 500, 999, 1000.
    for (const Step& s : {Step{500, 128, true}, Step{499, 255, true}, Step{1, 256, false}}) {
        (void)o->Update(s.elapsed);
        EXPECT_EQ(o->GetVolume(), s.volume) << s.elapsed;
        EXPECT_EQ(AdvSound::IsSoundFading(&manager(), o), s.fading) << "released at the end";
    }
    EXPECT_TRUE(o->IsPlayRequested()) << "a fade in does not stop";
}

TEST_F(SoundFadeTest, AFadeOutWithStopStopsTheObject) {
    CSndObject* o = Playing(200);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(AdvSound::FadeOutSound(&manager(), o, 400), S_OK);
    (void)o->Update(100);
    // 200 - 200 * 100 / 400 = 150.
    EXPECT_EQ(o->GetVolume(), 150);
    (void)o->Update(300);
    EXPECT_EQ(o->GetVolume(), 0);
    EXPECT_FALSE(o->IsPlayRequested());
    // Reaching silence only withdraws the play request. The object itself goes when the task
    // controller runs, so the old pointer must not be used after these frames.
    Frame();
    Frame();
    EXPECT_EQ(Bgm(1), nullptr) << "ends at its next frame step";
}

TEST_F(SoundFadeTest, ATimeOfZeroIsRefusedAndANewFadeReplacesTheOld) {
    CSndObject* o = Playing(256);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(AdvSound::StartSoundFade(&manager(), o, 500, 0, false), S_OK);
    // Kept just to compare addresses. Once a new fade has taken the slot, this pointer must not be
    // followed.
    CSndModule* first = o->FindModule(AdvSound::kFadeSlot);
    (void)o->Update(100);
    // A length of zero would leave nothing to divide the progress by. It is refused before the
    // running fade is touched.
    EXPECT_EQ(AdvSound::StartSoundFade(&manager(), o, 0, 0, false), E_INVALIDARG);
    EXPECT_EQ(o->FindModule(AdvSound::kFadeSlot), first) << "the old fade is kept";
    EXPECT_EQ(AdvSound::StartSoundFade(nullptr, o, 10, 0, false), E_INVALIDARG);
    EXPECT_FALSE(AdvSound::IsSoundFading(&manager(), nullptr));

    // Read before the new fade starts, since a jump back to 256 or on to 0 would be heard as a
    // click.
    const std::int32_t now = o->GetVolume();
    ASSERT_EQ(AdvSound::StartSoundFade(&manager(), o, 200, 256, false), S_OK);
    auto* fade = dynamic_cast<CSndModule_FX_Fade*>(o->FindModule(AdvSound::kFadeSlot));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->Begin(), now) << "chains from the current volume";
    // Both fades use the same slot, so the old one is replaced and the two cannot pull the volume
    // in different directions.
    EXPECT_EQ(o->ModuleCount(), 1u);
}

// Begin and end of a fade read back from a save can be any 32-bit values;
// halfway through, the volume lies between them (clamped to 0..256).
TEST_F(SoundFadeTest, AFadeBetweenSavedExtremesStaysBetweenThem) {
    struct Case {
        std::int32_t begin, end, halfway;
    };
    // From INT32_MAX to INT32_MIN the distance is 4294967295, too large for 32 bits, and
    // multiplying by the elapsed time makes it larger still. The true midpoint is -0.5, so 0 is
    // expected. Halfway from 0 to 2000000000 is 1000000000, which is clamped to 256.
    const Case cases[] = {
        {200, -2000000000, 0},
        {0, 2000000000, 256},
        {INT32_MAX, INT32_MIN, 0},
        {INT32_MIN, INT32_MAX, 0},
    };
    CSndObject* o = manager().CreateObject(1, "o");
    ASSERT_NE(o, nullptr);
    for (const Case& c : cases) {
        CSndModule* fade = manager().CreateModule(AdvSound::kFadeModuleType);
        ASSERT_NE(fade, nullptr);
        // Saved form: begin, end, length and progress, four little-endian bytes each.
        std::uint8_t params[CSndModule_FX_Fade::kSavedBytes];
        lib::WriteU32LE(params, static_cast<std::uint32_t>(c.begin));
        lib::WriteU32LE(params + 4, static_cast<std::uint32_t>(c.end));
        lib::WriteU32LE(params + 8, 1000);
        lib::WriteU32LE(params + 12, 0);
        const std::uint8_t* cursor = params;
        std::uint32_t remaining = sizeof params;
        std::uint16_t crc = 0;
        ASSERT_EQ(fade->ReadParams(&cursor, &remaining, &crc), S_OK);
        // Attaching comes before Start, because a fade without an owner is not ready to run.
        ASSERT_NE(o->AttachModule(AdvSound::kFadeSlot, fade), nullptr);
        ASSERT_EQ(fade->Start(), S_OK);
        (void)o->Update(500);
        EXPECT_EQ(o->GetVolume(), c.halfway) << c.begin << " to " << c.end;
        // At 500 of 1000 ms the fade is still attached, so the slot is cleared for the next case.
        o->DetachModuleByKey(AdvSound::kFadeSlot);
    }
}

TEST_F(SoundFadeTest, ModulesDescribeThemselves) {
    CSndModule* fade = manager().CreateModule(AdvSound::kFadeModuleType);
    ASSERT_NE(fade, nullptr);
    std::uint8_t params[16] = {0, 0, 0, 0, 0, 1, 0, 0, 0xF4, 1, 0, 0, 0, 0, 0, 0};
    const std::uint8_t* cursor = params;
    std::uint32_t remaining = 16;
    std::uint16_t crc = 0;
    ASSERT_EQ(fade->ReadParams(&cursor, &remaining, &crc), S_OK);
    EXPECT_EQ(fade->Start(), HR_NOT_READY) << "no owner";
    CSndObject* o = manager().CreateObject(1, "o");
    ASSERT_NE(o->AttachModule(1, fade), nullptr);
    // A module belongs to one slot at a time, so a second attachment is refused even on the same
    // object.
    EXPECT_EQ(o->AttachModule(2, fade), nullptr) << "attached already";
    ASSERT_EQ(fade->Start(), S_OK);
    (void)fade->Update(100);
    char text[64];
    ASSERT_TRUE(fade->GetDescription(text, sizeof text));
    // Begin, end and time come from the loaded parameters, and the progress is the 100 ms just
    // passed to Update.
    EXPECT_STREQ(text, "Begin=0, End=256, Time=500, Progress=100");
    EXPECT_FALSE(fade->GetDescription(nullptr, 0));
    EXPECT_EQ(fade->GetParamSize(), 12u);
    EXPECT_STREQ(fade->GetName(), "FX_Fade");

    // One byte less than a full set. The cursor is pointed at the start again because the first
    // read was given its address and may move it.
    std::uint32_t shortLength = 15;
    cursor = params;
    EXPECT_EQ(fade->ReadParams(&cursor, &shortLength, &crc), E_FAIL);

    CSndModule* null = manager().CreateModule(AdvSound::kNullModuleType);
    ASSERT_NE(null, nullptr);
    EXPECT_STREQ(null->GetName(), "null");
    EXPECT_FALSE(null->GetRunState());
    // This module was never attached, so no object will release it and the test has to.
    null->Release();
    EXPECT_EQ(manager().CreateModule(55), nullptr);
    EXPECT_FALSE(manager().RegisterModuleCreator(100, &AdvSound::CreateFadeModule));
}

}  // namespace

}  // namespace talvenia::engine
