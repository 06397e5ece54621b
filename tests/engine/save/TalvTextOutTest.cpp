/*
 * Checks CTalvTextOut against recording fakes of its field and its glyph cache. The fakes reach it
 * through SetTextOutFactory and write their calls as strings into one shared journal, so comparing
 * the journal with a list proves which calls were made and in what order. Tests clear the journal
 * between steps, because it still holds whatever the previous step logged. They cover the state
 * before startup, a cache the object owns, a cache passed in from outside, and startups that fail.
 */
#include "engine/save/TalvTextOut.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/ReportCapture.h"

namespace talvenia::engine {

namespace {

// Recording stand-ins for the text code's block and cache: every call is
// logged in one journal.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class CRecordingField final : public ITextOutField {
public:
    HRESULT Initialize(CGraphics*) override {
        Journal().push_back("field init");
        return S_OK;
    }
    void SetPosition(std::int32_t x, std::int32_t y) override {
        Journal().push_back("position " + std::to_string(x) + "," + std::to_string(y));
    }
    void SetAreaSize(std::uint32_t w, std::uint32_t h) override {
        Journal().push_back("area " + std::to_string(w) + "x" + std::to_string(h));
    }
    HRESULT SetText(const STextOutHeader& h) override {
        Journal().push_back(std::string("text ") + h.text + " " + std::to_string(h.colour));
        return S_OK;
    }
    HRESULT Refresh(bool force) override {
        Journal().push_back(force ? "refresh forced" : "refresh");
        return S_OK;
    }
    void Release() override { Journal().push_back("field release"); }
};

class CRecordingCache final : public ITextOutGlyphCache {
public:
    explicit CRecordingCache(std::string name) : name_(std::move(name)) {}
    // Logged so that a test can tell a cache that was deleted from one that was merely emptied of
    // its textures.
    ~CRecordingCache() override { Journal().push_back(name_ + " deleted"); }
    HRESULT CreateTextures(CGraphics*, std::uint32_t count, const std::uint32_t* sizes) override {
        Journal().push_back(name_ + " textures " + std::to_string(count) + " " +
                            std::to_string(sizes[0]));
        // The attempt is logged before the result is chosen, so a failing cache still shows up in
        // the journal.
        return fail;
    }
    void ReleaseTextures() override { Journal().push_back(name_ + " textures released"); }
    HRESULT AddField(ITextOutField*) override {
        Journal().push_back(name_ + " add");
        return S_OK;
    }
    void RemoveField(ITextOutField*) override { Journal().push_back(name_ + " remove"); }
    HRESULT fail = S_OK;

private:
    std::string name_;
};

class TalvTextOutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Journal().clear();
        // The cache factory numbers what it makes: the first cache of a test is "own1", the next
        // "own2". It captures this, so TearDown must replace it before the fixture is gone.
        SetTextOutFactory({[] { return std::make_unique<CRecordingField>(); },
                           [this] {
                               return std::make_unique<CRecordingCache>("own" +
                                                                        std::to_string(++caches_));
                           }});
    }
    void TearDown() override { SetTextOutFactory({}); }

    CGraphics* device = reinterpret_cast<CGraphics*>(&caches_);  // passed along only
    fixtures::ReportCapture capture;

private:
    int caches_ = 0;
};

TEST_F(TalvTextOutTest, NothingBeforeStartup) {
    CTalvTextOut out;
    const std::uint32_t red = 0xFF0000;
    EXPECT_EQ(out.SetTextAndColour("hi", &red), E_FAIL);
    EXPECT_STREQ(out.GetText(), "");
    // The refused call must not leave its red behind; the colour is still white.
    EXPECT_EQ(out.Header().colour, 0xFFFFFFu);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(out.Header().size, 18u);
    EXPECT_EQ(out.Header().weight, 400u);
    EXPECT_EQ(out.Header().alignment, 56u);
    // Compares addresses, not characters: the header points at the same buffer that GetText
    // returns.
    EXPECT_EQ(out.Header().text, out.GetText());
}

TEST_F(TalvTextOutTest, OwnCacheStartupTextAndColour) {
    CTalvTextOut out;
    const std::uint32_t pages[] = {256, 256};
    ASSERT_EQ(out.Startup(device, 1, pages), S_OK);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"field release", "own1 textures 1 256", "field init",
                                        "position 0,0", "area 800x600", "own1 add"}));
    Journal().clear();
    ASSERT_EQ(out.SetText("12"), S_OK);
    const std::uint32_t blue = 0xFF;
    // A null text means "keep the text": the next journal entry is again "12", now with colour 255
    // instead of 16777215 (0xFFFFFF).
    ASSERT_EQ(out.SetTextAndColour(nullptr, &blue), S_OK);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"text 12 16777215", "refresh", "text 12 255", "refresh"}));
    // A second start releases the first cache before making the next.
    Journal().clear();
    ASSERT_EQ(out.Startup(device, 1, pages), S_OK);
    EXPECT_EQ(Journal()[0], "own1 textures released");
    EXPECT_EQ(Journal()[1], "own1 remove");
    EXPECT_EQ(Journal()[2], "own1 deleted");
    EXPECT_EQ(Journal()[3], "field release");
    EXPECT_EQ(Journal()[4], "own2 textures 1 256");
    // Long texts keep their first 511 bytes.
    const std::string longText(600, 'x');
    ASSERT_EQ(out.SetText(longText.c_str()), S_OK);
    EXPECT_EQ(std::string(out.GetText()), std::string(511, 'x'));
}

TEST_F(TalvTextOutTest, SharedCacheAndFailures) {
    // Declared ahead of both text objects, so it outlives them and can still take their
    // RemoveField calls.
    CRecordingCache shared("shared");
    {
        CTalvTextOut out;
        ASSERT_EQ(out.Startup(device, &shared, 0, nullptr), S_OK);
        EXPECT_EQ(Journal().back(), "shared add");
        Journal().clear();
    }
    // No "textures released" and no "deleted" here: the object detaches its field but leaves a
    // cache it does not own as it was.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"shared remove", "field release"}))
        << "a shared cache never keeps a field that is gone";

    CTalvTextOut out;
    EXPECT_EQ(out.Startup(device, nullptr, 0, nullptr), E_FAIL);
    EXPECT_FALSE(out.IsStarted());
    SetTextOutFactory({[] { return std::make_unique<CRecordingField>(); },
                       [] {
                           auto c = std::make_unique<CRecordingCache>("bad");
                           // Makes CreateTextures fail, and Startup is expected to hand back that
                           // very code rather than a general failure.
                           c->fail = E_OUTOFMEMORY;
                           return c;
                       }});
    const std::uint32_t pages[] = {128, 128};
    EXPECT_EQ(out.Startup(device, 1, pages), E_OUTOFMEMORY);
    EXPECT_FALSE(out.IsStarted());
    // A failed startup leaves the object refusing text just as it did before any startup.
    EXPECT_EQ(out.SetText("x"), E_FAIL);
}

}  // namespace

}  // namespace talvenia::engine
