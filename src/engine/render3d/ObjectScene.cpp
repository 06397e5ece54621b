/*
 * Reads a scene file in two stages: first an index of its chunks, then the data of one chunk at a
 * time into the scene's own tables. The textures, materials, meshes and objects go through
 * ReadTable, which opens the chunk, walks its sub-chunks and hands each one to a lambda through a
 * bounds-checked field reader; places, nodes and cameras have no count in front and are walked
 * directly. Materials must be loaded before the meshes that name them, and BuildDrawList must run
 * after both meshes and objects, since it binds them by name. Reloading or releasing either of
 * those two drops the draw list, so it has to be built again.
 */
#include "engine/render3d/ObjectScene.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

// Reads the fields of a chunk's data in order; every read checks that the
// bytes are there.
class CFieldReader {
public:
    // The reader borrows the bytes and copies nothing up front, so the chunk's buffer must outlive
    // it and every pointer taken from Rest().
    CFieldReader(const std::uint8_t* data, std::uint32_t size) : p_(data), left_(size) {}

    // The check comes before any move: a refused read leaves the position, the count of bytes left
    // and out as they were.
    bool Bytes(void* out, std::uint32_t n) {
        if (n > left_)
            return false;
        // A read of no bytes may come with a null pointer, such as data() of an empty vector, and
        // memcpy must not be given one even for a length of 0.
        if (n > 0)
            std::memcpy(out, p_, n);
        p_ += n;
        left_ -= n;
        return true;
    }
    bool U32(std::uint32_t* v) { return Bytes(v, 4); }
    bool I32(std::int32_t* v) { return Bytes(v, 4); }
    // The product is formed in 32 bits before Bytes checks it, so n has to stay small; the callers
    // pass 3, 9 or 17.
    bool Floats(float* v, std::uint32_t n) { return Bytes(v, 4 * n); }
    // A u32 length and that many bytes; the length must stay below limit.
    bool Text(std::string* out, std::uint32_t limit = 0xFFFFFFFF) {
        std::uint32_t n = 0;
        // The limit is exclusive: with a limit of 64, a length of 63 passes and 64 fails. A
        // refusal here comes after the length word has been consumed, so the reader can't be used
        // to try the same text again.
        if (!U32(&n) || n >= limit || n > left_)
            return false;
        out->assign(reinterpret_cast<const char*>(p_), n);
        // A stored name ends at its first zero byte, as its copy does.
        out->resize(std::strlen(out->c_str()));
        // The position moves by the stored length, not by the trimmed one. Four stored bytes "A",
        // 0, "B", "C" give the text "A", yet all four are skipped, so the next field is read from
        // its right place.
        p_ += n;
        left_ -= n;
        return true;
    }
    const std::uint8_t* Rest() const { return p_; }
    std::uint32_t Left() const { return left_; }

private:
    // p_ and left_ move together: left_ is the number of bytes from p_ to the end of the chunk's
    // data.
    const std::uint8_t* p_;
    std::uint32_t left_;
};

// A tag is four characters, shorter names being filled up with a space. The first character lands
// in the low byte: "VERA" is 56 45 52 41 in the file and 0x41524556 as a word.
constexpr std::uint32_t kTagVera = ChunkTag("VERA");
constexpr std::uint32_t kTagMd5 = ChunkTag("MD5 ");
constexpr std::uint32_t kTagScen = ChunkTag("SCEN");
constexpr std::uint32_t kTagImg = ChunkTag("IMG ");
constexpr std::uint32_t kTagMtrl = ChunkTag("MTRL");
constexpr std::uint32_t kTagMesh = ChunkTag("MESH");
constexpr std::uint32_t kTagIndx = ChunkTag("INDX");
constexpr std::uint32_t kTagScpt = ChunkTag("SCPT");
constexpr std::uint32_t kTagObjs = ChunkTag("OBJS");
constexpr std::uint32_t kTagPont = ChunkTag("PONT");
constexpr std::uint32_t kTagNode = ChunkTag("NODE");
constexpr std::uint32_t kTagName = ChunkTag("NAME");
constexpr std::uint32_t kTagStat = ChunkTag("STAT");
constexpr std::uint32_t kTagPrm1 = ChunkTag("PRM1");
constexpr std::uint32_t kTagPrm2 = ChunkTag("PRM2");
constexpr std::uint32_t kTagPos = ChunkTag("POS ");
constexpr std::uint32_t kTagLine = ChunkTag("LINE");
constexpr std::uint32_t kTagProj = ChunkTag("PROJ");
constexpr std::uint32_t kTagCam = ChunkTag("CAM ");

