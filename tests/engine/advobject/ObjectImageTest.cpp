#include <gtest/gtest.h>

#include <vector>

#include "engine/advobject/ImageBuffer.h"
#include "engine/advobject/Manager.h"
#include "engine/graphics/GraphicsFixture.h"
#include "engine/task/TaskTestSupport.h"
#include "engine/graphics/GsCopy.h"
#include "fixtures/ObjectSceneWriter.h"
#include "platform/gpudraw/SoftwareRasteriser.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using namespace talvenia::engine::AdvObject;

// A live manager on the software device with a 2-page atlas of 512-pixel cells.
class ObjectImageTest : public GraphicsFixture, public tasktest::ControllerFixture {
protected:
    void SetUp() override {
        GraphicsFixture::SetUp();
        ASSERT_EQ(manager.Initialize(800, 600, &controller, &graphics_, 10), S_OK);
        ASSERT_EQ(atlas.Setup(&graphics_, 512, 2, 2), S_OK);
        ASSERT_TRUE(manager.SetImageBuffer(&atlas));
    }
    void TearDown() override {
        manager.Reset();
        atlas.Release();
    }
    CObject* Blank(std::uint32_t id, std::int32_t width, std::int32_t height) {
        CObject* o = manager.CreateObject(id, 0, 0, "blank");
        EXPECT_TRUE(o->SetSize(width, height));
        o->SetImage(60000000, false);
        return o;
    }

    // As a task's draw does it: every draw starts from the whole viewport.
    void DrawInScene(CObject* o) {
        ASSERT_EQ(graphics_.BeginScene(), S_OK);
        graphics_.ApplyDefaultStateBlock();
        EXPECT_TRUE(graphics_.ResetViewport());
        EXPECT_EQ(o->Draw(&graphics_), S_OK);
        (void)graphics_.EndScene();  // on the device thread
    }

    CManager manager;
    CImageBuffer atlas;
};

TEST_F(ObjectImageTest, BlankImageIsMadeAtTheNextUpdateAndRemadeOnRequest) {
    CObject* o = Blank(1, 400, 300);
    EXPECT_EQ(o->Image().GetD3DTexture(), nullptr);
    ASSERT_EQ(o->Update(16), S_OK);
    ASSERT_NE(o->Image().GetD3DTexture(), nullptr);
    EXPECT_EQ(o->Image().GetSize(), 512u);
    EXPECT_EQ(o->ImageWidth(), 400);
    EXPECT_EQ(o->Param().cellId, 0);
    EXPECT_NE(o->GetState() & kStateReplaced, 0u);
    // Unchanged: nothing is made again; the same blank id again remakes it.
    const gpu::Texture* first = o->Image().GetD3DTexture();
    ASSERT_EQ(o->Update(16), S_OK);
    EXPECT_EQ(o->Image().GetD3DTexture(), first);
    ASSERT_TRUE(o->SetSize(800, 600));
    o->SetImage(60000000, false);
    ASSERT_EQ(o->Update(16), S_OK);
    EXPECT_EQ(o->Image().GetSize(), 1024u);
    EXPECT_EQ(o->Param().cellId, 0);  // its old cells were given back first
    // A blank no allocation can hold (a saved size, say) makes no texture.
    CObject* huge = Blank(2, 4000, 600);
    EXPECT_EQ(huge->Update(16), E_INVALIDARG);
    EXPECT_EQ(huge->Image().GetD3DTexture(), nullptr);
}

TEST_F(ObjectImageTest, UnsupportedBanksFailTheUpdate) {
    struct Case {
        std::int32_t imageId;
        HRESULT expected;
    };
    for (const Case& c : {Case{30000000, E_NOTIMPL}, Case{50000001, E_NOTIMPL},
                          Case{70000000, E_INVALIDARG}, Case{-1, S_OK}}) {
        CObject* o = manager.CreateObject(9, 0, 0, "bank");
        o->SetImage(c.imageId, false);
        EXPECT_EQ(o->Update(16), c.expected) << c.imageId;
        EXPECT_TRUE(manager.DeleteObjectById(9));
    }
}

TEST_F(ObjectImageTest, FullAtlasIsReportedAndFailsTheUpdate) {
    for (std::uint32_t id = 1; id <= 2; ++id)
        ASSERT_EQ(Blank(id, 800, 600)->Update(16), S_OK);
    CObject* third = Blank(3, 400, 600);
    capture_.Clear();
    EXPECT_EQ(third->Update(16), HR_NO_MORE_ITEMS);
    EXPECT_TRUE(capture_.Contains(text::Cp932("画像バッファに空きがありません。")));
    EXPECT_EQ(third->Param().cellId, kNoCell);
    // Deleting an object gives its page back.
    EXPECT_TRUE(manager.DeleteObjectById(1));
    third->SetImage(60000000, false);
    EXPECT_EQ(third->Update(16), S_OK);
}

