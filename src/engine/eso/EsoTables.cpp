// The texture and sound tables every player shares.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "engine/eso/EsoPlay.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/picture/PngPicture.h"
#include "engine/picture/PngSetJob.h"
#include "engine/save/SystemInf.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SoundUtility.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"
#include "lib/sound/OVlist.h"
#include "lib/thread/WorkerCalls.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

// Keeps one process-wide set of pictures and sound effects, found by name, so a repeated request
// gets the index already given. A table pair has to be installed first, the set-up's own or a lent
// one; without it loads return -1. A picture goes from archive or loose file into a system image
// and from there, on request, into a video texture. A composition's pictures can instead be
// reserved at once and filled by a worker job, which must be waited for before their sizes are
// valid. Nothing here takes a lock.
class COVlistVoices final : public IEsoVoices {
public:
    bool Create(int count) override { return list_.Create(count) != 0; }
    bool Load(os::FileHandle handle, std::uint32_t size) override {
        return list_.Load(handle, size) != 0;
    }
    bool LoadFile(const char* path) override { return list_.LoadFile(path) != 0; }
    bool PlayNext(std::int32_t attenuation) override { return list_.PlayNext(attenuation, false); }

private:
    lib::COVlist list_;
};

std::unique_ptr<IEsoVoices> MakeCOVlistVoices() {
    return std::make_unique<COVlistVoices>();
}

// textures and sounds own nothing and point at whatever is installed; ownTextures and ownSounds
// may stay alive while a lent pair is in use.
struct Tables {
    // The installed tables: the set-up's own, or the battle's.
    CTestTexture* textures = nullptr;
    EsoSound* sounds = nullptr;
    std::unique_ptr<CTestTexture[]> ownTextures;
    std::unique_ptr<EsoSound[]> ownSounds;
    // High-water mark of the installed texture table: released entries below it are reused, and
    // releasing one does not lower it.
    int textureCount = 0;
    std::string textureArchive = kEsoTextureArchive;
    int shadow = -1;
    CVTexture* shadowVideo = nullptr;
    int soundCounter = 0;
    EsoVoicesFactory factory = &MakeCOVlistVoices;
};

// Built on first use, so it is ready however early a caller comes.
Tables& Shared() {
    static Tables tables;
    return tables;
}

}  // namespace

// Affects only sounds loaded afterwards; entries already filled keep their voices.
void SetEsoVoicesFactory(EsoVoicesFactory factory) {
    Shared().factory = factory ? factory : &MakeCOVlistVoices;
}

CTestTexture::CTestTexture() = default;
CTestTexture::~CTestTexture() = default;

// The placeholder is tried only on the loose path; a bad picture from an open handle fails
// outright. On failure name and size keep their old values. size comes from the longer side, so a
// 300 by 180 picture is sized from 300.
HRESULT CTestTexture::LoadFile(const char* file, os::FileHandle handle) {
    if (!image)
        image = std::make_unique<CSTexture>();
    HRESULT hr = E_FAIL;
    if (handle != os::kInvalidFile) {
        hr = LoadPngFromHandle(image.get(), &picture, handle, 0, true, nullptr, nullptr);
    } else {
        const std::string loose = std::string("EsoGraph\\") + file;
        hr = LoadPngFile(image.get(), &picture, loose.c_str(), 0, true, nullptr, nullptr);
        if (Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error, "error");
            hr = LoadPngFile(image.get(), &picture, "EsoGraph\\!.png", 0, true, nullptr, nullptr);
            if (Failed(hr))
                Report(SRCLOC, ReportLevel::Error,
                       text::Cp932(
                           "テクスチャのロードに失敗しました（ロード前）。\n FileName = %s \n"),
                       file);
        }
    }
    if (Failed(hr)) {
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("テクスチャのロードに失敗しました。\n FileName = %s \n"), file);
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    name = file;
    size = NextPowerOfTwo(std::max(picture.width, picture.height));
    return S_OK;
}

// Whatever *slot held is deleted first, so a reused slot must not point at a texture still wanted
// elsewhere. size has to be set before, by LoadFile or WaitTextureJob.
HRESULT CTestTexture::CreateVideoTexture(CVTexture** slot) {
    if (!slot)
        return E_INVALIDARG;
    if (*slot) {
        (void)g_Graphics.DeleteTexture(*slot);  // false: not registered, nothing to free
        *slot = nullptr;
    }
    const HRESULT hr = g_Graphics.CreateTexture(slot, size, 1, 0, false, name.c_str());
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // Remembered so that FreeOwnEsoTables can delete the video texture later.
    ownSlot = *slot;
    created = true;
    return S_OK;
}