// The order is part of the interface: a digest's place here is the index GetChecksum takes, so 0
// is VERA, 5 is TXTR and 7 is INFO.
constexpr std::uint32_t kDigestTags[kDigestCount] = {
    ChunkTag("VERA"), ChunkTag("SCEN"), ChunkTag("ELEM"), ChunkTag("OBJ "),
    ChunkTag("SURF"), ChunkTag("TXTR"), ChunkTag("MAP "), ChunkTag("INFO"),
};

constexpr std::uint32_t kChunkHeaderSize = 8;
// The room of a table that takes records as they come.
constexpr auto kAnyRoom = [](std::uint32_t) { return 0xFFFFFFFFu; };

// The room of a table of one row a record: the count, the rows sized to it.
template <typename Row>
auto RoomOfRows(std::vector<Row>* rows) {
    // The resize trusts count, so it must have been held against the chunk's bytes first.
    // OpenTable does that only when the table gives a tooMany text, which a table using this room
    // therefore has to supply.
    return [rows](std::uint32_t count) {
        rows->resize(count);
        return count;
    };
}
// Keys are copied from the file as whole structs, so the size and field layout of SRenderScriptKey
// are the file format: a field added or moved there changes how stored scripts are read.
constexpr std::uint32_t kKeySize = sizeof(SRenderScriptKey);

// Indexes the sub-chunks that follow the fields; no bytes left: none.
bool IndexRest(CMMChankCheck& index, const CFieldReader& reader) {
    // The index points into the reader's bytes rather than copying them, so it's valid only as
    // long as the chunk's buffer.
    if (reader.Left() == 0) {
        index.Clear();
        return true;
    }
    return index.Parse(reader.Rest(), reader.Left()) == kChunkOk;
}

// A script's keys, each naming a command of a table of tableSize.
bool ReadKeys(CFieldReader& reader, std::uint32_t count, std::uint32_t tableSize,
              std::vector<SRenderScriptKey>* keys) {
    // Dividing the bytes left, rather than multiplying the count, keeps a huge count from wrapping
    // in 32 bits. Past this test count * kKeySize is at most Left(), so both the resize and the
    // read below are bounded by the chunk.
    if (count > reader.Left() / kKeySize)
        return false;
    keys->resize(count);
    if (!reader.Bytes(keys->data(), count * kKeySize))
        return false;
    // The commands can be tested only once the keys are copied, so on failure the list may already
    // hold refused keys; callers must drop it.
    return std::all_of(keys->begin(), keys->end(),
                       [tableSize](const SRenderScriptKey& k) { return k.command < tableSize; });
}

// The SCPT chunks after a record: up to maxSlots scripts.
template <typename StartSlot>
bool ReadScripts(const CFieldReader& rest, std::uint32_t maxSlots, std::uint32_t tableSize,
                 StartSlot start) {
    CMMChankCheck index;
    if (!IndexRest(index, rest))
        return false;
    std::uint32_t slot = 0;
    for (const SChunkNode& node : index.Nodes()) {
        // Extra scripts are skipped, not refused, unlike the records in ReadRecords. With maxSlots
        // 2 and three SCPT chunks, the first two go to slots 0 and 1 and the third is neither read
        // nor checked.
        if (node.tag != kTagScpt || slot >= maxSlots)
            continue;
        CFieldReader keys(index.DataOf(&node), node.DataSize());
        std::uint32_t count = 0;
        std::vector<SRenderScriptKey> list;
        if (!keys.U32(&count) || !ReadKeys(keys, count, tableSize, &list))
            return false;
        // The list lives only for this pass of the loop, so start must not keep a pointer into it.
        start(slot++, list);
    }
    return true;
}

// Each sub-chunk of the tag, in order, to read(fields, item); one past room
// fails.
template <typename Read>
bool ReadRecords(const CMMChankCheck& index, std::uint32_t tag, std::uint32_t room, Read read) {
    std::uint32_t item = 0;
    for (const SChunkNode& node : index.Nodes()) {
        if (node.tag != tag)
            continue;
        // Only chunks of the wanted tag count against the room. With room 2, a third such chunk
        // fails the load, while finding just one is accepted and leaves the second row as it was
        // made.
        if (item >= room)
            return false;
        CFieldReader fields(index.DataOf(&node), node.DataSize());
        if (!read(fields, item))
            return false;
        ++item;
    }
    return true;
}

// How many chunks a count promises: each needs at least its header.
bool CountFits(std::uint32_t count, const CFieldReader& reader) {
    // With 20 bytes left a count of 2 passes and 3 fails, since three headers alone take 24 bytes.
    // This bounds the count before rows are made for it; it doesn't prove that so many chunks are
    // there.
    return count <= reader.Left() / kChunkHeaderSize;
}