TEST_F(ObjectImageTest, RestoredObjectRetakesItsCellsAtTheSavedPlace) {
    // The saved id 0 now belongs to another object: it must not be freed.
    CObject* other = Blank(5, 400, 600);
    ASSERT_EQ(other->Update(16), S_OK);
    ASSERT_EQ(other->Param().cellId, 0);

    fixtures::SceneObjectRecord r;
    r.id = 7;
    r.imageId = 60000000;
    r.width = 400;
    r.height = 600;
    r.cellId = 0;
    r.cellPage = 1;
    r.cellColumn = 1;
    fixtures::SceneRecords records;
    records.objects.push_back(r);
    const fixtures::Bytes scene = fixtures::ObjectSceneBytes(records);
    const std::vector<std::uint8_t> bytes(scene.begin(), scene.end());
    // Loading a scene replaces the live objects; keep the other one's cells
    // held by re-adding it after the load.
    ASSERT_EQ(manager.LoadScene(&bytes), S_OK);
    CObject* back = manager.FindObject(7);
    ASSERT_NE(back, nullptr);
    other = Blank(5, 400, 600);
    ASSERT_EQ(other->Update(16), S_OK);
    ASSERT_EQ(other->Param().cellId, 0);
    ASSERT_EQ(back->Update(16), S_OK);
    EXPECT_EQ(std::uint32_t{back->Param().cellPage}, 1u);
    EXPECT_EQ(back->Param().cellColumn, 1u);
    EXPECT_EQ(back->Param().cellId, 1);
    // The other object still holds its cells.
    CVTexture* page = nullptr;
    SDirtyRect rect{};
    ASSERT_EQ(atlas.GetCell(other->Param().cellId, &page, &rect), S_OK);
    EXPECT_EQ(rect, (SDirtyRect{0, 0, 512, 1024}));
    EXPECT_EQ(page, atlas.Page(0)->video);
}

TEST_F(ObjectImageTest, RestartRemakesImagesAtTheSavedPlaceAndAppliesVisibility) {
    fixtures::SceneRecords records;
    for (std::uint32_t id : {1u, 2u}) {
        fixtures::SceneObjectRecord r;
        r.id = id;
        r.flags = id == 1 ? kFlagVisible : 0;
        r.imageId = 60000000;
        r.width = 400;
        r.height = 600;
        r.cellPage = 1;
        r.cellColumn = id - 1;
        records.objects.push_back(r);
    }
    const fixtures::Bytes scene = fixtures::ObjectSceneBytes(records);
    const std::vector<std::uint8_t> bytes(scene.begin(), scene.end());
    ASSERT_EQ(manager.LoadScene(&bytes), S_OK);
    ASSERT_EQ(manager.RestartAllObjects(), S_OK);
    for (std::uint32_t id : {1u, 2u}) {
        CObject* o = manager.FindObject(id);
        ASSERT_NE(o, nullptr);
        EXPECT_NE(o->Image().GetD3DTexture(), nullptr);
        EXPECT_NE(o->Param().cellId, kNoCell);
        EXPECT_EQ(std::uint32_t{o->Param().cellPage}, 1u);
        EXPECT_EQ(o->Param().cellColumn, id - 1);
        EXPECT_EQ(o->GetState() & kStateRestoring, 0u);
        EXPECT_EQ(o->GetTask()->IsDrawEnabled(), id == 1) << id;
        EXPECT_TRUE(o->GetTask()->IsMoveEnabled());
    }
}

// Adds its rectangles while it updates and keeps what its filter received.
class DirtyModule final : public CModule_Null {
public:
    std::vector<SDirtyRect> rects{{2, 2, 6, 6}};
    int filtered = 0;
    bool whole = false;
    std::vector<SDirtyRect> received;

    std::uint32_t GetAttributes() const override { return kFilterModule; }
    bool Filter(CVTexture*, void*, const SDirtyRect&, const SDirtyRecord* dirty) override {
        ++filtered;
        whole = dirty == nullptr;
        received.assign(dirty ? dirty->rects : nullptr,
                        dirty ? dirty->rects + dirty->count : nullptr);
        return true;
    }
    bool Update(std::uint32_t) override {
        for (const SDirtyRect& r : rects)
            GetOwner()->AddDirtyRect(&r);
        return true;
    }
};

