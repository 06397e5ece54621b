// The sound manager and its objects: registries, volumes, playing, the
// mute path of a sound that cannot be opened, and the objects' tasks.
#include "engine/sound/SndManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SndTestSupport.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using namespace soundtest;

// Sounds are driven through a live manager with one extra type, 9, whose state callback is fixed
// and whose opener counts its calls. The manager looks up type and bank from a sound's id, asks
// the type for its volume and opens a pack when an object is played. Objects are also tasks, so
// running frames removes those that nobody asked to play. The cases rely on the base fixture
// having attached the manager first.
constexpr std::uint32_t kTestType = 9;
int g_opens = 0;

// Full volume for the volume query and 0 for any other, independent of the player's settings.
std::int32_t TestState(std::uint32_t query, std::uint32_t) {
    return query == AdvSound::kSoundStateVolume ? 255 : 0;
}

// Counts first and then hands over to the BGM opener, so type 9 plays from the BM packs and a
// failed opening is counted too.
HRESULT CountingOpen(std::uint32_t index, lib::COV* voice, char* description) {
    ++g_opens;
    return OpenBgmPack(index, voice, description);
}

class SndManagerTest : public LiveSoundTest {
protected:
    void SetUp() override {
        LiveSoundTest::SetUp();
        // The counter is a global and would otherwise carry over from the previous test.
        g_opens = 0;
        ASSERT_TRUE(manager().RegisterType(kTestType, "Test", &TestState));
        ASSERT_TRUE(manager().RegisterBank(kTestType, "Test", &CountingOpen));
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : capture_.Boxes())
            out.push_back(b.text);
        return out;
    }
};

// The stored volume is clamped to 0..256. The attenuations fit 4000 * log10(v / 255) with v = type
// volume * volume / 256 cut to a whole number: 153 gives -887.4, and 255 * 128 / 256 = 127 gives
// -1210.9, both with the fraction dropped. Zero has no logarithm and is given as -10000,
// DirectSound's silence.
TEST_F(SndManagerTest, VolumesAreClampedAndScaledByTheTypeVolume) {
    CSndObject* o = manager().CreateObject(SoundIdOf(kSoundSe, 1), "se");
    ASSERT_NE(o, nullptr);
    struct Case {
        std::uint32_t typeVolume;
        std::int32_t set, stored, attenuation;
    };
    for (const Case& c : {Case{255, 300, 256, 0}, Case{255, -5, 0, -10000},
                          Case{153, 256, 256, -887}, Case{255, 128, 128, -1210}}) {
        g_SystemInf.SetVolume(kVolumeSe, static_cast<std::int32_t>(c.typeVolume));
        EXPECT_TRUE(o->SetVolume(c.set));
        EXPECT_EQ(o->GetVolume(), c.stored) << c.set;
        EXPECT_EQ(o->GetAttenuation(), c.attenuation) << c.typeVolume << " x " << c.set;
    }
    EXPECT_EQ(manager().GetTypeVolume(77, 0), 0) << "an unregistered type is inaudible";
    EXPECT_FALSE(manager().IsTypeMuted(77));
}

TEST_F(SndManagerTest, PlayOpensOnceAndRefusesAMissingNumber) {
    WriteHdPack("BM0000.bin", Tones(1));
    CSndObject* o = manager().CreateObject(kTestType << 24, "t");
    ASSERT_NE(o, nullptr);
    // Creating an object under an id does not give it a number to play. Play fails without leaving
    // a request behind, so nothing is started later by surprise.
    EXPECT_EQ(o->Play(), HR_INVALID_DATA) << "no number yet";
    EXPECT_FALSE(o->IsPlayRequested());

    // The top byte selects type 9 and the rest is index 0, the first entry of BM0000.bin.
    o->SetNumber(kTestType << 24);
    EXPECT_EQ(o->Play(), S_OK);
    EXPECT_TRUE(o->IsVoiceRunning());
    EXPECT_EQ(o->Play(), S_OK);
    EXPECT_EQ(g_opens, 1) << "a playing sound is not opened again";
    EXPECT_EQ(o->GetFileDescription(), folder_ + "BM0000.bin(0)");
}

TEST_F(SndManagerTest, AMissingPackMutesTheChannelUntilItIsSwitchedOnAgain) {
    // No pack has been written, so opening fails. The channel is muted through the player's own
    // setting, which is why that setting is checked and later set by hand.
    EXPECT_EQ(BgmControl(1, 1, true, 0, 256), S_FALSE);
    const std::string file = folder_ + "BM0000.bin(0)";
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              text::Utf8ToCp932("ファイル \"" + file + "\" を開けませんでした。\n"),
                              text::Cp932("BGM をミュートにします。\n")}));
    EXPECT_FALSE(g_SystemInf.IsPlayBgm());
    CSndObject* o = Bgm(1);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->IsPlayRequested()) << "a looping sound waits";
    // Two frames are enough to remove an object that was not asked to play. This one survives
    // because its play request still stands.
    Frame();
    Frame();
    ASSERT_EQ(Bgm(1), o) << "and stays while it waits";
    EXPECT_EQ(BgmControl(1, 1, true, 0, 256), S_OK) << "muted: waits silently";
    EXPECT_FALSE(o->IsVoiceRunning());

    WriteHdPack("BM0000.bin", Tones(1));
    g_SystemInf.SetPlayBgm(true);
    // Switching the setting on does not start anything by itself; this call opens the sounds that
    // were left waiting.
    EXPECT_TRUE(manager().PlayAllPending());
    EXPECT_TRUE(o->IsVoiceRunning());
    EXPECT_EQ(capture_.Boxes().size(), 2u);
}