// The sub-chunks of one tag in a chunk without a count of its own: the rows
// sized to them, each read in turn; an empty chunk holds none.
template <typename Row, typename ReadRow>
bool ReadTagged(const std::uint8_t* data, std::uint32_t size, std::uint32_t tag,
                std::vector<Row>* rows, ReadRow read) {
    if (size == 0)
        return true;
    CMMChankCheck index;
    if (index.Parse(data, size) != kChunkOk)
        return false;
    // The rows are made in one go, before any is read, so no row moves while it's being filled.
    // The loop below uses the same tag test as this count, which keeps i inside the rows.
    rows->resize(static_cast<std::size_t>(
        std::count_if(index.Nodes().begin(), index.Nodes().end(),
                      [tag](const SChunkNode& n) { return n.tag == tag; })));
    std::size_t i = 0;
    for (const SChunkNode& node : index.Nodes())
        if (node.tag == tag && !read((*rows)[i++], index.DataOf(&node), node.DataSize()))
            return false;
    return true;
}

// The address of a table, cut to its low 32 bits, serves as a label that ties together the log
// lines of one load. It isn't unique in a 64-bit process and must not be turned back into a
// pointer.
std::uint32_t TableIdentity(const void* table) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(table));
}

}  // namespace

// A true answer has two meanings: with *count above 0 the index is ready, with *count 0 it hasn't
// been touched. The caller has to look at the count before it walks the index.
bool CRenderObjectScene::OpenTable(const STableTexts& texts, std::uint32_t id,
                                   const std::uint8_t* data, std::uint32_t size,
                                   std::uint32_t* count, CMMChankCheck* index) {
    Log(0, 0, 0, text::Cp932("%s - [0x%08X] 実行開始"), texts.where, id);
    CFieldReader reader(data, size);
    *count = 0;
    if (!reader.U32(count)) {
        Log(2, 0, 0, text::Cp932("%s - [0x%08X] チャンクのメモリシークに失敗"), texts.where, id);
        return false;
    }
    if (*count == 0) {
        Log(2, 0, 0, texts.empty, texts.where, id);
        return true;
    }
    if (texts.begin != nullptr)
        Log(0, 0, static_cast<int>(*count), texts.begin, texts.where, id, *count);
    // The tooMany text is also the switch for the check. Tables that grow record by record leave
    // it null, as their count only appears in the log and sizes nothing.
    if (texts.tooMany != nullptr && !CountFits(*count, reader)) {
        Log(2, 0, 0, texts.tooMany, texts.where, id);
        return false;
    }
    if (!IndexRest(*index, reader)) {
        Log(2, 0, 0, texts.badIndex, texts.where, id);
        return false;
    }
    return true;
}

// Nothing here empties the table or undoes a failed load: the caller clears it beforehand, and
// records read before a bad one stay unless the caller releases them.
template <typename Make, typename Read>
bool CRenderObjectScene::ReadTable(const STableTexts& texts, const void* table, std::uint32_t tag,
                                   const std::uint8_t* data, std::uint32_t size, Make make,
                                   Read read) {
    const std::uint32_t id = TableIdentity(table);
    std::uint32_t count = 0;
    CMMChankCheck index;
    if (!OpenTable(texts, id, data, size, &count, &index))
        return false;
    if (count == 0)
        return true;
    // make(count) runs once, before the first record is read, so a table of rows has its full size
    // by then and references to its rows hold throughout.
    if (!ReadRecords(index, tag, make(count), [&](CFieldReader& fields, std::uint32_t item) {
            return read(fields, item, count, id);
        }))
        return false;
    if (texts.done != nullptr)
        Log(2, 0, static_cast<int>(count), texts.done, texts.where, id, count);
    return true;
}

// Lines longer than 2047 bytes are cut off by vsnprintf. The text is in a local buffer, so a sink
// that wants to keep it must copy it before returning.
void CRenderObjectScene::Log(int level, int item, int count, const char* format, ...) {
    if (!sink_)
        return;
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    sink_(level, text, item, count);
}

// Any earlier file is let go first, and a failure at any step ends in Detach, so IsOpen() is true
// only after a complete open.
bool CRenderObjectScene::Open(os::FileHandle file, std::uint32_t count) {
    Detach();
    file_ = file;
    count_ = count;
    // The order of the chain matters. The top level is indexed first because the later steps look
    // up their chunks in it, and the version is read before SCEN because it decides whether
    // reserved bytes come before SCEN's sub-chunks.
    const bool opened =
        os::GetFilePointer(file, &start_) && top_.ReadIndex(file, count) == kChunkOk &&
        ReadVersion() && ReadChecksums() && [this] {
            const SChunkNode* scen = top_.Find(kTagScen);
            if (scen == nullptr)
                return false;
            const std::uint32_t reserved = version_ <= kLastReservedVersion ? kReservedBytes : 0;
            if (scen->DataSize() < reserved ||
                top_.SeekTo(scen, kChunkHeaderSize + reserved) == os::kInvalidFile)
                return false;
            // ReadIndex starts at the handle's position, which SeekTo has just put behind the
            // reserved bytes. Offsets in scene_ therefore count from there, not from SCEN's
            // header, and the reserved bytes are taken off the size as well.
            return scene_.ReadIndex(file_, scen->DataSize() - reserved) == kChunkOk;
        }();
    if (!opened)
        Detach();
    return opened;
}