HRESULT CTestTexture::CopyToVideoTexture(CVTexture* slot) {
    if (!slot) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    HRESULT hr = slot->AttachSystemTexture(image.get());
    if (Succeeded(hr))
        hr = slot->UpdateFromSystemTexture(true);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // Reached only after both attach and update succeed, so a failed copy leaves the previous
    // value.
    lastSlot = slot;
    return S_OK;
}

// Frees the system image but only forgets the video textures; one that should be deleted has to be
// deleted before this call.
void CTestTexture::Release() {
    image.reset();
    picture = {0, 0};
    name.clear();
    size = 0;
    lastSlot = ownSlot = nullptr;
    created = false;
    tag = -1;
    inUse = false;
}

// Frees nothing and leaves the installed pointers alone. With the count at 0, pictures loaded
// earlier are no longer found by name and their entries are handed out again from the first.
void CTestESOPlay::ResetEsoGlobals() {
    Tables& t = Shared();
    t.textureCount = 0;
    t.shadow = -1;
    t.shadowVideo = nullptr;
    t.soundCounter = 0;
    t.textureArchive = kEsoTextureArchive;
}

// Calling it again keeps the arrays and the counters, so pictures loaded for an earlier player are
// still found.
void InstallOwnEsoTables() {
    Tables& t = Shared();
    if (!t.ownTextures)
        t.ownTextures = std::make_unique<CTestTexture[]>(kEsoTextureCount);
    if (!t.ownSounds)
        t.ownSounds = std::make_unique<EsoSound[]>(kEsoSoundCount);
    SetEsoTables(nullptr, t.ownTextures.get(), t.ownSounds.get(), false);
}

void FreeOwnEsoTables() {
    Tables& t = Shared();
    // Goes through the whole array, since textureCount may be counting a lent table at this point.
    for (int i = 0; t.ownTextures && i < kEsoTextureCount; ++i) {
        CTestTexture& e = t.ownTextures[static_cast<std::size_t>(i)];
        if (e.ownSlot)
            (void)g_Graphics.DeleteTexture(e.ownSlot);  // false: not registered, nothing to free
        e.Release();
    }
    // Compared before the arrays are freed. A lent table stays installed with its count and shadow
    // untouched.
    if (t.textures == t.ownTextures.get()) {
        t.textures = nullptr;
        t.sounds = nullptr;
        t.textureCount = 0;
        t.shadow = -1;
        t.shadowVideo = nullptr;
    }
    t.ownTextures.reset();
    t.ownSounds.reset();
    FreeOwnEsoPool();
}

// The counters are not touched here, which is why ResetEsoGlobals comes first: otherwise the new
// tables would be searched and filled from the old tables' counts. The tables must be in place
// before the shadow picture is loaded into them.
void SetEsoTables(CEsoObjectPool* pool, CTestTexture* textures, EsoSound* sounds, bool loadShadow) {
    Tables& t = Shared();
    InstallEsoPool(pool);
    t.textures = textures;
    t.sounds = sounds;
    if (loadShadow)
        (void)LoadEsoShadowTexture();  // reported inside; objects go without a shadow
}

const char* CTestESOPlay::TextureArchive() {
    return Shared().textureArchive.c_str();
}

void CTestESOPlay::SetEsoTextureArchive(const char* archive) {
    Shared().textureArchive = archive ? archive : kEsoTextureArchive;
}

int CTestESOPlay::TextureCount() {
    return Shared().textureCount;
}

// Looks for the name, then for a released entry, then extends the table: with a count of 5 and
// entry 2 released, a new picture gets 2; with none released it gets 5 and the count becomes 6.
// deferred and created are only ever set to true, so the caller clears them first. A name already
// present leaves both untouched and keeps its old tag.
int CTestESOPlay::LoadTexture(const char* name, int tag, bool* deferred, bool* created) {
    Tables& t = Shared();
    if (!t.textures || !name)
        return -1;
    for (int i = 0; i < t.textureCount; ++i) {
        CTestTexture& e = t.textures[static_cast<std::size_t>(i)];
        if (e.inUse && e.name == name)
            return i;
    }
    int index = -1;
    for (int i = 0; i < t.textureCount && index < 0; ++i)
        if (!t.textures[static_cast<std::size_t>(i)].inUse)
            index = i;
    if (index < 0) {
        if (t.textureCount >= kEsoTextureCount) {
            Report(SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("テクスチャー確保できません。最大を超えました。"));
            return -1;
        }
        index = t.textureCount++;
    }
    CTestTexture& e = t.textures[static_cast<std::size_t>(index)];
    e.inUse = true;
    e.tag = tag;
    // Only reserves the entry with an empty image; the caller has to get the picture filled.
    if (deferred) {
        *deferred = true;
        e.name = name;
        if (!e.image)
            e.image = std::make_unique<CSTexture>();
    } else {
        // The reader has to live until LoadFile has read from its handle. If the member can't be
        // opened, the invalid handle sends LoadFile to the loose file.
        CArchiveReader member;
        int fromArchive = 0;
        const bool open =
            Succeeded(OpenArchiveMember(&member, t.textureArchive.c_str(), name, &fromArchive));
        (void)e.LoadFile(name, open ? member.GetHandle() : os::kInvalidFile);  // reported inside
        // Set even when loading failed, so the entry is found next time and the picture is not
        // tried again.
        e.name = name;
    }
    if (created)
        *created = true;
    return index;
}

