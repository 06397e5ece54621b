// The saved chunks of the four persistent effects, against the fixture's
// writer: byte-exact writing, reading back, and refusals that leave the
// record alone.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/screenfx/EffectChunk.h"
#include "fixtures/Bytes.h"
#include "fixtures/EffectChunkWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/file/File.h"

namespace talvenia::engine {

using namespace talvenia::engine;

namespace {

struct VibrateKind {
    using Record = SVibrateBParam;
    static constexpr std::size_t kSize = 58;
    static Record Sample() {
        return {-3 << 16, 7, 5 << 16, 9, 0x1999, 11, -0x2000, 13, 0x100, 15, 30 << 16, 2500, 4};
    }
    static fixtures::EffectChunk Chunk() {
        return fixtures::VibrateChunk(
            {-3 << 16, 7, 5 << 16, 9, 0x1999, 11, -0x2000, 13, 0x100, 15, 30 << 16, 2500, 4});
    }
    static HRESULT Load(IRFile* f, Record* r) { return LoadVibrateB(f, r); }
    static HRESULT Save(IRWFile* f, const Record* r) { return SaveVibrateB(f, r); }
};
struct ShakeKind {
    using Record = SShakeParam;
    static constexpr std::size_t kSize = 27;
    static Record Sample() { return {12, -8, 400, 4, 1, 1}; }
    static fixtures::EffectChunk Chunk() { return fixtures::ShakeChunk({12, -8, 400, 4, 1, 1}); }
    static HRESULT Load(IRFile* f, Record* r) { return LoadShake(f, r); }
    static HRESULT Save(IRWFile* f, const Record* r) { return SaveShake(f, r); }
};
struct FocusLineKind {
    using Record = SFocusLineParam;
    static constexpr std::size_t kSize = 52;
    static Record Sample() {
        return {3, 410, -20, 2, 6, 200, 0.25f, 0.75f, 4, 40, 158, 0x00332211, 255};
    }
    static fixtures::EffectChunk Chunk() {
        return fixtures::FocusLineChunk(
            {3, 410, -20, 2, 6, 200, 0.25f, 0.75f, 4, 40, 158, 0x00332211, 255});
    }
    static HRESULT Load(IRFile* f, Record* r) { return LoadFocusLine(f, r); }
    static HRESULT Save(IRWFile* f, const Record* r) { return SaveFocusLine(f, r); }
};
struct SmoothKind {
    using Record = SSmoothParam;
    static constexpr std::size_t kSize = 18;
    static Record Sample() { return {3, 2, 0x1FF}; }
    static fixtures::EffectChunk Chunk() { return fixtures::SmoothChunk({3, 2, 0x1FF}); }
    static HRESULT Load(IRFile* f, Record* r) { return LoadSmooth(f, r); }
    static HRESULT Save(IRWFile* f, const Record* r) { return SaveSmooth(f, r); }
};

template <class Kind>
class EffectChunk : public ::testing::Test {
protected:
    using Record = typename Kind::Record;

    // Reads bytes as a file; the record starts filled with 0xA5.
    HRESULT Load(const fixtures::Bytes& bytes, Record* out) {
        fixtures::WriteFileBytes(dir_.File("in"), bytes);
        CRWFile file;
        EXPECT_EQ(file.Open(dir_.File("in").c_str(), true, false, false), S_OK);
        return Kind::Load(&file, out);
    }
    static Record Poisoned() {
        Record r;
        std::memset(&r, 0xA5, sizeof r);
        return r;
    }

    fixtures::ReportCapture reports_;
    fixtures::TempDir dir_;
};

using Kinds = ::testing::Types<VibrateKind, ShakeKind, FocusLineKind, SmoothKind>;
TYPED_TEST_SUITE(EffectChunk, Kinds);

TYPED_TEST(EffectChunk, WritesTheWritersBytesAndReadsThemBack) {
    const fixtures::Bytes expected = TypeParam::Chunk().Build();
    ASSERT_EQ(expected.size(), TypeParam::kSize);
    {
        CRWFile file;
        ASSERT_EQ(file.Open(this->dir_.File("out").c_str(), true, true, true), S_OK);
        const auto record = TypeParam::Sample();
        ASSERT_EQ(TypeParam::Save(&file, &record), S_OK);
    }
    EXPECT_EQ(fixtures::ReadFileBytes(this->dir_.File("out")), expected);

    auto record = this->Poisoned();
    ASSERT_EQ(this->Load(expected, &record), S_OK);
    EXPECT_TRUE(record == TypeParam::Sample());
}

TYPED_TEST(EffectChunk, RefusesDamageAndLeavesTheRecordAlone) {
    const fixtures::Bytes good = TypeParam::Chunk().Build();
    std::vector<fixtures::Bytes> bad;
    auto wrongTag = TypeParam::Chunk();
    wrongTag.tag = "XXXX";
    bad.push_back(wrongTag.Build());
    auto wrongCrc = TypeParam::Chunk();
    wrongCrc.crc = static_cast<std::uint16_t>(((good[good.size() - 2] << 8) | good.back()) ^ 1);
    bad.push_back(wrongCrc.Build());
    // Every single flipped bit of a field or the CRC.
    for (std::size_t i = 4; i < good.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            fixtures::Bytes b = good;
            b[i] ^= static_cast<std::uint8_t>(1 << bit);
            bad.push_back(b);
        }
    for (const fixtures::Bytes& b : bad) {
        auto record = this->Poisoned();
        EXPECT_EQ(this->Load(b, &record), HR_DAMAGED_DATA);
        EXPECT_TRUE(record == this->Poisoned());
    }
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        auto record = this->Poisoned();
        EXPECT_TRUE(Failed(this->Load(fixtures::Bytes(good.begin(), good.begin() + cut), &record)))
            << cut;
        EXPECT_TRUE(record == this->Poisoned());
    }
}

TYPED_TEST(EffectChunk, NullFileOrRecordIsRefused) {
    CRWFile file;
    ASSERT_EQ(file.Open(this->dir_.File("n").c_str(), true, true, true), S_OK);
    auto record = TypeParam::Sample();
    EXPECT_EQ(TypeParam::Load(nullptr, &record), E_INVALIDARG);
    EXPECT_EQ(TypeParam::Load(&file, nullptr), E_INVALIDARG);
    EXPECT_EQ(TypeParam::Save(nullptr, &record), E_INVALIDARG);
    EXPECT_EQ(TypeParam::Save(&file, nullptr), E_INVALIDARG);
    std::uint64_t size = 1;
    ASSERT_EQ(file.GetSize(&size), S_OK);
    EXPECT_EQ(size, 0u);
}

}  // namespace

}  // namespace talvenia::engine
