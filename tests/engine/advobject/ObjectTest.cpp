/*
 * Checks scene objects and preset module sets at three levels: parameter setters on a bare
 * CObject, modules run by direct Update or ApplyFilters calls, and whole frames run by the
 * controller. The bare-object tests need no manager, while the fixture supplies a live one. Test
 * modules write their calls to a shared journal, so a test clears it just before the calls it
 * wants to see and then compares the exact order.
 */
#include <gtest/gtest.h>

#include "engine/advobject/Manager.h"
#include "engine/advobject/SceneTestSupport.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::engine {

namespace {

using namespace scenetest;
using Strings = std::vector<std::string>;

class SceneObjectTest : public ::testing::Test, public LiveManager {
protected:
    fixtures::ReportCapture capture;
};

TEST(SceneObjectParam, SetterClampsAndRefusals) {
    CObject o;
    struct Opacity {
        std::int32_t given;
        std::int16_t stored;
    };
    // 0x8005 gives 0 and not 255 because it counts as the signed 16-bit value -32763, which clamps
    // to the lower end.
    for (const Opacity& c : {Opacity{300, 255}, Opacity{0x8005, 0}, Opacity{128, 128},
                             Opacity{255, 255}, Opacity{0, 0}}) {
        o.SetOpacity(c.given);
        EXPECT_EQ(o.Param().opacity, c.stored) << c.given;
    }
    EXPECT_TRUE(o.SetBlend(20));
    EXPECT_FALSE(o.SetBlend(21));
    EXPECT_EQ(o.Param().blend, 20);
    EXPECT_FALSE(o.SetSize(-1, 5));
    EXPECT_TRUE(o.SetSize(400, 300));
    EXPECT_EQ(o.SetDrawVariant(0x8000), S_OK);
    EXPECT_EQ(o.SetDrawVariant(0x8000), S_FALSE);
    // The variant is one choice within the mask: 0x4000 replaces 0x8000 instead of joining it, and
    // both bits together are refused.
    EXPECT_EQ(o.SetDrawVariant(0x4000), S_OK);
    EXPECT_EQ(o.Param().flags & kFlagVariantMask, 0x4000u);
    EXPECT_EQ(o.SetDrawVariant(0xC000), E_INVALIDARG);
    o.SetAnchorMode(0xFF);
    EXPECT_EQ(o.Param().flags & 0xFFu, 0x0Fu);
    o.SetTrim(true, false);
    EXPECT_EQ(o.Param().flags & (kFlagTrimX | kFlagTrimY), kFlagTrimX);
    EXPECT_FALSE(o.SetFrame(0));
    EXPECT_TRUE(o.SetFrame(2));
}

// A rectangle the dirty area has no work room for is not dropped: the
// whole image is composed again. Here no area of the process has any.
TEST(SceneObjectParam, ADirtyRectangleWithoutRoomTurnsTheAreaWhole) {
    CObject o;
    ASSERT_TRUE(o.SetSize(64, 64));
    // The area must not be whole beforehand, or the last check would pass without the rectangle.
    o.ClearDirty();
    ASSERT_FALSE(o.DirtyArea().IsFull());
    const SDirtyRect r{2, 2, 6, 6};
    o.AddDirtyRect(&r);
    EXPECT_NE(o.GetState() & kStateDirty, 0u);
    EXPECT_TRUE(o.DirtyArea().IsFull());
}

TEST(SceneObjectParam, BlankBankImageIsRemadeWhenSetAgain) {
    CObject o;
    // Cleared before the call so that finding the bit set afterwards is the work of that SetImage.
    o.ClearStateBits(kStateReload);
    o.SetImage(60000000, false);
    EXPECT_NE(o.GetState() & kStateReload, 0u);
    o.ClearStateBits(kStateReload);
    o.SetImage(60000000, false);
    EXPECT_NE(o.GetState() & kStateReload, 0u);
    // A loaded bank is only reloaded when the id changes.
    o.ClearStateBits(kStateReload);
    o.SetImage(10000005, true);
    o.SetImage(10000005, true);
    EXPECT_EQ(o.GetState() & kStateReload, 0u);
    EXPECT_NE(o.GetState() & kStateHold, 0u);
    // Read as unsigned, -1 is 4294967295, and dividing that by 10000000 gives 429.
    EXPECT_EQ(ImageBank(-1), 429u);
}

TEST_F(SceneObjectTest, ModulesRunInUpdateOrderAndFilterInFilterOrder) {
    CObject* o = manager.CreateObject(1, 0, 0, "bg");
    AddParamModule(o, 1, {}, 5);
    AddParamModule(o, 2, {}, 3);
    AddParamModule(o, 3, {}, 5);
    std::vector<std::uint32_t> ids;
    // Filter order sorts by the last argument given above: 3 comes before 5, and equal values keep
    // the order in which they were added. Updates ignore that value.
    for (CModule* m : o->ModulesByFilterOrder())
        ids.push_back(m->GetId());
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{2, 1, 3}));
    // Refused: an id in use, a module already attached, null.
    CModule* first = o->FindModule(1);
    // A refused module stays with the caller, who has to destroy it.
    CModule* spare = manager.CreateModule(0);
    EXPECT_FALSE(o->AddModule(1, spare));
    spare->DestroyViaFactory();
    EXPECT_FALSE(o->AddModule(9, first));
    EXPECT_FALSE(o->AddModule(9, nullptr));
    ModuleJournal().clear();
    EXPECT_EQ(o->Update(16), S_OK);
    EXPECT_EQ(ModuleJournal(), (Strings{"update 1", "update 2", "update 3"}));
}