// A file without VERA is accepted as version 0, but a VERA of fewer than 4 bytes or a short read
// fails the open. Bytes after the first four are ignored.
bool CRenderObjectScene::ReadVersion() {
    version_ = 0;
    const SChunkNode* vera = top_.Find(kTagVera);
    if (vera == nullptr)
        return true;
    std::uint32_t done = 0;
    return vera->DataSize() >= 4 && top_.SeekTo(vera, kChunkHeaderSize) != os::kInvalidFile &&
           os::ReadFile(file_, &version_, 4, &done) && done == 4;
}

// A missing or empty MD5 chunk is no error and leaves all digests absent. Digests are only stored
// here; nothing is compared with them.
bool CRenderObjectScene::ReadChecksums() {
    digests_ = {};
    digestPresent_ = {};
    const SChunkNode* md5 = top_.Find(kTagMd5);
    if (md5 == nullptr)
        return true;
    if (top_.SeekTo(md5, kChunkHeaderSize) == os::kInvalidFile)
        return false;
    CMMChankCheck index;
    if (md5->DataSize() == 0)
        return true;
    // LoadChunk answers kChunkOk with an empty index when the read itself fails, so Empty() has to
    // be tested too.
    if (index.LoadChunk(file_, md5->DataSize()) != kChunkOk || index.Empty())
        return false;
    for (int i = 0; i < kDigestCount; ++i) {
        const SChunkNode* node = index.Find(kDigestTags[i]);
        if (node == nullptr)
            continue;
        if (node->DataSize() < 32)
            return false;
        std::memcpy(digests_[i].data(), index.DataOf(node), 32);
        // The file stores 32 characters without an end; the 33rd byte makes the digest a C string,
        // and GetChecksum copies it along.
        digests_[i][32] = '\0';
        digestPresent_[i] = true;
    }
    return true;
}

bool CRenderObjectScene::HasChecksums() {
    return top_.Find(kTagMd5) != nullptr;
}

// On a false answer out isn't written. Detach clears the digests, so they have to be fetched while
// the file is open.
bool CRenderObjectScene::GetChecksum(int index, char out[33]) const {
    if (!IsOpen() || index < 0 || index >= kDigestCount || !digestPresent_[index])
        return false;
    std::memcpy(out, digests_[index].data(), 33);
    return true;
}

bool CRenderObjectScene::LoadNamedChunk(CMMChankCheck& target, std::uint32_t tag) {
    target.Clear();
    if (!IsOpen())
        return false;
    // The node must be sought through the list that found it, because its offset counts from the
    // start of that list's own sequence.
    CMMChankList* list = &top_;
    const SChunkNode* node = top_.Find(tag);
    if (node == nullptr) {
        list = &scene_;
        node = scene_.Find(tag);
    }
    if (node == nullptr || list->SeekTo(node, 0) == os::kInvalidFile)
        return false;
    // Seeking with delta 0 and loading size, which includes the header, makes the chunk itself the
    // one parsed. For 20 data bytes, 28 are read, and the target's first node has offset 0 with
    // its data at 8.
    return target.LoadChunk(file_, node->size) == kChunkOk && !target.Empty();
}

// The handle is forgotten, not closed, since it belongs to the caller. The version and all loaded
// tables stay.
void CRenderObjectScene::Detach() {
    file_ = os::kInvalidFile;
    count_ = 0;
    start_ = 0;
    top_.Clear();
    scene_.Clear();
    digests_ = {};
    digestPresent_ = {};
}

