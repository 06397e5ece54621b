// The prefetch of queued actions: jobs on the worker found running, then
// finished and forgotten; cancelled with their action; refusals without a
// loader, an owner or a name.
#include "game/battle/view/BattleAnimCache.h"

#include <gtest/gtest.h>

#include "engine/eso/EsoPlay.h"
#include "fixtures/BattleArt.h"
#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TempDir.h"
#include "fixtures/VoskWriter.h"
#include "game/battle/view/BattleControlFile.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/thread/WorkerCalls.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

namespace {

void ResetAll() {
    engine::ResetEsoState();
    lib::ResetArchiveState();
    lib::SetHdDataFolder("");
}

// Reads control files as the animation control does, without its fallback.
class CReadingOwner : public IBattleAnimCacheOwner {
public:
    // Both failure codes of the reader collapse to E_FAIL. The header is local because the
    // prefetch tests look at job states and not at the records read.
    HRESULT ReadControlFileInto(const char* path, engine::CTestESOPlay* play) override {
        SEsoControlHeader header;
        return ReadEsoControlFile(path, play, &header) == 0 ? S_OK : E_FAIL;
    }
    // Counts its calls, so a test can tell whether a job went on to choose a composition; that
    // step needs an action.
    HRESULT ResolveComposition(const SBattleAnimeAction&, engine::CTestESOPlay*) override {
        ++resolved;
        return S_OK;
    }
    int resolved = 0;
};

class BattleAnimCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        lib::ResetArchiveState();
        lib::SetHdDataFolder((dir_.path().string() + "/").c_str());
        // Written before the archive below, so that the Info020.vosk with the single idle file is
        // the one left on disk. substr(8) drops the eight characters of the folder and its
        // backslash, leaving the member's name.
        fixtures::WriteBattleArt(dir_.path().string() + "/");
        // A fighter's pictures need a device to load into: the idle file
        // here plays the stand-in, which has none.
        fixtures::WriteFileBytes(
            dir_.File("Info020.vosk"),
            fixtures::BuildVoskArchive({{Idle().substr(8), fixtures::BattleControlFile()}}).bytes);
        engine::InstallOwnEsoTables();
        engine::InitEsoPool();
        ASSERT_EQ(worker_.Start(nullptr, 0), lib::WorkerResult::Done);
        lib::SetAppWorker(&worker_);
        // The owner is set before the loader is handed to the cache, because a loader without one
        // answers HR_NOT_READY to Load.
        loader_.SetOwner(&owner_);
        ASSERT_EQ(cache_.SetLoader(&loader_), S_OK);
    }
    // Taken down from the user to the used: the cache lets go of its jobs, the loader of its
    // entries, and the global worker pointer is cleared before the worker stops. Otherwise that
    // pointer would outlive the member it points to.
    void TearDown() override {
        cache_.Detach();
        loader_.ReleaseAll();
        lib::SetAppWorker(nullptr);
        worker_.Stop();
    }
    static std::string Idle() { return text::Utf8ToCp932("Info020\\001_待機.CD"); }

    // Members are destroyed in reverse order: the reset goes last, and the cache goes before the
    // loader, owner and worker it depends on. Keep this order when adding members.
    fixtures::ScopedReset reset_{&ResetAll};
    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    lib::CThreadWorker worker_;
    CReadingOwner owner_;
    CBattleAnimCacheLoader loader_;
    CBattleAnimCacheForSequence cache_;
};

}  // namespace

TEST_F(BattleAnimCacheTest, AJobIsSeenRunningThenFinishedAndForgotten) {
    (void)worker_.Pause();
    // Added while the worker is paused, so the job is sure to be still queued when the checks
    // below look at it; with a running worker they would be a race.
    ASSERT_EQ(cache_.Add(Idle().c_str(), 4, nullptr), S_OK);
    ASSERT_EQ(cache_.JobIds().size(), 1u);
    const std::uint32_t id = cache_.JobIds()[0];
    EXPECT_TRUE(loader_.IsPending(id));
    // false just looks and returns S_FALSE for unfinished work. true waits for the job, so it has
    // to come after Resume.
    EXPECT_EQ(cache_.Poll(false), S_FALSE) << "the paused worker has not run it";
    EXPECT_EQ(owner_.resolved, 0) << "no action, no composition to choose";
    (void)worker_.Resume();
    EXPECT_EQ(cache_.Poll(true), S_OK);
    EXPECT_FALSE(loader_.IsPending(id));
    EXPECT_TRUE(cache_.JobIds().empty());
    EXPECT_EQ(loader_.EntryCount(), 0u);
    // The finished job's id is still held here: checking or releasing an id already forgotten
    // counts as success, so callers need not track which jobs are gone.
    EXPECT_EQ(loader_.Check(id, false), S_OK) << "an id no entry has";
    EXPECT_EQ(loader_.Release(id), S_OK);
}

TEST_F(BattleAnimCacheTest, DetachCancelsTheJobsStillQueued) {
    (void)worker_.Pause();
    ASSERT_EQ(cache_.Add(Idle().c_str(), 0, nullptr), S_OK);
    // The same file queued twice makes two entries; they are not joined by path.
    ASSERT_EQ(cache_.Add(Idle().c_str(), 1, nullptr), S_OK);
    EXPECT_EQ(loader_.EntryCount(), 2u);
    // Called while the worker is still paused, so neither job can have started: both are cancelled
    // from the queue. TearDown detaches again, which must do no harm.
    cache_.Detach();
    EXPECT_EQ(loader_.EntryCount(), 0u);
    EXPECT_EQ(cache_.Poll(false), S_OK) << "no loader: nothing runs";
    (void)worker_.Resume();
}

TEST_F(BattleAnimCacheTest, RefusalsLeaveNoEntry) {
    CBattleAnimCacheLoader orphan;
    std::uint32_t id = 0;
    EXPECT_EQ(orphan.Load(Idle().c_str(), 0, nullptr, &id), HR_NOT_READY) << "no owner";
    EXPECT_EQ(loader_.Load(nullptr, 0, nullptr, &id), E_INVALIDARG);
    EXPECT_EQ(loader_.Load(Idle().c_str(), 0, nullptr, nullptr), E_INVALIDARG);
    // A missing file is refused within Add itself, before a job exists, so neither the loader nor
    // the cache is left with an id to wait for.
    EXPECT_TRUE(Failed(cache_.Add("Info020\\missing.CD", 0, nullptr)));
    EXPECT_EQ(loader_.EntryCount(), 0u);
    EXPECT_TRUE(cache_.JobIds().empty());
    CBattleAnimCacheForSequence unbound;
    EXPECT_EQ(unbound.Add(Idle().c_str(), 0, nullptr), HR_NOT_READY);
    EXPECT_EQ(unbound.SetLoader(nullptr), E_INVALIDARG);
    // Without a loader there are no jobs, and even a waiting Poll returns at once.
    EXPECT_EQ(unbound.Poll(true), S_OK);
}

}  // namespace talvenia::game::battle
