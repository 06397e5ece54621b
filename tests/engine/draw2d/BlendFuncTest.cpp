/*
 * Pins down the render and texture stage states each blend mode sets, the diffuse colours it makes
 * and the lookup of modes by index. A recorder takes the place of the device, so values and order
 * are compared as whole lists without drawing. The last test goes through the function table to a
 * real software device and reads the states back, which ties the recorded calls to what a device
 * receives.
 */
#include "engine/draw2d/BlendFunc.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/ReportCapture.h"
#include "platform/gpu/Runtime.h"

namespace talvenia::engine {

namespace {

using namespace GsBlendFunc;

// Records every state in order: 'R' render state, 'T' stage state.
struct Recorder final : IRenderStates {
    // One record serves both kinds of call. Render states have no stage and store 0 there, so the
    // default comparison works on whole lists, order included.
    struct Call {
        char kind;
        std::uint32_t stage, state, value;
        bool operator==(const Call&) const = default;
    };
    void SetRenderState(std::uint32_t state, std::uint32_t value) override {
        calls.push_back({'R', 0, state, value});
    }
    void SetTextureStageState(std::uint32_t stage, std::uint32_t type,
                              std::uint32_t value) override {
        calls.push_back({'T', stage, type, value});
    }
    std::vector<Call> calls;
};

using Call = Recorder::Call;

// Expected list for the modes that share one order of calls. The two fixed entries are the same
// for each of them, and only blending, factors, operation and alpha reference vary.
std::vector<Call> Render(std::uint32_t blend, std::uint32_t src, std::uint32_t dst,
                         std::uint32_t op, std::uint32_t ref) {
    return {{'R', 0, 27, blend}, {'R', 0, 19, src}, {'R', 0, 20, dst}, {'R', 0, 171, op},
            {'R', 0, 15, 1},     {'R', 0, 24, ref}, {'R', 0, 25, 7}};
}

// The colour operation with its two arguments comes first, then the same three for alpha, all on
// the given stage.
std::vector<Call> Stage(std::uint32_t stage, std::uint32_t cop, std::uint32_t c1, std::uint32_t c2,
                        std::uint32_t aop, std::uint32_t a1, std::uint32_t a2) {
    return {{'T', stage, 1, cop}, {'T', stage, 2, c1}, {'T', stage, 3, c2},
            {'T', stage, 4, aop}, {'T', stage, 5, a1}, {'T', stage, 6, a2}};
}

// Gives the static methods of every mode one plain function type, so they fit into the tables
// below. Members of a template are built only when used, so a mode need not have a method that no
// table names.
template <class Mode>
struct Ops {
    static HRESULT Render(IRenderStates* s, std::uint8_t ref) {
        return Mode::ApplyRenderState(s, ref);
    }
    static HRESULT RenderAlt(IRenderStates* s, std::uint8_t ref) {
        return Mode::ApplyRenderStateAlt(s, ref);
    }
    static HRESULT Textured(IRenderStates* s, std::uint32_t st) {
        return Mode::ApplyTextureStage(s, st);
    }
    static HRESULT Untextured(IRenderStates* s, std::uint32_t st) {
        return Mode::ApplyTextureStageAlt(s, st);
    }
};

TEST(BlendFunc, StateSequencesOfEveryMode) {
    struct Case {
        const char* name;
        HRESULT (*render)(IRenderStates*, std::uint8_t);
        HRESULT (*renderAlt)(IRenderStates*, std::uint8_t);
        std::vector<Call> expected;  // for alpha reference 0x80
    };
    // All are called with reference 0x80, but only AlphaKey passes it on, and it also turns
    // blending off. The others set a fixed 1. Negative sets its operation before the factors, so
    // its list is written out, and its second slot repeats the first method.
    const Case cases[] = {
        {"Normal", Ops<Normal>::Render, Ops<Normal>::RenderAlt, Render(1, 5, 6, 1, 1)},
        {"Add", Ops<Add>::Render, Ops<Add>::RenderAlt, Render(1, 5, 2, 1, 1)},
        {"Sub", Ops<Sub>::Render, Ops<Sub>::RenderAlt, Render(1, 5, 2, 3, 1)},
        {"Multi", Ops<Multi>::Render, Ops<Multi>::RenderAlt, Render(1, 9, 1, 1, 1)},
        {"AlphaKey", Ops<AlphaKey>::Render, Ops<AlphaKey>::RenderAlt, Render(0, 5, 6, 1, 0x80)},
        {"Negative",
         Ops<Negative>::Render,
         Ops<Negative>::Render,
         {{'R', 0, 27, 1},
          {'R', 0, 171, 1},
          {'R', 0, 19, 5},
          {'R', 0, 20, 6},
          {'R', 0, 15, 1},
          {'R', 0, 24, 1},
          {'R', 0, 25, 7}}},
    };
    for (const Case& c : cases) {
        for (auto op : {c.render, c.renderAlt}) {
            // A new recorder for each call, so that the states of one variant cannot run into the
            // list of the next.
            Recorder r;
            EXPECT_EQ(op(&r, 0x80), S_OK) << c.name;
            EXPECT_EQ(r.calls, c.expected) << c.name;
        }
    }

    // Stage 3 is used rather than 0, so a method that ignored its stage argument would be caught.
    const auto modulate = Stage(3, 4, 2, 0, 4, 2, 0);
    // The untextured variant takes the diffuse colour alone. Its operation and arguments are the
    // same for colour and alpha.
    const auto diffuseOnly = Stage(3, 2, 0, 1, 2, 0, 1);
    struct StageCase {
        const char* name;
        HRESULT (*op)(IRenderStates*, std::uint32_t);
        std::vector<Call> expected;
    };
    const StageCase stages[] = {
        {"Normal", Ops<Normal>::Textured, modulate},
        {"Add", Ops<Add>::Textured, modulate},
        {"Sub", Ops<Sub>::Textured, modulate},
        {"Multi", Ops<Multi>::Textured, modulate},
        {"AlphaKey", Ops<AlphaKey>::Textured, modulate},
        {"Normal alt", Ops<Normal>::Untextured, diffuseOnly},
        {"Add alt", Ops<Add>::Untextured, diffuseOnly},
        {"Sub alt", Ops<Sub>::Untextured, diffuseOnly},
        {"Multi alt", Ops<Multi>::Untextured, diffuseOnly},
        {"AlphaKey alt", Ops<AlphaKey>::Untextured, diffuseOnly},
        {"Negative", Ops<Negative>::Textured, Stage(3, 10, 0, 2, 4, 0, 2)},
    };
    for (const StageCase& c : stages) {
        Recorder r;
        EXPECT_EQ(c.op(&r, 3), S_OK) << c.name;
        EXPECT_EQ(r.calls, c.expected) << c.name;
    }
}

TEST(BlendFunc, NullSinkOrDeviceIsRefusedWithAReport) {
    fixtures::ReportCapture capture;
    EXPECT_EQ(Normal::ApplyRenderState(nullptr, 1), E_INVALIDARG);
    EXPECT_EQ(Multi::ApplyTextureStage(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(AlphaKey::ApplyTextureStageAlt(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(Negative::ApplyTextureStage(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(BlendFuncTable[0]->ApplyRenderState(nullptr, 1), E_INVALIDARG);
    // One report for each of the five refused calls, including the one made through the table.
    EXPECT_EQ(capture.Lines().size(), 5u);
    EXPECT_TRUE(capture.Contains("error"));
}

TEST(BlendFunc, DiffuseRules) {
    using MakeFn =
        HRESULT (*)(std::uint32_t*, std::uint8_t, std::uint8_t, std::uint8_t, std::uint16_t);
    struct Case {
        const char* name;
        MakeFn make;
        std::uint8_t r, g, b;
        std::uint16_t alpha;
        std::uint32_t expected;
    };
    // Multi fades from white to the colour as alpha grows: for 0x40 at 128 it is 255 - (255 - 64)
    // * 128 / 255, about 159 or 0x9F. Its alpha byte stays 0xFF, as does AlphaKey's. Negative
    // keeps the alpha and makes the colour white, and Normal takes only the low byte, so 0x1FF
    // gives 0xFF.
    const Case cases[] = {
        {"Normal", Normal::MakeDiffuse, 0x12, 0x34, 0x56, 0x80, 0x80123456},
        {"Normal low byte of alpha", Normal::MakeDiffuse, 1, 2, 3, 0x1FF, 0xFF010203},
        {"Add", Add::MakeDiffuse, 0x12, 0x34, 0x56, 0x40, 0x40123456},
        {"Sub alt", Sub::MakeDiffuseAlt, 0x12, 0x34, 0x56, 0x40, 0x40123456},
        {"Multi at 0", Multi::MakeDiffuse, 0, 0, 0, 0, 0xFFFFFFFF},
        {"Multi at 128", Multi::MakeDiffuse, 0, 0, 0, 128, 0xFF7F7F7F},
        {"Multi at 255", Multi::MakeDiffuse, 0, 0, 0, 255, 0xFF000000},
        {"Multi colour at 128", Multi::MakeDiffuse, 0x40, 0x80, 0xC0, 128, 0xFF9FBFDF},
        {"AlphaKey", AlphaKey::MakeDiffuse, 0x12, 0x34, 0x56, 0x10, 0xFF123456},
        {"Negative", Negative::MakeDiffuse, 0x12, 0x34, 0x56, 0x90, 0x90FFFFFF},
    };
    for (const Case& c : cases) {
        std::uint32_t out = 0;
        EXPECT_EQ(c.make(&out, c.r, c.g, c.b, c.alpha), S_OK) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(BlendFunc, TableAndLookup) {
    fixtures::ReportCapture capture;
    // Indexes 4 and 5 are known gaps and give null in silence, while 7 gives null with one error
    // report. The empty log has to be checked between the two.
    EXPECT_EQ(GetBlendFunc(4), nullptr);
    EXPECT_EQ(GetBlendFunc(5), nullptr);
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(GetBlendFunc(7), nullptr);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, ReportLevel::Error);
    EXPECT_TRUE(capture.Contains("error"));
    for (std::uint32_t i : {0u, 1u, 2u, 3u, 6u})
        EXPECT_EQ(GetBlendFunc(i), BlendFuncTable[i]) << i;

    // The functor sets the mode's states on a device.
    gpu::Runtime runtime{{gpu::MakeTestDisplay("Test")}};
    gpu::PresentParams p;
    p.backBufferWidth = 8;
    p.backBufferHeight = 8;
    gpu::DevicePtr device;
    ASSERT_EQ(runtime.CreateDevice(0, gpu::DeviceType::Hal, nullptr,
                                   gpu::createflag::SoftwareVertexProcessing, &p, &device),
              S_OK);
    // Entry 6 acts like the AlphaKey row above: the reference given here arrives unchanged and
    // blending ends up off.
    ASSERT_EQ(GetBlendFunc(6)->ApplyRenderState(device.get(), 0x40), S_OK);
    ASSERT_EQ(GetBlendFunc(6)->ApplyTextureStageAlt(device.get(), 0), S_OK);
    std::uint32_t v = 0;
    ASSERT_EQ(device->GetRenderState(gpu::rs::AlphaRef, &v), S_OK);
    EXPECT_EQ(v, 0x40u);
    ASSERT_EQ(device->GetRenderState(gpu::rs::AlphaBlendEnable, &v), S_OK);
    EXPECT_EQ(v, 0u);
    // The stage call used the untextured variant, so the first colour argument must be the diffuse
    // colour.
    ASSERT_EQ(device->GetTextureStageState(0, gpu::tss::ColorArg1, &v), S_OK);
    EXPECT_EQ(v, gpu::ta::Diffuse);
}

}  // namespace

}  // namespace talvenia::engine