TEST_F(ObjectImageTest, DirtyRectanglesReachTheFiltersThroughThePooledWorkList) {
    EXPECT_EQ(manager.PooledWorkDirtyRects(), 10u);
    CObject* o = Blank(1, 64, 64);
    ASSERT_EQ(manager.RegisterModuleCreator(51, &ModuleFactory<DirtyModule>), S_OK);
    auto* m = static_cast<DirtyModule*>(manager.CreateModule(51));
    ASSERT_TRUE(o->AddModule(1, m));
    // A new image is composed whole.
    ASSERT_EQ(o->Update(16), S_OK);
    DrawInScene(o);
    EXPECT_EQ(m->filtered, 1);
    EXPECT_TRUE(m->whole);
    // Later frames: only what changed, the module's rectangle through the
    // work list, one given between frames straight into the object's area.
    const SDirtyRect between{10, 40, 30, 50};
    o->AddDirtyRect(&between);
    ASSERT_EQ(o->Update(16), S_OK);
    EXPECT_EQ(manager.WorkDirtyRectCount(), 1u);
    EXPECT_EQ(manager.PooledWorkDirtyRects(), 9u);
    EXPECT_EQ(o->DirtyRecord().count, 2u);
    DrawInScene(o);
    EXPECT_EQ(m->filtered, 2);
    EXPECT_FALSE(m->whole);
    EXPECT_EQ(m->received, (std::vector<SDirtyRect>{{2, 2, 6, 6}, between}));
    // The next object's update gives the nodes back to the pool.
    CObject* other = Blank(2, 8, 8);
    ASSERT_EQ(other->Update(16), S_OK);
    EXPECT_EQ(manager.WorkDirtyRectCount(), 0u);
    EXPECT_EQ(manager.PooledWorkDirtyRects(), 10u);
    // More rectangles than the area holds: the whole image again, whether
    // they come between frames or through the work list during the update.
    for (std::int32_t i = 0; i < 12; ++i) {
        const SDirtyRect r{0, 5 * i, 1 + i, 5 * i + 2};
        o->AddDirtyRect(&r);
    }
    ASSERT_EQ(o->Update(16), S_OK);
    DrawInScene(o);
    EXPECT_TRUE(m->whole);
    m->rects.clear();
    for (std::int32_t i = 0; i < 12; ++i)
        m->rects.push_back({0, 5 * i, 1 + i, 5 * i + 2});
    ASSERT_EQ(o->Update(16), S_OK);
    EXPECT_EQ(manager.WorkDirtyRectCount(), 12u) << "the pool grows beyond its 10";
    EXPECT_TRUE(o->DirtyArea().IsFull());
    DrawInScene(o);
    EXPECT_EQ(m->filtered, 4);
    EXPECT_TRUE(m->whole);
}

// Whether the screen pixel is lit in its red channel, whatever the format.
bool IsRed(gpu::Device& device, int x, int y) {
    const gpu::Surface& s = *device.RenderTarget();
    const std::uint8_t* p = s.Bits() + y * s.Pitch();
    if (s.GetFormat() == gpu::fmt::R5G6B5) {
        std::uint16_t v;
        std::memcpy(&v, p + 2 * x, 2);
        return (v & 0xF800) == 0xF800 && (v & 0x07FF) == 0;
    }
    std::uint32_t v;
    std::memcpy(&v, p + 4 * x, 4);
    return (v & 0x00FFFFFFu) == 0x00FF0000u;
}

TEST_F(ObjectImageTest, DrawsItsCellsAtItsPlaceWithTrimAndClip) {
    Device().SetRasteriser(gpudraw::CreateSoftwareRasteriser());
    CObject* o = Blank(1, 8, 4);
    o->SetPosition(10, 20);
    ASSERT_EQ(o->Update(16), S_OK);
    ASSERT_EQ(GsFillTexture(&o->MutableImage(), 0x0000FF, 0xFF, nullptr), S_OK);
    // The transformed path scales about the origin (here the top-left).
    o->MutableParam().scaleX = 200;
    DrawInScene(o);
    EXPECT_TRUE(IsRed(Device(), 10, 21));
    EXPECT_TRUE(IsRed(Device(), 25, 21));
    EXPECT_FALSE(IsRed(Device(), 26, 21));
    EXPECT_FALSE(IsRed(Device(), 9, 21));
    o->MutableParam().scaleX = 100;
    struct Case {
        const char* what;
        bool trim, clip;
        int firstLit, lastLit;  // columns of row 21
    };
    for (const Case& c : {Case{"plain", false, false, 10, 17}, Case{"trimmed", true, false, 11, 16},
                          Case{"clipped", false, true, 10, 13}}) {
        ASSERT_EQ(Device().Clear(0, nullptr, gpu::clearflag::Target, 0, 1.0f, 0), S_OK);
        o->SetTrim(c.trim, false);
        SObjectParam& p = o->MutableParam();
        p.flags = c.clip ? (p.flags | kFlagClip) : (p.flags & ~kFlagClip);
        p.clipLeft = 0;
        p.clipTop = 0;
        p.clipRight = 14;
        p.clipBottom = 600;
        o->AddDirtyRect(nullptr);
        DrawInScene(o);
        EXPECT_FALSE(IsRed(Device(), c.firstLit - 1, 21)) << c.what;
        EXPECT_TRUE(IsRed(Device(), c.firstLit, 21)) << c.what;
        EXPECT_TRUE(IsRed(Device(), c.lastLit, 21)) << c.what;
        EXPECT_FALSE(IsRed(Device(), c.lastLit + 1, 21)) << c.what;
        EXPECT_FALSE(IsRed(Device(), 12, 19)) << c.what;
        EXPECT_TRUE(IsRed(Device(), 12, 23)) << c.what;
    }
}

}  // namespace

}  // namespace talvenia::engine
