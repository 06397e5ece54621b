/*
 * Tests how effect objects are pooled, linked into a tree, transformed, coloured and drawn.
 * Objects come from one global pool that SetUp prepares anew, with the root at index 0 and
 * handed-out objects from 1 on. SetBaseObject builds the tree, Update on a parent carries colours
 * and matrices down to its children, and DrawTree walks the result, so a test has to call Update
 * before it reads any derived value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/eso/EsoObject.h"
#include "fixtures/ReportCapture.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

class EsoObjectTest : public ::testing::Test {
protected:
    void SetUp() override { EsoObjectPool().SetUp(); }
    CTest3DObject* New() { return EsoObjectPool().At(EsoObjectPool().GetNewObject()); }
    // Follows the sibling links from the first child, so the vector shows the order of the list
    // itself.
    static std::vector<CTest3DObject*> Children(const CTest3DObject* o) {
        std::vector<CTest3DObject*> out;
        for (CTest3DObject* c = o->firstChild; c; c = c->next)
            out.push_back(c);
        return out;
    }
};

TEST_F(EsoObjectTest, LinksOnceAndMovesToTheFrontDroppingChildren) {
    CTest3DObject* parent = New();
    CTest3DObject* a = New();
    CTest3DObject* b = New();
    CTest3DObject* child = New();
    b->SetBaseObject(parent, parent->poolIndex, false);
    a->SetBaseObject(parent, parent->poolIndex, false);
    // A repeated link to the same parent changes nothing: a is neither listed twice nor moved.
    a->SetBaseObject(parent, parent->poolIndex, false);
    child->SetBaseObject(a, a->poolIndex, false);
    EXPECT_EQ(Children(parent), (std::vector<CTest3DObject*>{b, a}));
    EXPECT_EQ(a->transform.Base(), &parent->transform);

    // The last argument asks for the front of the list. It also cuts a loose from its own
    // children, so child ends up without a parent.
    a->SetBaseObject(parent, parent->poolIndex, true);
    EXPECT_EQ(Children(parent), (std::vector<CTest3DObject*>{a, b}));
    EXPECT_EQ(a->firstChild, nullptr);
    EXPECT_EQ(child->parent, nullptr);

    fixtures::ReportCapture reports;
    // An object cannot be its own parent. The link is refused and the index passed in is reported:
    // 7 here, although a itself has index 2.
    a->SetBaseObject(a, 7, false);
    EXPECT_TRUE(reports.Contains("ObjectIndex = 7"));
    EXPECT_EQ(Children(parent), (std::vector<CTest3DObject*>{a, b}));
}

TEST_F(EsoObjectTest, DrawsLaterSiblingsFirstAndParentsAfterChildren) {
    CTest3DObject* root = EsoObjectPool().Root();
    CTest3DObject* parent = New();
    CTest3DObject* a = New();
    CTest3DObject* b = New();
    CTest3DObject* c = New();
    parent->SetBaseObject(root, 0, false);
    for (CTest3DObject* o : {a, b, c})
        o->SetBaseObject(parent, parent->poolIndex, false);
    for (CTest3DObject* o : {root, parent, a, b, c})
        o->screenSpace = o->shown = o->active = true;
    // Takes b out of the normal pass; only the pass with true draws it.
    b->backLayer = true;
    std::vector<int> order;
    EsoDrawContext context;
    context.order = &order;
    root->DrawTree(context, false);
    // Children were linked as a, b, c but are drawn from the last one back, then their parent and
    // finally the root with index 0. What is drawn later covers what came before, so parents lie
    // on top.
    EXPECT_EQ(order, (std::vector<int>{c->poolIndex, a->poolIndex, parent->poolIndex, 0}));
    order.clear();
    root->DrawTree(context, true);
    EXPECT_EQ(order, (std::vector<int>{b->poolIndex}));
}

TEST_F(EsoObjectTest, MultipliesColoursDownTheTree) {
    CTest3DObject* parent = New();
    CTest3DObject* child = New();
    child->SetBaseObject(parent, parent->poolIndex, false);
    parent->SetAlpha(0.5f);
    child->SetAlpha(0.5f);
    // Passes the present alpha back in, so that only red, green and blue change.
    child->SetColour(255, 128, 0, child->colour[3]);
    parent->Update();
    // Half of half of 255 is 63.75, cut to 63 or 0x3F. The parent's colour was never changed and
    // leaves the child's FF8000 as it is.
    EXPECT_EQ(child->effective[3], 63);
    EXPECT_EQ(child->EffectiveArgb(), 0x3FFF8000u);
    EXPECT_TRUE(child->effectiveChanged);
}

TEST_F(EsoObjectTest, ScreenSpaceChildrenFollowTheirParentInPixels) {
    CTest3DObject* parent = New();
    CTest3DObject* child = New();
    child->SetBaseObject(parent, parent->poolIndex, false);
    parent->screenSpace = child->screenSpace = true;
    parent->transform.SetPosition(100, 50, 0);
    child->transform.SetPosition(10, 20, 0);
    parent->Update();
    // Offsets add up to 100 + 10 = 110 and 50 + 20 = 70. The matrix holds y as -70 because screen
    // positions count downwards; the world matrix uses 400 pixels to a unit.
    EXPECT_FLOAT_EQ(child->transform.Pixel()(3, 0), 110);
    EXPECT_FLOAT_EQ(child->transform.Pixel()(3, 1), -70);
    EXPECT_FLOAT_EQ(child->transform.World()(3, 0), 110.0f / 400);

    // Under a 3D parent only its scale passes on.
    parent->screenSpace = false;
    parent->transform.SetScale(2, 3, 1);
    parent->Update();
    // The parent's 100 is gone from the sum, while its scale of 2 and 3 appears on the diagonal.
    EXPECT_FLOAT_EQ(child->transform.Pixel()(3, 0), 10);
    EXPECT_FLOAT_EQ(child->transform.Pixel()(0, 0), 2);
    EXPECT_FLOAT_EQ(child->transform.Pixel()(1, 1), 3);
}

TEST_F(EsoObjectTest, TransformsAnchorScaleRotateThenMove) {
    CTest3DObject* o = New();
    o->transform.SetAnchor(1, 0, 0);
    o->transform.SetScale(2, 2, 2);
    // Base and offset are added, so the 90 here and the 0 below turn the object by 90 degrees.
    o->transform.SetRotationBase(0, 0, 90);
    o->transform.SetRotation(0, 0, 0);
    o->transform.SetPosition(10, 0, 0);
    o->Update();
    // The point (2, 0, 0): anchored to (1, 0), scaled to (2, 0), turned to (0, 2), moved.
    const gpu::Matrix& w = o->transform.World();
    // Points are row vectors: (2, 0, 0) becomes twice row 0 plus row 3.
    EXPECT_NEAR(2 * w(0, 0) + w(3, 0), 10, 1e-4);
    EXPECT_NEAR(2 * w(0, 1) + w(3, 1), 2, 1e-4);
    o->transform.SetRotation(0, 0, 30);
    // A new base leaves the offset at 30; the two are stored apart.
    o->transform.SetRotationBase(0, 0, 10);
    EXPECT_FLOAT_EQ(o->transform.GetRotationOffset().z, 30);
}

TEST_F(EsoObjectTest, QuadsFromTexturesMapTexelCentres) {
    CTest3DObject* o = New();
    // A picture of 100 by 50 in a 128 texture gives corners at half its size around the centre,
    // with y upwards. With true, u and v run between texel centres, from 0.5 / 128 to 49.5 / 128
    // in v.
    o->SetQuadFromTexture(100, 50, 128, true);
    EXPECT_FLOAT_EQ(o->drawn[0].x, -50);
    EXPECT_FLOAT_EQ(o->drawn[0].y, 25);
    EXPECT_FLOAT_EQ(o->drawn[3].x, 50);
    EXPECT_FLOAT_EQ(o->drawn[3].y, -25);
    EXPECT_FLOAT_EQ(o->drawn[0].u, 0.5f / 128);
    EXPECT_FLOAT_EQ(o->drawn[3].v, 49.5f / 128);
    o->SetQuadFromTexture(100, 50, 128, false);
    EXPECT_FLOAT_EQ(o->drawn[0].u, 0);
    // Without centring, u starts at 0 and the far edge is pulled in by half a pixel of the
    // picture's width: 0.78125 - 0.005 = 0.77625.
    EXPECT_FLOAT_EQ(o->drawn[3].u, 100.0f / 128 - 0.5f / 100);
    fixtures::ReportCapture reports;
    // Corners are numbered 0 to 3, so 4 is refused and reported.
    EXPECT_EQ(o->SetVertexColour(4, 0), E_INVALIDARG);
    EXPECT_TRUE(reports.Contains("error"));
}

TEST_F(EsoObjectTest, ThePoolHandsOutLowestFirstAndRefusesThe8193rd) {
    EXPECT_EQ(EsoObjectPool().InUseCount(), 1);  // the root
    // The root already holds index 0, which leaves kEsoPoolSize - 1 objects to hand out before the
    // pool answers -1.
    for (int i = 1; i < kEsoPoolSize; ++i)
        ASSERT_EQ(EsoObjectPool().GetNewObject(), i);
    fixtures::ReportCapture reports;
    EXPECT_EQ(EsoObjectPool().GetNewObject(), -1);
    EXPECT_TRUE(reports.Contains(text::Cp932("オブジェクト確保できません。最大を超えました。")));

    CTest3DObject* o = EsoObjectPool().At(5);
    // Makes object 9 the shadow of 5. Giving back 5 must free 9 too, and the next two requests
    // then get 5 and 9, lowest first.
    o->shadow = 9;
    EsoObjectPool().UnUseObject(o);
    o->Release();
    EXPECT_FALSE(EsoObjectPool().At(9)->inUse);
    EXPECT_EQ(EsoObjectPool().GetNewObject(), 5);
    EXPECT_EQ(EsoObjectPool().GetNewObject(), 9);
    // Handing back null is reported and otherwise ignored.
    EsoObjectPool().UnUseObject(nullptr);
    EXPECT_TRUE(reports.Contains(text::Cp932("開放オブジェクトがＮＵＬＬです。")));
}

}  // namespace

}  // namespace talvenia::engine