TEST_F(SceneObjectTest, FinishedModuleIsGoneInTheSameFrame) {
    CObject* o = manager.CreateObject(1, 0, 0, "bg");
    AddParamModule(o, 1);
    // The third parameter makes this module finish during its update. It is freed before module 3
    // updates, so the walk over the modules has to survive a removal.
    AddParamModule(o, 2, {0, 0, 1});
    AddParamModule(o, 3);
    ModuleJournal().clear();
    EXPECT_TRUE(controller.RunFrame());  // linked in this frame: drawn, not moved
    EXPECT_TRUE(controller.RunFrame());
    EXPECT_EQ(ModuleJournal(), (Strings{"update 1", "update 2", "free 2", "update 3"}));
    EXPECT_EQ(o->FindModule(2), nullptr);
    EXPECT_EQ(o->ModulesByUpdateOrder().size(), 2u);
}

TEST_F(SceneObjectTest, InvisibleObjectKeepsMovingButIsNotDrawn) {
    CObject* o = manager.CreateObject(1, 0, 0, "bg");
    o->SetVisible(false);
    EXPECT_TRUE(o->GetTask()->IsMoveEnabled());
    EXPECT_FALSE(o->GetTask()->IsDrawEnabled());
    // Disabling the node ends the object within the next frame, so o is not used after that.
    EXPECT_TRUE(o->DisableTaskNode());
    EXPECT_TRUE(controller.RunFrame());
    EXPECT_EQ(manager.FindObject(1), nullptr);
}

TEST_F(SceneObjectTest, PresetSetFiltersInOrderAndClearsOnlyTheDirtyBit) {
    auto* set = new CPresetModuleSet();
    // The id is set before AddPreset, as FindPreset later looks the set up by it.
    set->MutableParam().id = 4;
    ASSERT_EQ(manager.AddPreset(set), S_OK);
    AddParamModule(set, 1, {}, 5);
    AddParamModule(set, 2, {}, 3);
    // Both bits are set so that the check can tell clearing the dirty bit from clearing the whole
    // state.
    set->SetStateBits(kStateDirty | kStateReplaced);
    ModuleJournal().clear();
    EXPECT_TRUE(set->ApplyFilters(nullptr, nullptr, SDirtyRect{0, 0, 10, 10}, nullptr));
    EXPECT_EQ(ModuleJournal(), (Strings{"filter 2", "filter 1"}));
    EXPECT_EQ(set->GetState() & (kStateDirty | kStateReplaced), kStateReplaced);
    EXPECT_EQ(manager.FindPreset(4), set);
    EXPECT_EQ(manager.AddPreset(nullptr), E_INVALIDARG);
}

}  // namespace

}  // namespace talvenia::engine
