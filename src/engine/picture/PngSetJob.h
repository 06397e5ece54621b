#pragma once
// A set of PNG pictures loaded into textures by one job on the worker
// thread, in list order. A failed request does not stop the others; a
// cancellation stops the rest.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/Texture.h"
#include "lib/base/HResult.h"
#include "lib/image/Gaf4Contents.h"
#include "lib/image/ImageCodec.h"
#include "lib/thread/ThreadJob.h"
#include "platform/os/File.h"

namespace talvenia::engine {

// The PNG file "<data folder><name>", closed again whatever the outcome.
HRESULT LoadPngFile(CSTexture* texture, SPictureSize* size, const char* name, gpu::Format format,
                    bool create, CancelFn cancel, void* cancelUser);

class CThreadJob_LoadPngSetForSTexture : public IThreadJob {
public:
    // The handle stays the caller's, open and untouched until the result is
    // collected. archive and member, when given, name the handle's content
    // in the report of a failure.
    HRESULT AddHandle(os::FileHandle h, CSTexture* texture, SPictureSize* size, bool create,
                      const char* archive = nullptr, const char* member = nullptr);
    // A loose file in the archive's folder first, else the archive member.
    HRESULT AddArchiveMember(const char* archive, const char* member, CSTexture* texture,
                             SPictureSize* size, bool create);

    const char* GetTypeName() override { return "CThreadJob_LoadPngSetForSTexture"; }
    std::uint32_t Run(IThreadJobHandlerInterface* handler) override;
    void OnCancel() override { stop_ = true; }
    HRESULT GetInfo(char* buffer, std::size_t size) override;

private:
    struct SRequest {
        std::string archive;  // empty: the handle is read
        std::string member;
        os::FileHandle handle;
        std::string namedArchive;  // what a failure names
        std::string namedMember;
        CSTexture* texture;
        SPictureSize* size;
        bool create;
        gpu::Format format;
    };
    HRESULT LoadAll();

    std::vector<SRequest> requests_;
    std::atomic<bool> stop_{false};
};

}  // namespace talvenia::engine
