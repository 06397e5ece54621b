#include "lib/util/MosaicArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/MosaicWriter.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::lib {

namespace {

using fixtures::Bytes;

int Load(CMosaicArea& m, const Bytes& b) {
    return m.LoadFromMemory(b.data(), static_cast<std::uint32_t>(b.size()));
}

TEST(MosaicAreaTest, StreamsRoundTrip) {
    CMosaicArea m;
    ASSERT_EQ(Load(m, fixtures::BuildMoz0({})), mosaic::kOk);
    EXPECT_TRUE(m.Entries().empty());
    ASSERT_EQ(Load(m, fixtures::BuildMoz0({{0, {10, 20, 3, 4}}, {1, {-5, 6, 7, 8}}})), mosaic::kOk);
    ASSERT_EQ(m.Entries().size(), 2u);
    EXPECT_EQ(m.Entries()[1].kind, 1);
    EXPECT_EQ(m.Entries()[1].data[0], -5);
    EXPECT_EQ(m.Entries()[0].data[3], 4);
}

TEST(MosaicAreaTest, DamagedStreams) {
    struct Case {
        const char* what;
        void (*apply)(Bytes&);
        int code;
    };
    // One area: directory at 8..15, header CRC at 15..17, data at 17..33.
    const Case cases[] = {
        {"magic", [](Bytes& b) { b[3] = '1'; }, mosaic::kBadMagic},
        {"header crc", [](Bytes& b) { b[16] ^= 1; }, mosaic::kBadData},
        {"kind 2", [](Bytes& b) { b[8] = 2; }, mosaic::kBadData},
        {"data byte", [](Bytes& b) { b[20] ^= 1; }, mosaic::kBadData},
        {"offset beyond",
         [](Bytes& b) {
             b[9] = 0xFF;
             fixtures::ByteWriter w;
             w.Append(Bytes(b.begin(), b.begin() + 15)).Crc16From(0);
             std::copy(w.bytes().begin(), w.bytes().end(), b.begin());
         },
         mosaic::kSeekError},
        {"count 1025",
         [](Bytes& b) {
             b[4] = 0x01;
             b[5] = 0x04;
         },
         mosaic::kBadData},
        {"cut in the directory", [](Bytes& b) { b.resize(12); }, mosaic::kReadError},
        {"cut in the data", [](Bytes& b) { b.resize(30); }, mosaic::kReadError},
        {"cut in the magic", [](Bytes& b) { b.resize(3); }, mosaic::kReadError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = fixtures::BuildMoz0({{0, {10, 20, 3, 4}}});
        c.apply(b);
        CMosaicArea m;
        ASSERT_EQ(Load(m, b), c.code);
        EXPECT_TRUE(m.Entries().empty());
    }
    CMosaicArea m;
    ASSERT_EQ(Load(m, fixtures::BuildMoz0({{1, {1, 1, 1, 1}}})), mosaic::kOk);
    EXPECT_EQ(Load(m, fixtures::BuildMoz0({{1, {1, 1, 0, 1}}, {1, {1, 1, 1, 1}}})),
              mosaic::kBadData)
        << "an area of width 0";
    EXPECT_TRUE(m.Entries().empty()) << "a failed load leaves an empty list";
    EXPECT_EQ(m.LoadFromMemory(nullptr, 4), mosaic::kBadArgument);
    EXPECT_EQ(m.Load({nullptr, nullptr, nullptr, nullptr}), mosaic::kBadArgument);
}

TEST(MosaicAreaTest, AddAreaLimits) {
    CMosaicArea m;
    const std::int32_t data[4] = {0, 0, 1, 1};
    for (std::uint32_t i = 0; i < mosaic::kMaxAreas; ++i)
        ASSERT_EQ(m.AddArea(0, data), mosaic::kOk);
    EXPECT_EQ(m.AddArea(0, data), mosaic::kTooMany);
    EXPECT_EQ(m.AddArea(2, data), mosaic::kBadArgument);
    EXPECT_EQ(m.AddArea(0, nullptr), mosaic::kBadArgument);
}

class EsMosaicAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(list_.Create(100, 800, 600), mosaic::kOk);
        ASSERT_EQ(source_.Create(4, 800, 600), mosaic::kOk);
    }
    fixtures::ReportCapture capture_;
    CEsMosaicArea list_;
    CEsMosaicArea source_;
};

