// The map's textures around the screens that cover it, on the running map
// with its real displays: what each surrender leaves marked or released,
// and that the recovery brings every texture back and the map draws again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SlgDisplayFixture.h"
#include "engine/graphics/Texture.h"
#include "game/slg/display/ArtifactDraw.h"
#include "game/slg/display/PlaceDraw.h"
#include "game/slg/display/PlaceInfo.h"
#include "game/slg/main/SlgCamera.h"
#include "game/slg/main/SlgTurn.h"

namespace talvenia::game::slg {

namespace {

using engine::CTaskInfo;

// Collects, by pointer, the textures the map gives up, so that one list taken at rest can be
// checked through every round of surrender and recovery. The list is taken only once, so recovery
// has to bring back the same texture objects rather than replace them.
class SlgTextureHandOverTest : public displaytest::SlgDisplayMapTest {
protected:
    struct Texture {
        std::string what;
        CVTexture* texture;
    };
    // Labels each texture with its index in the list and skips empty entries, so a failure names
    // the exact slot even when the list has gaps.
    static void AddList(std::vector<Texture>* out, const std::string& what,
                        engine::CTalveniaTextureList& list) {
        for (std::uint32_t i = 0; i < list.Count(); ++i)
            if (CVTexture* t = list.GetTexture(i))
                out->push_back({what + " " + std::to_string(i), t});
    }
    // Every texture the hand-over gives up: the common pictures, the map's
    // scene, the place display's markers and the artifact display's scenes.
    std::vector<Texture> Textures() {
        std::vector<Texture> out;
        for (std::uint32_t i = 0; i < kCommonTextureCount; ++i)
            if (CVTexture* t = GetCommonTexture(i))
                out.push_back({"common " + std::to_string(i), t});
        for (std::int32_t i = 0; i < 17; ++i)
            if (CVTexture* t = GetSlgPlaceInfoTexture(i))
                out.push_back({"place window " + std::to_string(i), t});
        AddList(&out, "scene", MapWork()->m_scene.Renderer().TextureList());
        // The place and artifact display tasks must already exist, with works of these types,
        // because their scenes are read directly. Call this only once the map is up and running.
        auto* places = dynamic_cast<CWork_PlaceDraw*>(GetChildTask(slot::kPlaceDraw)->GetWork());
        AddList(&out, "place display", places->m_scenePoint.Renderer().TextureList());
        auto* artifacts =
            dynamic_cast<CWork_ArtifactDraw*>(GetChildTask(slot::kArtifactDraw)->GetWork());
        AddList(&out, "artifacts", artifacts->m_sceneArtifact.Renderer().TextureList());
        AddList(&out, "artifacts 2", artifacts->m_sceneArtifact2.Renderer().TextureList());
        return out;
    }
};

// Runs four ways of giving up the textures in turn on one map. Each round surrenders, checks the
// marks, recovers and compares the picture, so a round also depends on the one before having
// restored everything.
TEST_F(SlgTextureHandOverTest, EachSurrenderGivesUpItsTexturesAndTheRecoveryBringsAllBack) {
    // The map waits for the story.
    StartOnMap("102 1000000 0\n");
    ASSERT_TRUE(Until(
        [&] { return Map() != nullptr && Map()->GetMoveFunc() == &TMvSlgMain_EventWait; }, 400));
    const std::vector<Texture> textures = Textures();
    // The label is matched as a prefix, so "artifacts" also accepts "artifacts 2". Without these
    // groups the loops below would pass without having checked them.
    for (const char* list : {"common", "artifacts"})
        ASSERT_TRUE(std::any_of(textures.begin(), textures.end(),
                                [&](const Texture& t) { return t.what.rfind(list, 0) == 0; }))
            << "the sample map has " << list << " textures";
    // Lets 3000 ms pass so that nothing is still moving. The picture taken next is compared pixel
    // for pixel after every round.
    for (int i = 0; i < 30; ++i)
        Step(100);  // at rest
    const fixtures::Picture before = Capture();
    // The pausable children drawing now.
    std::vector<CTaskInfo*> drawing;
    // Only children drawing at rest are recorded. One that was off already would fail the later
    // check that all of them draw again.
    for (const std::int32_t s : kPausableChildren)
        if (CTaskInfo* child = GetChildTask(s); child != nullptr && child->IsDrawEnabled())
            drawing.push_back(child);
    ASSERT_FALSE(drawing.empty());
    // True only when every recorded child is in the wanted state. It would also be true for an
    // empty list, hence the assertion before it.
    const auto drawn = [&](bool want) {
        return std::all_of(drawing.begin(), drawing.end(),
                           [&](CTaskInfo* t) { return t->IsDrawEnabled() == want; });
    };

    struct Case {
        const char* handOver;
        std::function<HRESULT()> surrender;
        bool now;  // released now, children paused, the map's drawing off
    } cases[] = {
        {"save, load and configuration", [&] { return SLGSurrenderOrderRelease(*MapWork()); },
         false},
        {"status screens and the battle",
         [&] { return TMvSlgMain_SurrenderRelease(Map()) == TaskResult::Continue ? S_OK : E_FAIL; },
         true},
        {"the story's ordered surrender",
         [&] { return TCtrlChild_SlgMain_SurrenderTexture(Map(), 1, true); }, false},
        {"the story's surrender",
         [&] { return TCtrlChild_SlgMain_SurrenderTexture(Map(), 1, false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handOver);
        ASSERT_EQ(c.surrender(), S_OK);
        for (const Texture& t : textures) {
            SCOPED_TRACE(t.what);
            // The two states exclude each other here: an ordered surrender only marks the texture
            // and leaves it usable, while an immediate one releases it and leaves no request
            // behind.
            EXPECT_EQ(t.texture->IsReleaseRequested(), !c.now);
            EXPECT_EQ(t.texture->IsTemporarilyReleased(), c.now);
        }
        EXPECT_TRUE(drawn(!c.now)) << "the pausable children";
        EXPECT_EQ(MapWork()->m_nPausedChildren != 0, c.now);
        EXPECT_EQ(Map()->IsDrawEnabled(), !c.now);
        // Set for both kinds, even when nothing has been released yet, so the flag alone does not
        // tell whether the textures can be drawn from.
        EXPECT_EQ(MapWork()->m_bTexturesSurrendered, 1u);

        // The same call undoes both kinds: it resumes paused children and drawing after an
        // immediate release, and ends the surrender where release was only requested.
        ASSERT_EQ(TCtrlChild_SlgMain_RecoverTexture(Map(), MapWork()), S_OK);
        for (const Texture& t : textures) {
            SCOPED_TRACE(t.what);
            EXPECT_FALSE(t.texture->IsTemporarilyReleased());
        }
        EXPECT_TRUE(drawn(true));
        EXPECT_EQ(MapWork()->m_nPausedChildren, 0u);
        EXPECT_TRUE(Map()->IsDrawEnabled() && Map()->IsMoveEnabled());
        EXPECT_EQ(MapWork()->m_bTexturesSurrendered, 0u);
        // A texture still given up would be refused where the map draws it.
        Step(16);
        Step(16);
        // After an ordered surrender the check above would pass even with a request still pending,
        // since nothing had been released. Two frames give such a request time to take effect.
        for (const Texture& t : textures) {
            SCOPED_TRACE(t.what);
            EXPECT_FALSE(t.texture->IsTemporarilyReleased()) << "after the frames";
        }
        EXPECT_FALSE(Logged("一時開放中"));
        EXPECT_TRUE(Capture().pixels == before.pixels) << "the map looks as it did";
    }
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace

}  // namespace talvenia::game::slg