bool CRenderObjectScene::LoadTexture(const std::uint8_t* data, std::uint32_t size) {
    static const STableTexts kTexts{
        "CRenderObjectScene::LoadTexture",
        text::Cp932("%s - [0x%08X] ロードするテクスチャがありません。処理はスキップされました。"),
        text::Cp932("%s - [0x%08X] - テクスチャのロードを開始。 ロード対象 = %d"),
        nullptr,
        text::Cp932("%s - [0x%08X] - チャンクの解析に失敗"),
        text::Cp932("%s - [0x%08X] - テクスチャのロードを完了しました。 ロード対象 = %d"),
    };
    textures_.Clear();
    return ReadTable(
        kTexts, &textures_, kTagImg, data, size, kAnyRoom,
        [this](CFieldReader& fields, std::uint32_t item, std::uint32_t count, std::uint32_t id) {
            // A texture record has no length field: the whole data of the chunk is the name, so
            // its size is what must stay below the limit.
            if (fields.Left() >= kMaxImageNameLength)
                return false;
            std::string name(reinterpret_cast<const char*>(fields.Rest()), fields.Left());
            name.resize(std::strlen(name.c_str()));
            // A name that comes again adds no second entry, so the table can end up with fewer
            // entries than the count in the log.
            if (textures_.Find(name.c_str()) == nullptr)
                textures_.Add(name.c_str(), nullptr);
            Log(1, static_cast<int>(item), static_cast<int>(count),
                text::Cp932("%s - [0x%08X] - [%2d/%2d] %s"), kTexts.where, id, item + 1, count,
                name.c_str());
            return true;
        });
}

bool CRenderObjectScene::LoadMaterial(const std::uint8_t* data, std::uint32_t size) {
    static const STableTexts kTexts{
        "CRenderObjectScene::LoadMaterial",
        text::Cp932("%s - [0x%08X] ロードするマテリアルがありません。処理はスキップされました。"),
        text::Cp932("%s - [0x%08X] - マテリアルのロードを開始。 ロード対象 = %d"),
        nullptr,
        text::Cp932("%s - [0x%08X] - サブチャンクの解析に失敗"),
        text::Cp932("%s - [0x%08X] - マテリアルのロードを完了しました。 ロード対象 = %d"),
    };
    // The subsets point into the table: they take the built-in material
    // until their meshes are read again.
    for (CRenderElementEx& mesh : meshes_)
        for (SRenderSubset& subset : mesh.Subsets())
            subset.material = &DefaultRenderMaterial();
    // Clearing comes after the loop above, as the subsets would otherwise be left pointing at
    // destroyed rows.
    materials_.Clear();
    return ReadTable(
        kTexts, &materials_, kTagMtrl, data, size, kAnyRoom,
        [this](CFieldReader& fields, std::uint32_t item, std::uint32_t count, std::uint32_t id) {
            std::string name, image1, image2;
            std::uint32_t flags = 0;
            float surface[17];
            if (!fields.Text(&name, kMaxMaterialNameLength) || !fields.U32(&flags) ||
                !fields.Floats(surface, 17) || !fields.Text(&image1, kMaxPathTextLength) ||
                !fields.Text(&image2, kMaxPathTextLength))
                return false;
            gpu::Material m;
            // The 17 floats are four colours of four values each, in the order diffuse, ambient,
            // specular, emissive, and then the power at index 16.
            m.diffuse = {surface[0], surface[1], surface[2], surface[3]};
            m.ambient = {surface[4], surface[5], surface[6], surface[7]};
            m.specular = {surface[8], surface[9], surface[10], surface[11]};
            m.emissive = {surface[12], surface[13], surface[14], surface[15]};
            m.power = surface[16];
            // An empty path means no image and is passed on as null. The other pointers refer to
            // the local strings, which last until this record is done.
            const char* i1 = image1.empty() ? nullptr : image1.c_str();
            const char* i2 = image2.empty() ? nullptr : image2.c_str();
            if (!materials_.Add(name.c_str(), flags, m, nullptr, i1, nullptr, i2))
                return false;
            Log(1, static_cast<int>(item), static_cast<int>(count),
                text::Cp932("%s - [0x%08X] - [%2d/%2d] %s - ( img1 = %s ) / ( img2 = %s )"),
                kTexts.where, id, item + 1, count, name.c_str(), i1 != nullptr ? i1 : "NULL",
                i2 != nullptr ? i2 : "NULL");
            return true;
        });
}