// Checks the index against the count, not inUse: a released entry comes back with a null image.
CTestTexture* CTestESOPlay::GetTexture(int index) {
    Tables& t = Shared();
    if (!t.textures || index < 0 || index >= t.textureCount) {
        Report(SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("テクスチャインデックスが最大より大きいです。"));
        return nullptr;
    }
    return &t.textures[static_cast<std::size_t>(index)];
}

// Pictures with tag -1, such as the shadow, outlast this unless textureTag is itself -1.
void CTestESOPlay::ReleaseTaggedTextures() {
    Tables& t = Shared();
    for (int i = 0; t.textures && i < t.textureCount; ++i) {
        CTestTexture& e = t.textures[static_cast<std::size_t>(i)];
        if (e.inUse && e.tag == textureTag)
            e.Release();
    }
}

// Collects picture names from opcode 2 commands of each selected composition and of the
// compositions its kind 7 objects refer to, one level deep. Without a job pictures load at once
// and the result is S_OK even if some failed.
HRESULT CTestESOPlay::LoadCompositionTextures(bool noTag, bool firstTrackOnly, bool useJob,
                                              std::uint32_t* jobId) {
    const int tag = noTag ? -1 : textureTag;
    std::unique_ptr<CThreadJob_LoadPngSetForSTexture> job;
    if (useJob)
        job = std::make_unique<CThreadJob_LoadPngSetForSTexture>();
    std::set<std::string> met;
    const auto load = [&](const EsoComposition& comp) {
        for (const EsoCommand& c : comp.commands) {
            if (c.opcode != 2)
                continue;
            char name[300];
            std::snprintf(name, sizeof name, "%s.png", c.Text(0));
            if (!job) {
                (void)LoadTexture(name, tag, nullptr, nullptr);  // a failed picture is reported
                continue;
            }
            // Keeps a name used by several commands from being listed in textures_ more than once.
            if (!met.insert(name).second)
                continue;
            bool deferred = false;
            const int index = LoadTexture(name, tag, &deferred, nullptr);
            if (index < 0)
                continue;
            CTestTexture* e = GetTexture(index);
            // deferred is true only for an entry reserved just now, so pictures already in the
            // table are not queued again. The job is given pointers into the entry, which must not
            // be released while it runs.
            if (deferred && e && !e->picture.width &&
                Failed(job->AddArchiveMember(kEsoTextureArchive, name, e->image.get(), &e->picture,
                                             true)))
                Report(SRCLOC, ReportLevel::Error, "error");
            // Pictures the table already had are listed too, so ReleaseTextureJob releases them as
            // well.
            if (textures_.size() < kEsoTextureCount)
                textures_.push_back(index);
        }
    };
    const int tracks = firstTrackOnly ? std::min(1, TrackCount()) : TrackCount();
    for (int t = 0; t < tracks; ++t) {
        EsoTrack& track = TrackAt(t);
        const EsoComposition* comp = track.Selection();
        if (!comp)
            continue;
        load(*comp);
        // Several objects may refer to the same composition; it is scanned once. References from
        // 256 up are skipped.
        std::array<bool, 256> visited{};
        for (const EsoCommand& c : comp->commands) {
            if (c.opcode != 1 || c.I(eso_object::kKind) != 7)
                continue;
            const int ref = c.I(eso_object::kComposition);
            if (ref < 0 || ref >= static_cast<int>(track.compositions.size()) || ref >= 256 ||
                visited[static_cast<std::size_t>(ref)])
                continue;
            visited[static_cast<std::size_t>(ref)] = true;
            load(track.compositions[static_cast<std::size_t>(ref)]);
        }
    }
    if (!job)
        return S_OK;
    // Stays -1 for the caller if queueing fails.
    if (jobId)
        *jobId = static_cast<std::uint32_t>(-1);
    std::uint32_t id = 0;
    // On failure the job is still held here and freed on return, while the reserved entries and
    // textures_ remain.
    const HRESULT hr = AddJobChecked(&id, job.get(), 1000);
    if (Failed(hr))
        return hr;
    (void)job.release();  // the worker owns a queued job
    if (jobId)
        *jobId = id;
    return S_OK;
}

