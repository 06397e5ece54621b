#pragma once
// Everything a scene file holds, and the reader that fills it chunk by
// chunk. Open indexes the file (the top level and SCEN's sub-chunks) and
// reads the version and the digests; each Load* then reads one loaded
// chunk's data. Loaded data does not depend on the file staying open.
//
// The reader refuses a malformed file before anything is sized by it: a
// sub-chunk past its parent, more MESH or OBJS chunks than their count, a
// count or a text that needs more bytes than its chunk holds, a text past
// its limit, an index past its mesh's vertices, a key whose command is not
// in its owner's table.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render3d/ChunkList.h"
#include "engine/render3d/RenderElement.h"
#include "engine/render3d/RenderObject.h"
#include "engine/render3d/RenderTables.h"
#include "engine/render3d/SceneTypes.h"
#include "platform/os/File.h"

namespace talvenia::engine {

// Loader progress: level 0 a start, 1 an item, 2 an end or a failure.
using SceneLogSink = std::function<void(int level, const char* text, int item, int itemCount)>;

class CRenderObjectScene {
public:
    CRenderObjectScene() = default;
    CRenderObjectScene(const CRenderObjectScene&) = delete;
    CRenderObjectScene& operator=(const CRenderObjectScene&) = delete;

    // The handle is borrowed; count bytes from its position are the file.
    bool Open(os::FileHandle file, std::uint32_t count);
    bool ReadVersion();
    bool ReadChecksums();
    bool HasChecksums();
    // The stored digest text (32 hexadecimal digits) of index 0..7.
    bool GetChecksum(int index, char out[33]) const;
    // Loads the chunk with the tag, whole, from the top level or else SCEN;
    // the target's first node is the chunk.
    bool LoadNamedChunk(CMMChankCheck& target, std::uint32_t tag);
    void Detach();
    bool IsOpen() const { return file_ != os::kInvalidFile; }

    // Each takes a chunk's data.
    bool LoadTexture(const std::uint8_t* data, std::uint32_t size);
    bool LoadMaterial(const std::uint8_t* data, std::uint32_t size);
    bool LoadElement(const std::uint8_t* data, std::uint32_t size);
    bool LoadElement_IDX(CRenderElementEx& mesh, const std::uint8_t* data, std::uint32_t size);
    bool LoadObject(const std::uint8_t* data, std::uint32_t size);
    // MAP's data after its reserved bytes.
    bool LoadPlaces(const std::uint8_t* data, std::uint32_t size);
    bool LoadNodes(const std::uint8_t* data, std::uint32_t size);
    bool ReadCameras(const std::uint8_t* data, std::uint32_t size);
    bool BuildDrawList();

    void ReleaseCameras();
    void ReleaseNodes();
    void ReleasePlaces();
    void ReleaseObjects();
    void ReleaseMeshes();

    void SetLogSink(SceneLogSink sink) { sink_ = std::move(sink); }

    std::uint32_t Version() const { return version_; }
    CRenderMaterialTable& Materials() { return materials_; }
    CRenderTextureTable& Textures() { return textures_; }
    std::vector<CRenderElementEx>& Meshes() { return meshes_; }
    std::vector<CRenderObject>& Objects() { return objects_; }
    CRenderListNode* DrawList() { return drawList_.get(); }
    const std::vector<SScenePoint>& Places() const { return places_; }
    const std::vector<SSceneNode>& Nodes() const { return nodes_; }
    std::vector<SRenderCameraEntry>& Cameras() { return cameras_; }
    const std::vector<SRenderCameraEntry>& Cameras() const { return cameras_; }
    bool HasProj() const { return projPresent_; }
    const std::array<std::uint8_t, kProjBlockSize>& ProjBytes() const { return proj_; }
    SProjBlock Proj() const;

private:
    void Log(int level, int item, int count, const char* format, ...);
    // The progress texts of a table chunk's load; a null one is not logged.
    struct STableTexts {
        const char* where;
        const char* empty;     // the count is 0: nothing to load
        const char* begin;     // with the count
        const char* tooMany;   // the count needs more bytes than the chunk holds; null: not checked
        const char* badIndex;  // the sub-chunks after the count cannot be indexed
        const char* done;
    };
    // The opening every table chunk shares: the start line, the count (0:
    // nothing to load, true with count 0) and the index of the sub-chunks
    // after it.
    bool OpenTable(const STableTexts& texts, std::uint32_t id, const std::uint8_t* data,
                   std::uint32_t size, std::uint32_t* count, CMMChankCheck* index);
    // A whole table chunk: OpenTable, then make(count) readies the table and
    // says how many records it has room for; each sub-chunk of the tag goes
    // to read(fields, item, count, id) in order, one past the room failing;
    // then the done line.
    template <typename Make, typename Read>
    bool ReadTable(const STableTexts& texts, const void* table, std::uint32_t tag,
                   const std::uint8_t* data, std::uint32_t size, Make make, Read read);
    bool ReadPlace(SScenePoint& place, const std::uint8_t* data, std::uint32_t size);
    bool ReadNode(SSceneNode& node, const std::uint8_t* data, std::uint32_t size);

    std::uint32_t version_ = 0;
    os::FileHandle file_ = os::kInvalidFile;
    std::uint32_t count_ = 0;
    std::uint64_t start_ = 0;
    std::array<std::array<char, 33>, kDigestCount> digests_{};
    std::array<bool, kDigestCount> digestPresent_{};
    CMMChankList top_, scene_;
    CRenderMaterialTable materials_;
    CRenderTextureTable textures_;
    std::vector<CRenderElementEx> meshes_;
    std::vector<CRenderObject> objects_;
    std::unique_ptr<CRenderListNode> drawList_;
    std::vector<SScenePoint> places_;
    std::vector<SSceneNode> nodes_;
    bool projPresent_ = false;
    std::array<std::uint8_t, kProjBlockSize> proj_{};
    std::vector<SRenderCameraEntry> cameras_;
    SceneLogSink sink_;
};

}  // namespace talvenia::engine
