#pragma once
// The program's skins: the one database and the image lists of its picture
// sets, filled by one job on the worker at start-up and read on the main
// thread only after that job has ended.
#include <atomic>
#include <cstdint>

#include "engine/advwindow/SkinDatabase.h"
#include "engine/advwindow/SkinImages.h"
#include "lib/base/HResult.h"
#include "lib/thread/ThreadJob.h"

namespace talvenia::engine::AdvWindow {

// The archive of the skin pictures and its definition member.
constexpr const char* kSkinArchive = "wnd.arc";
constexpr const char* kSkinDefinitionMember = "skin.def";
// The job's priority-boost threshold.
constexpr std::uint32_t kSkinJobBoostMs = 1000;

CSkinDatabase& GetSkinDatabase();
bool AreWindowSkinsReady();

// Reads the definition ("<data folder>skin.def", "skin.bin", else the
// archive's "skin.def"), then every picture set from the archive into its
// image list. Ends cancelled at the next check after a cancel request.
class CThreadJob_WindowSkinInit : public IThreadJob {
public:
    const char* GetTypeName() override { return "CThreadJob_WindowSkinInit"; }
    void OnCancel() override { cancel_ = true; }
    std::uint32_t Run(IThreadJobHandlerInterface* handler) override;

private:
    std::atomic<bool> cancel_{false};
};

// Queues the skin job; its id goes to *jobId. Once the skins are ready
// nothing is queued and *jobId is left as it was.
HRESULT StartWindowSkinInit(std::uint32_t* jobId);
// Empties the database and destroys the image lists.
void ReleaseWindowSkins();

const CSkinInfo* FindWindowSkin(const char* name);
std::int32_t FindWindowSkinIndex(const char* name);
// The image list of a picture set (names compared without letter case).
CSkinImageList* GetSkinImageList(const char* imageSet);

}  // namespace talvenia::engine::AdvWindow
