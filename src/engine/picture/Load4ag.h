#pragma once
// Pictures out of GAF4 containers into system-memory textures, at once or
// as a job on the worker thread. A texture created here is square with a
// power-of-two edge and holds the picture in its top-left corner; a load
// that created its texture and then fails releases it again.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/Texture.h"
#include "lib/base/HResult.h"
#include "lib/image/Gaf4Contents.h"
#include "lib/thread/ThreadJob.h"
#include "platform/gpu/Types.h"
#include "platform/os/File.h"

namespace talvenia::engine {

// Lock flag of the picture loads: no system-wide lock.
constexpr std::uint32_t kLockNoSysLock = 0x800;

// The edge a picture needs, refused (HR_INVALID_DATA) above the device's
// largest texture before anything is created.
HRESULT PictureTextureEdge(std::uint32_t width, std::uint32_t height, std::uint32_t* edge);

// One picture from a container open on h (positioned at its start). With
// create the texture is made (format 0: the default texture format) and x, y
// are 0; without it the picture must fit at (x, y) (else E_FAIL). The name
// builds the table key when none is given.
HRESULT Load4agImage(CSTexture* texture, SPictureSize* size, os::FileHandle h, std::uint32_t entry,
                     bool create, std::int32_t x, std::int32_t y, gpu::Format format,
                     const char* name, const std::uint8_t* tableKey, std::uint32_t tableKeyLength);

// The same for the container "<data folder><name>".
HRESULT Load4agImageFromFile(CSTexture* texture, SPictureSize* size, const char* name,
                             std::uint32_t entry, bool create, std::int32_t x, std::int32_t y,
                             gpu::Format format, const std::uint8_t* tableKey,
                             std::uint32_t tableKeyLength);

// Queues the load as a job on the application's worker (main thread only,
// else HR_REFUSED). The job reads through a duplicate of h that shares its
// position: the caller leaves h alone until the job has finished. From here
// until its result is collected the texture and size belong to the job.
HRESULT Load4agAsync(CSTexture* texture, SPictureSize* size, os::FileHandle h, std::uint32_t entry,
                     bool create, std::int32_t x, std::int32_t y, gpu::Format format,
                     const char* name, const std::uint8_t* tableKey, std::uint32_t tableKeyLength,
                     std::uint32_t* jobId, std::uint32_t workerValue);
// The same for "<data folder><name>", opened by the call and owned by the job.
HRESULT Load4agAsyncFromFile(CSTexture* texture, SPictureSize* size, const char* name,
                             std::uint32_t entry, bool create, std::int32_t x, std::int32_t y,
                             gpu::Format format, const std::uint8_t* tableKey,
                             std::uint32_t tableKeyLength, std::uint32_t* jobId,
                             std::uint32_t workerValue);

// The background job: loads one entry into a texture it creates, on a
// handle of its own, and stops at the decoder's next question once cancelled.
class CThreadJob_Load4agForSTexture : public IThreadJob {
public:
    // Takes over h (closed with the job). The table key is the one given or
    // that of the name.
    CThreadJob_Load4agForSTexture(CSTexture* texture, SPictureSize* size, os::FileHandle h,
                                  std::uint32_t entry, bool create, std::int32_t x, std::int32_t y,
                                  gpu::Format format, const char* name,
                                  const std::uint8_t* tableKey, std::uint32_t tableKeyLength);
    ~CThreadJob_Load4agForSTexture() override;

    const char* GetTypeName() override { return "CThreadJob_Load4agForSTexture"; }
    std::uint32_t Run(IThreadJobHandlerInterface* handler) override;
    void OnCancel() override { stop_ = true; }
    HRESULT GetInfo(char* buffer, std::size_t size) override;

private:
    HRESULT Load(IThreadJobHandlerInterface* handler, bool* created);

    CSTexture* texture_;
    SPictureSize* size_;
    os::ScopedHandle handle_;
    std::uint32_t entry_;
    bool create_;
    std::int32_t x_, y_;
    gpu::Format format_;
    std::string name_;
    std::vector<std::uint8_t> tableKey_;
    std::atomic<bool> stop_{false};
};

}  // namespace talvenia::engine