TEST_F(EsMosaicAreaTest, AreasOutsideTheSizeAreSkipped) {
    const SMosaicRecord inside{0, 10, 10, 20, 20, 0};
    const SMosaicRecord outside{0, -50, 10, 20, 20, 0};
    const SMosaicRecord cornered{1, 790, 590, 5, 5, 0};
    const SMosaicRecord beyond{1, 801, 10, 5, 5, 0};
    for (const SMosaicRecord* r : {&inside, &outside, &cornered, &beyond})
        EXPECT_EQ(list_.Add(r), mosaic::kOk);
    ASSERT_EQ(list_.Areas().size(), 2u);
    EXPECT_EQ(list_.Areas()[1].x, 790);
    EXPECT_EQ(list_.Add(nullptr), mosaic::kBadArgument);
    CEsMosaicArea uncreated;
    EXPECT_EQ(uncreated.Add(&inside), mosaic::kNotCreated);
    EXPECT_EQ(list_.Create(1, -1, 5), mosaic::kBadArgument);
}

TEST_F(EsMosaicAreaTest, CopyingWithClipAndTransforms) {
    const SMosaicRecord a{0, 100, 100, 10, 10, 0};
    const SMosaicRecord b{0, 500, 300, 20, 10, 0};
    const SMosaicRecord c{1, 0, 0, 50, 50, 0};
    for (const SMosaicRecord* r : {&a, &b, &c})
        source_.Add(r);
    const SMosaicRect clip{0, 0, 200, 200};
    EXPECT_EQ(list_.CopyFrom(&source_, &clip), mosaic::kOk);
    EXPECT_EQ(list_.Areas().size(), 2u) << "a and the cornered area pass the clip";
    EXPECT_EQ(list_.CopyFrom(&list_, nullptr), mosaic::kBadArgument);
    EXPECT_EQ(list_.Areas().size(), 2u) << "copying onto itself leaves it unchanged";

    list_.Clear();
    ASSERT_TRUE(list_.AddTranslated(&source_, nullptr, 5, -5));
    CEsMosaicArea transformed;
    ASSERT_EQ(transformed.Create(4, 800, 600), mosaic::kOk);
    ASSERT_TRUE(transformed.AddTransformed(&source_, nullptr, 5, -5, 0, 0, 1, 1, 0));
    ASSERT_EQ(list_.Areas().size(), 2u) << "cornered areas are not moved";
    ASSERT_EQ(transformed.Areas().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(list_.Areas()[i].x, transformed.Areas()[i].x);
        EXPECT_EQ(list_.Areas()[i].y, transformed.Areas()[i].y);
        EXPECT_EQ(list_.Areas()[i].w, transformed.Areas()[i].w);
    }
    EXPECT_EQ(list_.Areas()[0].x, 105);

    ASSERT_EQ(transformed.Create(4, 2000, 2000), mosaic::kOk);
    const float quarter = static_cast<float>(M_PI / 2);
    ASSERT_TRUE(transformed.AddTransformed(&source_, nullptr, 1000, 0, 100, 100, 2, 3, quarter));
    ASSERT_EQ(transformed.Areas().size(), 2u);
    // b's offset (400, 200) scaled (800, 600) and turned a quarter, x toward y.
    const SMosaicRecord& t = transformed.Areas()[1];
    EXPECT_NEAR(t.x, 100 - 600 + 1000, 1);
    EXPECT_NEAR(t.y, 100 + 800, 1);
    EXPECT_EQ(t.w, 60);
    EXPECT_EQ(t.h, 30);
    EXPECT_FLOAT_EQ(t.angle, quarter);
}

TEST_F(EsMosaicAreaTest, FromTheStream) {
    CMosaicArea m;
    const Bytes b = fixtures::BuildMoz0({{0, {10, 10, 20, 20}}, {0, {-50, 10, 20, 20}}});
    ASSERT_EQ(m.LoadFromMemory(b.data(), static_cast<std::uint32_t>(b.size())), mosaic::kOk);
    ASSERT_EQ(list_.CopyFromMosaicArea(&m, nullptr), mosaic::kOk);
    ASSERT_EQ(list_.Areas().size(), 1u);
    EXPECT_EQ(list_.Areas()[0].angle, 0.0f);
    EXPECT_EQ(list_.AddFromMosaicArea(nullptr, nullptr), mosaic::kBadArgument);
}

}  // namespace

}  // namespace talvenia::lib
