/*
 * Loads pictures by number and by name from .4ag containers written into a temporary data folder,
 * and compares result codes, picture sizes, texture sides and mosaic areas with what was written.
 * A picture number is split into a file and an entry, with 512 entries to a file. A load given a
 * job id runs on the fixture's worker, so the test waits on that id before it reads the texture; a
 * load without one is finished when the call returns. The data folder and the app worker are
 * program-wide, so SetUp installs them and TearDown takes them back.
 */
#include "engine/picture/DataPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "PictureFixture.h"
#include "engine/picture/Load4ag.h"
#include "engine/task/TaskUtility.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/thread/WorkerCalls.h"
#include "engine/picture/PngSetJob.h"
#include "platform/os/Process.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using fixtures::Gaf4Container;
using fixtures::Gaf4Entry;

class DataPicturesTest : public PictureFixture {
protected:
    // The worker has to run before SetAppWorker hands it to the loaders. The test's own thread
    // becomes the main thread, because a load queued from another thread is refused. The data
    // folder is given with its closing slash.
    void SetUp() override {
        PictureFixture::SetUp();
        SetHdDataFolder((dir_.path().string() + "/").c_str());
        SetMainThreadId(os::GetCurrentThreadId());
        ASSERT_EQ(worker_.Start(nullptr, 0), WorkerResult::Done);
        SetAppWorker(&worker_);
    }
    // The app worker is cleared before the worker stops, so that no loader can reach a stopped
    // one. A pointer left behind would also outlive worker_, which goes with the fixture object.
    void TearDown() override {
        SetAppWorker(nullptr);
        worker_.Stop();
        SetHdDataFolder("");
        PictureFixture::TearDown();
    }
    // A numbered file whose entry `entry` holds a w x h picture with the
    // given extra chunks; the entries before it are empty.
    void Numbered(const std::string& name, std::uint32_t entry, std::uint32_t w, std::uint32_t h,
                  std::vector<fixtures::Gaf4Chunk> extra = {}) {
        // The name stored in the container has to be the name it is opened by, since the entry
        // table does not read correctly under another one. For entry 488 the list grows to 489
        // entries, of which the first 488 have no chunks.
        Gaf4Container c;
        c.fileName = name;
        c.entries.resize(entry + 1);
        c.entries[entry].chunks = {fixtures::Gaf4Picture("PICT", 0, RgbPng(w, h))};
        for (auto& chunk : extra)
            c.entries[entry].chunks.push_back(chunk);
        fixtures::WriteFileBytes(dir_.File(name), c.Build());
    }
    CThreadWorker worker_;
};

// Number 1000 is 1 * 512 + 488, which is entry 488 of bg0001.4ag. Number 511 is the last one that
// still falls into bu0000.4ag.
TEST_F(DataPicturesTest, NumbersPickFileAndEntry) {
    Numbered("bg0001.4ag", 488, 7, 5);
    Numbered("bu0000.4ag", 511, 3, 9);
    CSTexture background, bustup;
    SPictureSize size = {};
    ASSERT_EQ(LoadBackgroundImage(&background, 1000, true, &size, nullptr, nullptr), S_OK);
    EXPECT_EQ(size.width, 7u);
    // The texture side is the next power of two that holds the longer edge: 7 x 5 gives 8, while
    // the reported size stays 7 x 5.
    EXPECT_EQ(background.GetSize(), 8u);
    ASSERT_EQ(LoadBustupImage(&bustup, 511, true, &size, nullptr, nullptr), S_OK);
    EXPECT_EQ(size.height, 9u);

    // Sizes count from 1.
    EXPECT_FALSE(GetBackgroundSize(0, &size));
    // The size calls take the load number plus one: 1001 means picture 1000, and 512 below means
    // picture 511. That leaves 0 free to stand for no picture, which is why it gives false.
    EXPECT_TRUE(GetBackgroundSize(1001, &size));
    EXPECT_EQ(size.width, 7u);
    EXPECT_TRUE(GetBustupSize(512, false, &size));
    EXPECT_FALSE(GetBustupSize(512, true, &size)) << "no origin record";
}

TEST_F(DataPicturesTest, BustupSizeWithOrigin) {
    // A decoy: 513 counts from 1, so it means 512, entry 0 of bu0001.4ag. A wrong split that
    // landed in this file would report a width of 4 and not 6.
    Numbered("bu0000.4ag", 0, 4, 4);
    Gaf4Container c;
    c.fileName = "bu0001.4ag";
    c.entries = {
        Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, RgbPng(6, 2), fixtures::Gaf4Origin{10, 20})}}};
    fixtures::WriteFileBytes(dir_.File("bu0001.4ag"), c.Build());
    SPictureSize size = {};
    // With true the call also needs an origin record in the picture, and this one has it at (10,
    // 20).
    EXPECT_TRUE(GetBustupSize(513, true, &size));
    EXPECT_EQ(size.width, 6u);
    SPictureOrigin origin = {};
    ASSERT_EQ(Read4agOriginFromFile(&origin, "bu0001.4ag", 0, nullptr, 0), S_OK);
    EXPECT_EQ(origin.y, 20);
}

