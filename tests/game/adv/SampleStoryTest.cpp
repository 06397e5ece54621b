// The sample story on the story part with the engine's object commands and
// its own pictures: what a new game shows before the player does anything.
#include "AdvFixture.h"
#include "engine/gamecmd/ObjectCommands.h"
#include "fixtures/SampleData.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using advtest::AdvFixture;

class SampleStoryTest : public AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        ASSERT_EQ(RegisterObjectScriptCommands(), S_OK);
        fixtures::WriteSampleStoryPictures(dir_.path().string());
        WriteMain(fixtures::SampleMainScenario());
    }
};

// The figures are shown once their pictures are in: no frame draws one
// that is still loading.
TEST_F(SampleStoryTest, TheFiguresAppearWithTheirPictures) {
    EnterStory(0);
    ASSERT_TRUE(IsRunning());
    ASSERT_TRUE(Until([&] { return Adv()->m_nWindowMode == 4; })) << "the first page waits";
    EXPECT_FALSE(Logged("画像がロードされていません。"));
    for (std::uint32_t id : {11u, 12u}) {
        AdvObject::CObject* figure = AdvObject::GetObjectManager().FindObject(id);
        ASSERT_NE(figure, nullptr) << id;
        EXPECT_NE(figure->Param().flags & AdvObject::kFlagVisible, 0u) << id;
        EXPECT_FALSE(figure->IsLoading()) << id;
        EXPECT_EQ(figure->Param().width, 256) << "the picture's size";
    }
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace

}  // namespace talvenia::AdvPart