bool CRenderObjectScene::LoadElement(const std::uint8_t* data, std::uint32_t size) {
    static const STableTexts kTexts{
        "CRenderObjectScene::LoadElement",
        text::Cp932("%s - [0x%08X] ロードするエレメントがありません。処理はスキップされました。"),
        text::Cp932("%s - [0x%08X] - エレメントのロードを開始。 ロード対象 = %d"),
        text::Cp932("%s - [0x%08X] - エレメントメモリの確保に失敗"),
        text::Cp932("%s - [0x%08X] - チャンクの解析に失敗"),
        text::Cp932("%s - [0x%08X] - エレメントのロードを完了しました。 ロード対象 = %d"),
    };
    ReleaseMeshes();
    const bool ok = ReadTable(
        kTexts, &meshes_, kTagMesh, data, size, RoomOfRows(&meshes_),
        [this](CFieldReader& fields, std::uint32_t item, std::uint32_t count, std::uint32_t id) {
            CRenderElementEx& mesh = meshes_[item];
            std::string name;
            std::uint32_t fvf = 0, vertexBytes = 0, subsets = 0;
            // vertexBytes is checked against the bytes left before it's used as a distance, so the
            // second reader below can neither start past the chunk nor get a wrapped size.
            if (!fields.Text(&name, kMaxPathTextLength) || !fields.U32(&fvf) ||
                !fields.U32(&vertexBytes) || vertexBytes > fields.Left())
                return false;
            const std::uint8_t* vertices = fields.Rest();
            CFieldReader after(vertices + vertexBytes, fields.Left() - vertexBytes);
            // What follows the vertices is the subset count and then the INDX chunks. The count is
            // held against the bytes left before Setup makes subsets from it.
            if (!after.U32(&subsets) || !CountFits(subsets, after) || !mesh.Setup(subsets, fvf))
                return false;
            mesh.SetName(name.c_str());
            // Setup must come first, as it takes the vertex format. The division drops a
            // remainder: 100 bytes at a vertex size of 32 make 3 vertices.
            if (!mesh.SetVertices(vertexBytes / mesh.VertexSize(), vertices))
                return false;
            Log(1, static_cast<int>(item), static_cast<int>(count),
                text::Cp932("%s - [0x%08X] - [%2d/%2d] %s - FVF = 0x%08X, VertexNum = %d, "
                            "Subset = %d, "),
                kTexts.where, id, item + 1, count, name.c_str(), fvf, mesh.VertexCount(), subsets);
            return LoadElement_IDX(mesh, after.Rest(), after.Left());
        });
    // The rows were all made in advance, so a failure halfway would leave unread meshes among the
    // read ones; the whole table goes instead.
    if (!ok)
        ReleaseMeshes();
    return ok;
}

// The mesh must already have its subsets and vertices, since they bound the number of INDX chunks
// and the value of every index. The n-th INDX chunk belongs to subset n.
bool CRenderObjectScene::LoadElement_IDX(CRenderElementEx& mesh, const std::uint8_t* data,
                                         std::uint32_t size) {
    static constexpr const char* kWhere = "CRenderObjectScene::LoadElement";
    CMMChankCheck index;
    if (!IndexRest(index, CFieldReader(data, size)))
        return false;
    const std::uint32_t subsets = static_cast<std::uint32_t>(mesh.Subsets().size());
    return ReadRecords(index, kTagIndx, subsets, [&](CFieldReader& fields, std::uint32_t subset) {
        std::string material;
        std::uint32_t bytes = 0;
        // Indices are 16-bit and come in triangles, so the size must be a multiple of 6: 36 bytes
        // are 18 indices, or 6 triangles. A size of 0 passes and gives an empty subset.
        if (!fields.Text(&material, kMaxMaterialNameLength) || !fields.U32(&bytes) ||
            bytes % 6 != 0 || bytes > fields.Left())
            return false;
        std::vector<std::uint16_t> indices(bytes / 2);
        if (!fields.Bytes(indices.data(), bytes))
            return false;
        const std::uint32_t vertices = mesh.VertexCount();
        // One index at or past the vertex count refuses the mesh, so drawing never has to check
        // them: with 4 vertices, 3 is the highest allowed.
        if (std::any_of(indices.begin(), indices.end(),
                        [vertices](std::uint16_t i) { return i >= vertices; }))
            return false;
        // The material is looked up by name in the table as it is now, so materials have to be
        // loaded first. An unknown name isn't an error: m is then null and the log names the
        // default material.
        const SRenderMaterial* m = materials_.Find(material.c_str());
        if (!mesh.SetSubsetIndices(subset, bytes / 6, indices.data(), m))
            return false;
        Log(1, static_cast<int>(subset), static_cast<int>(subsets),
            text::Cp932("%s - [0x%08X] - [%2d/%2d] - IndexNum = %d, %s"), kWhere,
            TableIdentity(&meshes_), subset + 1, subsets, bytes / 2,
            m != nullptr ? m->name.c_str() : DefaultRenderMaterial().name.c_str());
        // The bytes after the indices hold up to two texture scripts for this subset.
        return ReadScripts(
            fields, 2, kTextureCommandCount,
            [&mesh, subset](std::uint32_t slot, const std::vector<SRenderScriptKey>& keys) {
                mesh.StartTextureScript(subset, slot, static_cast<std::uint32_t>(keys.size()),
                                        keys.data());
            });
    });
}

