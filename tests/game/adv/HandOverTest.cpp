// The story lends the screen to a hosted part and takes it back, and plays
// a scene over a (fake) strategy map.
#include <memory>

#include "AdvFixture.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/save/SaveSlots.h"
#include "engine/scenario/ScriptStd.h"
#include "engine/task/TaskUtility.h"
#include "game/adv/HandOver.h"
#include "game/boot/BootInter.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using advtest::AdvFixture;
using advtest::Host;

int g_hostedFrames = 0;

// A hosted screen that ends itself in its third frame.
TaskResult HostedMove(CTaskInfo* node) {
    if (++g_hostedFrames >= 3)
        (void)node->Disable();
    return TaskResult::Continue;
}

class FakeHostedPart final : public game::IBootInter {
public:
    HRESULT CreateTask(CTaskInfo** out) override {
        CTaskInfo* node = engine::CreateTask(out, "hosted");
        if (node == nullptr)
            return E_FAIL;
        node->SetMoveFunc(&HostedMove, nullptr);
        return S_OK;
    }
};

class HandOverTest : public AdvFixture {};

TEST_F(HandOverTest, AHostedPartFadesBootsAndTheStoryRebuildsAfterIt) {
    g_hostedFrames = 0;
    WriteMain("102 1000000 0\n");
    EnterStory(0);
    ASSERT_TRUE(IsRunning());
    CTWork_Adventure* adv = Adv();  // the hosted part is the root meanwhile
    game::IAdvBootHost* host = game::GetAdvBootHost();
    ASSERT_NE(host, nullptr) << "the running story is the host";
    EXPECT_FALSE(host->IsBootPending());
    ASSERT_EQ(host->RequestBoot(std::make_unique<FakeHostedPart>()), S_OK);
    EXPECT_TRUE(host->IsBootPending());
    Step(16);
    Step(16);
    EXPECT_TRUE(IsTaskAlive(adv->m_pFadeTask)) << "the fade to black";
    for (int i = 0; i < 40; ++i)
        Step(16);
    EXPECT_EQ(g_hostedFrames, 0) << "800 ms are not over";
    ASSERT_TRUE(Until([&] { return g_hostedFrames > 0; }, 40));
    EXPECT_EQ(adv->m_pTrayTask, nullptr) << "the scene is torn down meanwhile";
    ASSERT_TRUE(Until([&] { return IsRunning(); }, 40));
    EXPECT_EQ(g_hostedFrames, 3);
    EXPECT_FALSE(host->IsBootPending());
    EXPECT_NE(Adv()->m_pTrayTask, nullptr) << "rebuilt";
    EXPECT_NE(Adv()->GetCurrentWindow(), nullptr);
    EXPECT_TRUE(hooks_.fatal.empty());
}

// A map task that is ready at once and does nothing.
class FakeMap final : public ISlgMapHost {
public:
    HRESULT StartSlgMain(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t,
                         std::uint32_t) override {
        CTaskInfo* node = CreateTask(slot, "map");
        if (node == nullptr)
            return E_FAIL;
        LinkTask(parent, node);
        node->SetMoveFunc(&NullMove, nullptr);
        ++starts;
        return S_OK;
    }
    HRESULT StartResourceWait(CTaskInfo*) override { return S_OK; }
    HRESULT EventWait(CTaskInfo*) override { return S_OK; }
    HRESULT SetDisplayShown(CTaskInfo*, bool) override { return S_OK; }
    HRESULT SurrenderTextures(CTaskInfo*) override { return S_OK; }
    HRESULT RestoreTextures(CTaskInfo*, bool) override { return S_OK; }
    int starts = 0;
};