TEST_F(DataPicturesTest, MosaicAreas) {
    Numbered("bg0000.4ag", 0, 8, 8,
             {fixtures::Gaf4Raw("MOZ_", fixtures::MosaicStream(0, 4, 4, 2, 2))});
    Numbered("bg0001.4ag", 1, 8, 8,
             {fixtures::Gaf4Raw("MOZ_", fixtures::MosaicStream(1, 0, 0, 2, 2))});
    Numbered("bg0002.4ag", 0, 8, 8);
    // One area list serves all three loads, so the last one can show that a background without
    // mosaic data clears the list and does not keep the areas of an earlier picture.
    CEsMosaicArea areas;
    ASSERT_EQ(areas.Create(16, 800, 600), 0);
    CSTexture texture;
    ASSERT_EQ(LoadBackgroundImage(&texture, 0, true, nullptr, &areas, nullptr), S_OK);
    ASSERT_EQ(areas.Areas().size(), 1u);
    EXPECT_EQ(areas.Areas()[0].x, 4);

    // 512 + 1 is entry 1 of bg0001.4ag, whose stream begins with shape 1 where the accepted one
    // has 0. The unsupported shape fails the whole load, although the picture itself is sound.
    EXPECT_EQ(LoadBackgroundImage(&texture, 512 + 1, true, nullptr, &areas, nullptr),
              HR_DAMAGED_DATA);
    // The report is looked for as code page 932 bytes, so the text is converted before the search.
    EXPECT_TRUE(capture_.Contains(
        text::Cp932("モザイク情報にサポートしない形状が含まれています。: index=1  size=33")));

    ASSERT_EQ(LoadBackgroundImage(&texture, 1024, true, nullptr, &areas, nullptr), S_OK);
    EXPECT_TRUE(areas.Areas().empty()) << "no MOZ_: emptied, loaded normally";
    EXPECT_NE(texture.GetD3DTexture(), nullptr);
}

TEST_F(DataPicturesTest, BackgroundJobOnTheWorker) {
    Numbered("bg0000.4ag", 2, 40, 30);
    CSTexture texture;
    SPictureSize size = {};
    std::uint32_t id = 0;
    // Passing &id turns the load into a job. The texture and the size are filled by the worker, so
    // both must stay alive and unread until the wait below is over.
    ASSERT_EQ(LoadBackgroundImage(&texture, 2, true, &size, nullptr, &id), S_OK);
    ASSERT_EQ(WaitJobChecked(id), S_OK);
    EXPECT_EQ(WaitJobResult(id), S_OK);
    // The longer edge is 40, so the side is 64.
    EXPECT_EQ(texture.GetSize(), 64u);
    EXPECT_EQ(size.width, 40u);

    // Queueing belongs to the main thread.
    HRESULT elsewhere = S_OK;
    // This thread's id differs from the one SetUp registered. The join comes before the check, so
    // the result is written by the time it is read.
    std::thread([&] {
        elsewhere = Load4agAsyncFromFile(&texture, nullptr, "bg0000.4ag", 2, true, 0, 0, 0, nullptr,
                                         0, &id, 1000);
    }).join();
    EXPECT_EQ(elsewhere, HR_REFUSED);
    // A missing file is reported by the call itself, so there is no job to wait for.
    EXPECT_EQ(Load4agAsyncFromFile(&texture, nullptr, "missing.4ag", 0, true, 0, 0, 0, nullptr, 0,
                                   &id, 1000),
              HR_FILE_NOT_FOUND);
}

TEST_F(DataPicturesTest, LookUpsByName) {
    Gaf4Container c;
    c.fileName = "faces.4ag";
    c.entries = {Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, RgbPng(2, 2)),
                            fixtures::Gaf4Text("FTAG", "a\\One.png")}},
                 Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, RgbPng(3, 3)),
                            fixtures::Gaf4Text("FTAG", "b\\Two.png")}}};
    fixtures::WriteFileBytes(dir_.File("faces.4ag"), c.Build());
    std::uint32_t index = 0;
    // The stored tag is "b\Two.png", and it is found by "two.PNG": with false passed here, neither
    // the folder part nor the letter case has to match.
    ASSERT_EQ(Find4agEntryByNameFromFile(&index, "faces.4ag", "two.PNG", false, nullptr, 0), S_OK);
    EXPECT_EQ(index, 1u);
    SPictureSize size = {};
    ASSERT_EQ(Get4agPictureSizeFromFile("faces.4ag", 1, &size), S_OK);
    EXPECT_EQ(size.width, 3u);
    EXPECT_EQ(Get4agPictureSizeFromFile("none.4ag", 1, &size), HR_FILE_NOT_FOUND);
}