bool CRenderObjectScene::LoadObject(const std::uint8_t* data, std::uint32_t size) {
    static const STableTexts kTexts{
        "CRenderObjectScene::LoadObject",
        text::Cp932("%s - [0x%08X] ロードするオブジェクトがありません。処理はスキップされました。"),
        nullptr,
        text::Cp932("%s - [0x%08X] エレメントメモリの確保に失敗"),
        text::Cp932("%s - [0x%08X] - チャンクの解析に失敗"),
        nullptr,
    };
    // The old objects go first, and the draw list with them, as it holds pointers to them.
    ReleaseObjects();
    const bool ok = ReadTable(
        kTexts, &objects_, kTagObjs, data, size, RoomOfRows(&objects_),
        [this](CFieldReader& fields, std::uint32_t item, std::uint32_t count, std::uint32_t id) {
            CRenderObject& object = objects_[item];
            std::string name;
            std::int32_t priority = 0;
            std::uint32_t flags = 0;
            float values[9];
            if (!fields.Text(&name, kMaxPathTextLength) || !fields.I32(&priority) ||
                !fields.U32(&flags) || !fields.Floats(values, 9))
                return false;
            object.SetName(name.c_str());
            object.priority = priority;
            object.flags = flags;
            // The nine floats are position, rotation and scale. Each is stored twice, as the
            // current value and as the initial one, so the starting pose is still known after the
            // object has moved.
            object.initialPosition = object.position = {values[0], values[1], values[2]};
            object.initialRotation = object.rotation = {values[3], values[4], values[5]};
            object.initialScale = object.scale = {values[6], values[7], values[8]};
            Log(1, static_cast<int>(item), static_cast<int>(count),
                text::Cp932("%s - [0x%08X] - [%2d/%2d] %s - Prio. %d, Pos (%7.2f, %7.2f, %7.2f), "
                            "Rot (%7.2f, %7.2f, %7.2f), scale (%7.2f, %7.2f, %7.2f)"),
                kTexts.where, id, item + 1, count, name.c_str(), priority, values[0], values[1],
                values[2], values[3], values[4], values[5], values[6], values[7], values[8]);
            return ReadScripts(
                fields, 3, kObjectCommandCount,
                [&object](std::uint32_t slot, const std::vector<SRenderScriptKey>& keys) {
                    object.StartScript(slot, static_cast<std::uint32_t>(keys.size()), keys.data());
                });
        });
    if (!ok)
        ReleaseObjects();
    return ok;
}

bool CRenderObjectScene::ReadPlace(SScenePoint& place, const std::uint8_t* data,
                                   std::uint32_t size) {
    CMMChankCheck index;
    if (size == 0 || index.Parse(data, size) != kChunkOk)
        return false;
    // Copies what the chunk and the field have in common: a short chunk fills only the first
    // bytes, a long one is cut, and a missing one leaves the field at its initial value.
    const auto copy = [&index](std::uint32_t tag, std::uint8_t* out, std::size_t capacity) {
        if (const SChunkNode* node = index.Find(tag))
            std::memcpy(out, index.DataOf(node), std::min<std::size_t>(capacity, node->DataSize()));
    };
    if (const SChunkNode* name = index.Find(kTagName); name != nullptr && name->DataSize() > 0) {
        // The name is the whole chunk, zero bytes included, and isn't trimmed as Text() does.
        // nameLength counts one more than the stored bytes, so 5 bytes give 6; with NAME missing
        // or empty both fields stay as they were.
        place.name.assign(reinterpret_cast<const char*>(index.DataOf(name)), name->DataSize());
        place.nameLength = name->DataSize() + 1;
    }
    copy(kTagStat, place.stat.data(), place.stat.size());
    copy(kTagPrm1, place.prm1.data(), place.prm1.size());
    copy(kTagPrm2, place.prm2.data(), place.prm2.size());
    copy(kTagPos, reinterpret_cast<std::uint8_t*>(place.position), sizeof(place.position));
    return true;
}

bool CRenderObjectScene::ReadNode(SSceneNode& node, const std::uint8_t* data, std::uint32_t size) {
    CMMChankCheck index;
    if (size == 0 || index.Parse(data, size) != kChunkOk)
        return false;
    if (const SChunkNode* stat = index.Find(kTagStat))
        std::memcpy(node.stat, index.DataOf(stat),
                    std::min<std::size_t>(sizeof(node.stat), stat->DataSize()));
    // stat[3] is the number of links. It comes from the file, so it's capped before it bounds the
    // loop that writes into the fixed links array.
    node.stat[3] = std::min(node.stat[3], kMaxNodeLinks);
    if (const SChunkNode* line = index.Find(kTagLine)) {
        // A link takes 12 bytes, and only whole ones that are really there are copied: if stat[3]
        // is 5 and LINE has 40 bytes, 40 / 12 gives 3 links. The others keep their initial values.
        const std::uint32_t kept = std::min(node.stat[3], line->DataSize() / 12);
        for (std::uint32_t i = 0; i < kept; ++i)
            std::memcpy(node.links[i].data(), index.DataOf(line) + 12 * i, 12);
    }
    return true;
}