class SubAdventureTest : public AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        SetSlgMapHost(&map_);
    }
    void TearDown() override {
        SetSlgMapHost(nullptr);
        AdvFixture::TearDown();
    }
    // The story on the map: the script waits in its first command.
    void StartOnMap(const std::string& script) {
        WriteMain(script);
        EnterStory(0);
        ASSERT_TRUE(IsRunning());
        ASSERT_EQ(RequestSlg(*Adv(), 0), S_OK);
        ASSERT_TRUE(Until([&] { return Adv()->m_bSlgRunning == 1 && IsRunning(); }, 20));
    }
    void BeginScene() {
        ASSERT_EQ(RequestBeginSubAdventure(*Adv()), S_OK);
        EXPECT_EQ(Adv()->m_bBusy, 1);
        ASSERT_TRUE(Until([&] { return IsRunning(); }, 20));
    }
    // Saves into slot 5, ends the part and loads the slot, up to the map's
    // start.
    void SaveAndReload() {
        ASSERT_EQ(WriteLocalSaveBlankThumbnails(5), S_OK);
        ASSERT_TRUE(ReleaseTaskWork(Root()));
        Step(16);
        Host().slot = 5;
        Root()->SetMoveFunc(&AdvPartEnter, nullptr);
        ASSERT_TRUE(Until([&] { return Adv() != nullptr && Adv()->m_pSlgTask != nullptr; }, 20));
    }
    // The map asks for an event with neither text.
    void ReportEvent() {
        SSlgEventReport event{{Adv()->m_pSlgTask, kSlgReportEvent, 0}, nullptr, nullptr};
        EXPECT_EQ(AdvNode()->Notify(TaskMessage::ChildReport, &event), S_OK);
    }
    // The scene's window, tray and an object pool of two textures are up.
    void ExpectSceneOverMap() {
        CTWork_Adventure* adv = Adv();
        EXPECT_EQ(adv->m_bSubAdventure, 1);
        EXPECT_EQ(adv->m_bBusy, 0);
        ASSERT_NE(adv->m_pTrayTask, nullptr);
        EXPECT_TRUE(adv->m_pTrayTask->IsDrawEnabled()) << "shown though the command withheld it";
        EXPECT_NE(adv->GetCurrentWindow(), nullptr);
        EXPECT_NE(adv->m_pWaitIconTask, nullptr);
        EXPECT_NE(adv->m_imageBuffer.Page(1), nullptr);
        EXPECT_EQ(adv->m_imageBuffer.Page(2), nullptr) << "the map keeps the rest";
        EXPECT_TRUE(IsTaskAlive(adv->m_pSlgTask)) << "the map stays under the scene";
    }

    FakeMap map_;
};

TEST_F(SubAdventureTest, ASceneOverTheMapComesUpAndGoesAndNothingElseStartsMeanwhile) {
    WriteMain("102 1000000 0\n");
    EnterStory(0);
    ASSERT_TRUE(IsRunning());
    EXPECT_EQ(RequestBeginSubAdventure(*Adv()), E_FAIL) << "no map";
    EXPECT_EQ(RequestEndSubAdventure(*Adv()), E_FAIL);
    EXPECT_TRUE(IsRunning()) << "a refusal changes nothing";
    EXPECT_EQ(Adv()->m_bBusy, 0);

    ASSERT_EQ(RequestSlg(*Adv(), 0), S_OK);
    ASSERT_TRUE(Until([&] { return Adv()->m_bSlgRunning == 1 && IsRunning(); }, 20));
    CTWork_Adventure* adv = Adv();
    EXPECT_EQ(adv->m_pTrayTask, nullptr) << "the map holds the screen";
    EXPECT_EQ(adv->GetCurrentWindow(), nullptr);
    adv->m_bTrayAllowed = 0;  // as 235 leaves it
    skip_.autoMode = true;
    BeginScene();
    ExpectSceneOverMap();
    EXPECT_FALSE(skip_.autoMode) << "no mode is carried into the scene";
    CTaskInfo* window = adv->GetCurrentWindow();

    EXPECT_EQ(RequestBeginSubAdventure(*adv), E_FAIL) << "one scene at a time";
    EXPECT_TRUE(IsRunning());
    EXPECT_EQ(adv->GetCurrentWindow(), window);
    capture_.Clear();
    ReportEvent();
    EXPECT_TRUE(Logged("error"));
    EXPECT_EQ(AdvNode()->GetMoveFunc(), &AdvRunning) << "the map's event waits";

    skip_.skipMode = true;
    ASSERT_EQ(RequestEndSubAdventure(*adv), S_OK);
    ASSERT_TRUE(Until([&] { return IsRunning(); }, 20));
    EXPECT_EQ(adv->m_bSubAdventure, 0);
    EXPECT_EQ(adv->m_bBusy, 0);
    EXPECT_FALSE(skip_.skipMode) << "the map does not skip on";
    EXPECT_EQ(adv->m_pTrayTask, nullptr) << "the scene is gone";
    EXPECT_EQ(adv->GetCurrentWindow(), nullptr);
    EXPECT_FALSE(adv->m_imageBuffer.IsSetUp());
    EXPECT_TRUE(IsTaskAlive(adv->m_pSlgTask)) << "the map resumes";
    EXPECT_EQ(map_.starts, 1);
    ReportEvent();
    EXPECT_EQ(AdvNode()->GetMoveFunc(), &AdvRunSlgEvent) << "events are heard again";
    AdvNode()->SetMoveFunc(&AdvRunning, nullptr);
    EXPECT_TRUE(hooks_.fatal.empty());
}