HRESULT CTestESOPlay::WaitTextureJob(std::uint32_t jobId) {
    const HRESULT hr = WaitJobResult(jobId);
    // S_FALSE passes a plain success test, so it is checked by itself; in both cases the sizes are
    // left unset.
    if (hr == S_FALSE || Failed(hr))
        return hr;
    for (const int index : textures_)
        if (CTestTexture* e = GetTexture(index))
            e->size = NextPowerOfTwo(std::max(e->picture.width, e->picture.height));
    return hr;
}

// The job is removed before the entries are released, since they hold the images it was given to
// fill.
void CTestESOPlay::ReleaseTextureJob(std::uint32_t jobId) {
    if (CThreadWorker* worker = GetAppWorker())
        (void)worker->RemoveJob(jobId, 0);  // a finished job is no longer listed
    for (const int index : textures_)
        if (CTestTexture* e = GetTexture(index))
            e->Release();
    textures_.clear();
}

// When called again, the old video texture is still in shadowVideo and CreateVideoTexture deletes
// it first. The index returned can be valid even though the picture failed to load.
int LoadEsoShadowTexture() {
    Tables& t = Shared();
    char name[64];
    std::snprintf(name, sizeof name, "%s.png", text::Cp932("影１"));
    t.shadow = CTestESOPlay::LoadTexture(name, -1, nullptr, nullptr);
    CTestTexture* e = t.shadow >= 0 ? CTestESOPlay::GetTexture(t.shadow) : nullptr;
    if (e && e->image && Succeeded(e->CreateVideoTexture(&t.shadowVideo)))
        (void)e->CopyToVideoTexture(t.shadowVideo);  // reported inside
    return t.shadow;
}

int EsoShadowTexture() {
    return Shared().shadow;
}

CVTexture* EsoShadowVideoTexture() {
    return Shared().shadowVideo;
}

int CTestESOPlay::AudioLoad(const char* name) {
    Tables& t = Shared();
    if (!SoundOutputAvailable || !t.sounds || !name)
        return -1;
    for (int i = 0; i < kEsoSoundCount; ++i) {
        const EsoSound& s = t.sounds[static_cast<std::size_t>(i)];
        // Entries are filled in order and not emptied one by one, so the first empty name ends the
        // search.
        if (s.name.empty())
            break;
        if (s.name == name)
            return i;
    }
    if (t.soundCounter >= kEsoSoundCount)
        return -1;
    const int index = t.soundCounter++;
    EsoSound& s = t.sounds[static_cast<std::size_t>(index)];
    s.name = name;
    std::unique_ptr<IEsoVoices> voices = t.factory();
    if (!voices->Create(3)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return -1;
    }
    char member[300];
    std::snprintf(member, sizeof member, "%s%s", name, ".ogg");
    const auto loose = [](const char* file) {
        std::string path;
        const std::string relative = std::string("BtlSe\\") + file;
        return Succeeded(ResolveDataPath(&path, HdDataFolder(), relative.c_str())) ? path
                                                                                   : std::string();
    };
    CArchiveReader reader;
    int fromArchive = 0;
    bool loaded = false;
    // The loose file is tried only when the archive member can't be opened; a member that opens
    // but doesn't load goes straight to the fallback sound.
    if (Succeeded(OpenArchiveMember(&reader, "BtlSe.vosk", member, &fromArchive))) {
        std::uint32_t size = 0;
        loaded = Succeeded(reader.GetSize(&size)) && voices->Load(reader.GetHandle(), size);
    } else if (const std::string path = loose(member); !path.empty()) {
        loaded = voices->LoadFile(path.c_str());
    }
    if (!loaded) {
        Report(SRCLOC, ReportLevel::Error, "SE load failed : %s", name);
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("効果音読み込み失敗\n ファイル名 = %s\n 代わりのＳＥをロードします"),
               name);
        (void)voices->LoadFile(loose("se0000.ogg").c_str());  // the fallback: silent when missing
    }
    // Stored under the requested name whatever was loaded, so a missing sound is reported once and
    // later requests get the same index.
    s.voices = std::move(voices);
    return index;
}

// An entry without voices stays silent. The sound setting and volume are read on each call, so a
// change applies from the next play.
void CTestESOPlay::AudioPlay(int index) {
    Tables& t = Shared();
    if (!t.sounds || index < 0 || index >= kEsoSoundCount) {
        Report(
            SRCLOC, ReportLevel::Error,
            text::Cp932("CTestESOPlay::AudioPlay 関数\nlpSound == NULL, nSoundIndex = %d です。"),
            index);
        return;
    }
    EsoSound& s = t.sounds[static_cast<std::size_t>(index)];
    if (!s.voices || !SoundOutputAvailable || !g_SystemInf.IsPlaySe())
        return;
    const std::int32_t attenuation =
        VolumeToAttenuation(static_cast<std::int32_t>(g_SystemInf.GetVolume(kVolumeSe)));
    if (!s.voices->PlayNext(attenuation))
        Report(SRCLOC, ReportLevel::Error, "error");
}

}  // namespace talvenia::engine