// An empty chunk is valid and gives no places. One bad PONT discards them all, so the table is
// never left half filled.
bool CRenderObjectScene::LoadPlaces(const std::uint8_t* data, std::uint32_t size) {
    ReleasePlaces();
    if (ReadTagged(data, size, kTagPont, &places_,
                   [this](SScenePoint& place, const std::uint8_t* d, std::uint32_t n) {
                       return ReadPlace(place, d, n);
                   }))
        return true;
    ReleasePlaces();
    return false;
}

// Works as LoadPlaces does: the old nodes go first, empty data gives none, and a single unreadable
// NODE empties the table.
bool CRenderObjectScene::LoadNodes(const std::uint8_t* data, std::uint32_t size) {
    ReleaseNodes();
    if (ReadTagged(data, size, kTagNode, &nodes_,
                   [this](SSceneNode& node, const std::uint8_t* d, std::uint32_t n) {
                       return ReadNode(node, d, n);
                   }))
        return true;
    ReleaseNodes();
    return false;
}

bool CRenderObjectScene::ReadCameras(const std::uint8_t* data, std::uint32_t size) {
    ReleaseCameras();
    // The flag is raised whether or not the chunk holds a PROJ; without one, HasProj() is true and
    // the block is all zeros.
    projPresent_ = true;
    proj_ = {};
    CMMChankCheck index;
    if (!IndexRest(index, CFieldReader(data, size)))
        return false;
    if (const SChunkNode* proj = index.Find(kTagProj))
        std::memcpy(proj_.data(), index.DataOf(proj),
                    std::min<std::size_t>(proj_.size(), proj->DataSize()));
    for (const SChunkNode& node : index.Nodes()) {
        if (node.tag != kTagCam)
            continue;
        CFieldReader fields(index.DataOf(&node), node.DataSize());
        SRenderCameraEntry camera;
        std::uint32_t eyeKeys = 0, angleKeys = 0;
        // The order of the reads is the layout of the record. The angles have no fixed offset:
        // they start where the eye's keys end, so the eye's key count must be read and checked
        // before them.
        if (!fields.Text(&camera.name) || !fields.Floats(camera.eye, 3) || !fields.U32(&eyeKeys) ||
            !ReadKeys(fields, eyeKeys, kCameraCommandCount, &camera.eyeKeys) ||
            !fields.Floats(camera.angles, 3) || !fields.U32(&angleKeys) ||
            !ReadKeys(fields, angleKeys, kCameraCommandCount, &camera.angleKeys)) {
            ReleaseCameras();
            return false;
        }
        cameras_.push_back(std::move(camera));
    }
    return true;
}

bool CRenderObjectScene::BuildDrawList() {
    drawList_.reset();
    // Each object takes the first mesh with exactly its name, so a later mesh of the same name is
    // never bound. Clearing the pointer first keeps an object without a match from holding on to
    // an earlier mesh.
    for (CRenderObject& object : objects_) {
        object.mesh = nullptr;
        object.sharedMesh = false;
        for (CRenderElementEx& mesh : meshes_) {
            if (mesh.Name() == object.Name()) {
                object.mesh = &mesh;
                break;
            }
        }
    }
    if (objects_.empty() || meshes_.empty())
        return true;
    // The list holds the addresses of the rows in objects_, so that vector must not grow or shrink
    // while the list exists. Objects without a mesh are added as well.
    drawList_ = std::make_unique<CRenderListNode>();
    for (CRenderObject& object : objects_)
        drawList_->AddObject(&object);
    drawList_->Resort();
    return true;
}

void CRenderObjectScene::ReleaseCameras() {
    cameras_.clear();
    projPresent_ = false;
    proj_ = {};
}

void CRenderObjectScene::ReleaseNodes() {
    nodes_.clear();
}

void CRenderObjectScene::ReleasePlaces() {
    places_.clear();
}

void CRenderObjectScene::ReleaseObjects() {
    // The list points at the objects, so it has to go before they do.
    drawList_.reset();
    objects_.clear();
}

void CRenderObjectScene::ReleaseMeshes() {
    // Objects point at meshes: they have nothing to draw until bound again.
    for (CRenderObject& object : objects_)
        object.mesh = nullptr;
    // The objects themselves stay, but with their meshes unbound; after new meshes are loaded,
    // BuildDrawList has to run again before there is anything to draw.
    drawList_.reset();
    meshes_.clear();
}

SProjBlock CRenderObjectScene::Proj() const {
    SProjBlock p{};
    // Copying the bytes into a local struct avoids reading the byte array through a struct
    // pointer, which its alignment might not allow. At most 58 bytes are taken, and the rest of
    // the struct stays zero.
    std::memcpy(&p, proj_.data(), sizeof(p) < 58 ? sizeof(p) : 58);
    return p;
}

}  // namespace talvenia::engine