// A save taken inside the scene comes back as the map, which must report
// readiness before the scene, with its saved objects, is rebuilt over it.
TEST_F(SubAdventureTest, ASaveTakenInASceneOverTheMapRebuildsItOnceTheMapIsReady) {
    StartOnMap("102 1000000 0\n130 0 0x336699\n102 1000000 0\n");
    BeginScene();
    ScriptWaitState().remaining = 0;  // on to the fill
    ASSERT_TRUE(Until([&] { return AdvObject::GetObjectManager().FindObject(1) != nullptr; }, 20));
    ASSERT_NO_FATAL_FAILURE(SaveAndReload());
    CTWork_Adventure* adv = Adv();
    EXPECT_EQ(adv->m_bSubAdventure, 1) << "saved";
    ASSERT_TRUE(Until([&] { return AdvNode()->GetMoveFunc() == &AdvWaitSlgReady; }, 20));
    for (int i = 0; i < 5; ++i)
        Step(16);
    EXPECT_EQ(AdvNode()->GetMoveFunc(), &AdvWaitSlgReady) << "until the map is ready";
    EXPECT_EQ(adv->m_pTrayTask, nullptr);
    EXPECT_EQ(adv->m_bBusy, 1);

    ReportEvent();
    EXPECT_EQ(adv->m_bSlgReady, 1) << "the report during the rebuild is the readiness";
    ASSERT_TRUE(Until([&] { return IsRunning(); }, 20));
    ExpectSceneOverMap();
    EXPECT_EQ(adv->m_bStarting, 0);
    EXPECT_NE(AdvObject::GetObjectManager().FindObject(1), nullptr) << "the saved fill";
    EXPECT_EQ(map_.starts, 2);
    EXPECT_TRUE(hooks_.fatal.empty());
}

// A save taken on the map comes back with the script standing at the
// command it stood at. Written while the story ran for the map (a command of
// the map's event saved), the story waits for the map's first event request,
// which steps past that command; written while the map had the frame, the
// story goes on by itself. The map's request never lands past a repeated
// wait.
TEST_F(SubAdventureTest, ASaveTakenOnTheMapResumesItsScriptAsTheMapAsksForIt) {
    const struct {
        const char* name;
        bool mapHadTheFrame;
    } cases[] = {{"inside the map's event", false}, {"with the frame on the map", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOnMap("102 1000000 0\n102 1000000 0\n102 1000000 0\n");
        if (c.mapHadTheFrame) {
            ASSERT_EQ(BeginSlgEventWait(*Adv()), S_OK);
        }
        const std::uint32_t saved = LocalSceneParam().GetCodePosition();
        ASSERT_NO_FATAL_FAILURE(SaveAndReload());
        ASSERT_TRUE(Until([&] { return IsRunning(); }, 20));
        EXPECT_EQ(Adv()->m_bSlgEventWait, c.mapHadTheFrame ? 1 : 0) << "saved";
        Step(16);
        ScriptWaitState().remaining = 0;  // a wait that ran again ends here
        for (int i = 0; i < 5; ++i)
            Step(16);
        if (c.mapHadTheFrame) {
            EXPECT_NE(LocalSceneParam().GetCodePosition(), saved)
                << "the wait ran again and the script went on";
        } else {
            EXPECT_EQ(LocalSceneParam().GetCodePosition(), saved) << "the story waits for the map";
            ReportEvent();
            EXPECT_EQ(AdvNode()->GetMoveFunc(), &AdvRunSlgEvent);
            ASSERT_TRUE(Until([&] { return IsRunning(); }, 20));
            const std::uint32_t next = LocalSceneParam().GetCodePosition();
            EXPECT_NE(next, saved) << "the request steps past the saving command";
            for (int i = 0; i < 5; ++i)
                Step(16);
            EXPECT_EQ(LocalSceneParam().GetCodePosition(), next) << "and waits in the next one";
        }
        EXPECT_TRUE(hooks_.fatal.empty());
        ASSERT_TRUE(ReleaseTaskWork(Root()));
        Step(16);
    }
}

}  // namespace

}  // namespace talvenia::AdvPart