TEST_F(DataPicturesTest, NamesFromDataStayBelowTheDataFolder) {
    // The data folder is "data/"; a valid container and PNG lie beside it,
    // where a name that climbs out would reach them.
    const std::string data = dir_.File("data") + "/";
    std::filesystem::create_directories(data + "sub");
    SetHdDataFolder(data.c_str());
    for (const std::string& where : {std::string("data/sub/pic"), std::string("outside")}) {
        Gaf4Container c;
        c.fileName = std::filesystem::path(where).filename().string() + ".4ag";
        // The entry carries a picture, an origin and a name, so that every .4ag caller below could
        // succeed on it. The name and folder are then the only reason for a refusal.
        c.entries = {
            Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, RgbPng(4, 4), fixtures::Gaf4Origin{1, 2}),
                       fixtures::Gaf4Text("FTAG", "one.png")}}};
        fixtures::WriteFileBytes(dir_.File(where + ".4ag"), c.Build());
        fixtures::WriteFileBytes(dir_.File(where + ".png"), RgbPng(4, 4));
    }

    // One loader behind a common signature, so that the same list of names runs through all six of
    // them.
    struct Caller {
        const char* what;
        const char* extension;
        std::function<HRESULT(const char* name)> call;
    };
    CSTexture texture;
    const Caller callers[] = {
        {"LoadPngFile", ".png",
         [&](const char* name) {
             return LoadPngFile(&texture, nullptr, name, 0, true, nullptr, nullptr);
         }},
        {"Load4agImageFromFile", ".4ag",
         [&](const char* name) {
             return Load4agImageFromFile(&texture, nullptr, name, 0, true, 0, 0, 0, nullptr, 0);
         }},
        {"Load4agAsyncFromFile", ".4ag",
         [&](const char* name) {
             std::uint32_t id = 0;
             const HRESULT hr = Load4agAsyncFromFile(&texture, nullptr, name, 0, true, 0, 0, 0,
                                                     nullptr, 0, &id, 1000);
             return Failed(hr) || Failed(WaitJobChecked(id)) ? hr : WaitJobResult(id);
         }},
        {"Get4agPictureSizeFromFile", ".4ag",
         [](const char* name) {
             SPictureSize size = {};
             return Get4agPictureSizeFromFile(name, 0, &size);
         }},
        {"Read4agOriginFromFile", ".4ag",
         [](const char* name) {
             SPictureOrigin origin = {};
             return Read4agOriginFromFile(&origin, name, 0, nullptr, 0);
         }},
        {"Find4agEntryByNameFromFile", ".4ag",
         [](const char* name) {
             std::uint32_t index = 0;
             return Find4agEntryByNameFromFile(&index, name, "one.png", false, nullptr, 0);
         }},
    };
    // The forms are: up with a backslash, down and up again, up with a slash, from the root, a
    // full drive path, a path relative to a drive's current folder, and the real absolute path of
    // the file outside.
    const std::string escapes[] = {"..\\outside",       "sub\\..\\..\\outside", "../outside",
                                   "\\outside",         "C:\\outside",          "C:outside",
                                   dir_.File("outside")};
    for (const Caller& c : callers) {
        SCOPED_TRACE(c.what);
        texture.Term();
        EXPECT_EQ(c.call((std::string("SUB\\Pic") + c.extension).c_str()), S_OK)
            << "a name in another letter case, below a folder";
        for (const std::string& escape : escapes) {
            // Without this the picture loaded under the accepted name would still be in the
            // texture, and the null check below would fail for the wrong reason.
            texture.Term();
            // The code is the same whether or not a file exists at the place named, so a name is
            // refused for its form and not because the file was missing.
            EXPECT_EQ(c.call((escape + c.extension).c_str()), HR_BAD_PATHNAME) << escape;
            EXPECT_EQ(texture.GetD3DTexture(), nullptr) << escape;
        }
    }

    // Numbered pictures name no folder; they are read below the data folder.
    Gaf4Container numbered;
    numbered.fileName = "bg0000.4ag";
    numbered.entries = {
        Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, RgbPng(8, 8)),
                   fixtures::Gaf4Raw("MOZ_", fixtures::MosaicStream(0, 4, 4, 2, 2))}}};
    // The file on disk is in capitals while the container keeps the lower-case name that the
    // number produces; the letter case must not matter here either.
    fixtures::WriteFileBytes(data + "BG0000.4AG", numbered.Build());
    CEsMosaicArea areas;
    ASSERT_EQ(areas.Create(16, 800, 600), 0);
    texture.Term();
    EXPECT_EQ(LoadBackgroundImage(&texture, 0, true, nullptr, &areas, nullptr), S_OK);
    EXPECT_EQ(areas.Areas().size(), 1u);
    SPictureSize size = {};
    EXPECT_TRUE(GetBackgroundSize(1, &size));
}

}  // namespace

}  // namespace talvenia::engine