TEST_F(SndManagerTest, RegistrationsRefuseBadIdsNamesAndDuplicates) {
    auto* state = &TestState;
    // The type id has to fit the top byte of a sound id, so 256 is out of range. Names hold 15
    // characters plus the terminator, and a null name is replaced by one made from the id, such as
    // Type7.
    EXPECT_FALSE(manager().RegisterType(256, "x", state));
    EXPECT_FALSE(manager().RegisterType(20, "0123456789abcdef", state)) << "16 characters";
    EXPECT_TRUE(manager().RegisterType(21, "0123456789abcde", state)) << "15 characters";
    EXPECT_FALSE(manager().RegisterType(kTestType, "again", state));
    EXPECT_FALSE(manager().RegisterType(22, "null", nullptr));
    EXPECT_TRUE(manager().RegisterType(7, nullptr, state));
    EXPECT_STREQ(manager().GetTypeName(7), "Type7");
    EXPECT_TRUE(manager().RegisterBank(7, nullptr, &CountingOpen));
    EXPECT_STREQ(manager().GetBankName(7), "Bank7");
    EXPECT_STREQ(manager().GetTypeName(30), "not registered");
    EXPECT_STREQ(manager().GetBankName(kSoundBgm), "BGM");

    lib::COV voice;
    char description[CSndObject::kDescriptionSize];
    // Type 30 was never registered. The description is filled in even on this failure, so a
    // message can still print it.
    EXPECT_EQ(manager().OpenSound(30u << 24, &voice, false, description), HR_NOT_FOUND);
    EXPECT_STREQ(description, "???");
    EXPECT_EQ(manager().OpenSound(1, nullptr, false, description), E_INVALIDARG);
}

TEST_F(SndManagerTest, ObjectsAreTopLevelResidentTasksThatEndWhenNotPlaying) {
    CSndObject* o = manager().CreateObject(SoundIdOf(kSoundSe, 3), "click");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(manager().CreateObject(SoundIdOf(kSoundSe, 3), "again"), nullptr);
    CTaskInfo* t = o->GetTask();
    ASSERT_NE(t, nullptr);
    // The id is the type in the top byte plus the number less one: 1 * 16777216 + 2 = 16777218 for
    // effect 3.
    EXPECT_STREQ(t->GetName(), "AdvSound-16777218[\"click\"]");
    EXPECT_EQ(t->GetMovePriority(), 1u);
    EXPECT_TRUE(t->IsResident());
    EXPECT_FALSE(t->IsDrawEnabled());
    EXPECT_EQ(t->GetParent(), nullptr);
    EXPECT_STREQ(o->GetClassName(), "AdvSound::CSndObject");
    // An object without a name still gets one, so its task can be labelled.
    EXPECT_EQ(manager().CreateObject(5, nullptr)->GetName(), "unknown");

    Frame();
    Frame();
    EXPECT_EQ(manager().ObjectCount(), 0u) << "unplayed objects are gone";

    // Without a task controller there is nowhere to put an object's task, so creation gives null.
    CSndManager detached;
    EXPECT_EQ(detached.CreateObject(1, "x"), nullptr);
    EXPECT_EQ(detached.Attach(nullptr, true), E_INVALIDARG);
}

// The manager keeps the position of the walk itself. Adding or deleting an object ends it with
// null instead of handing out a stale neighbour, so a loop that changes the list must start again
// with GetFirstObject.
TEST_F(SndManagerTest, AWalkEndsWhenTheListChanges) {
    for (std::uint32_t id = 1; id <= 3; ++id)
        ASSERT_NE(manager().CreateObject(id, "o"), nullptr);
    ASSERT_NE(manager().GetFirstObject(), nullptr);
    ASSERT_NE(manager().GetNextObject(), nullptr);
    ASSERT_NE(manager().CreateObject(4, "o"), nullptr);
    EXPECT_EQ(manager().GetNextObject(), nullptr);

    std::uint32_t walked = 0;
    for (CSndObject* o = manager().GetFirstObject(); o != nullptr; o = manager().GetNextObject())
        ++walked;
    EXPECT_EQ(walked, 4u);
    ASSERT_NE(manager().GetFirstObject(), nullptr);
    EXPECT_TRUE(manager().DeleteObject(manager().FindObject(2)));
    EXPECT_EQ(manager().GetNextObject(), nullptr);
    EXPECT_FALSE(manager().DeleteObject(nullptr));
}

}  // namespace

}  // namespace talvenia::engine
