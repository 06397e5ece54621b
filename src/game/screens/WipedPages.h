#pragma once
// Two picture quads that page with a wipe: quad 0 shows the current page,
// quad 1 the page being turned away. A turn uncovers the new page from the
// left while the old one is cut away from the left, over 600 steps of the
// frame's milliseconds. Each quad draws a copy of its picture it owns.
#include <cstdint>
#include <string>

#include "engine/animation/AccelMotion.h"
#include "engine/draw2d/KelTLObject.h"
#include "engine/picture/MulTextureLoader.h"

namespace talvenia::game {

// A decoded picture's side as the quads take it.
inline std::int32_t PictureSide(std::uint32_t side) {
    return static_cast<std::int32_t>(side > 0x7FFFFFFFu ? 0x7FFFFFFFu : side);
}

// Queues the member by name only when the archive holds it (a member that
// does not open would drop the whole list when it loads).
bool QueueIfPresent(engine::CVoskMulTextureLoader& list, const char* archive,
                    const std::string& name);
// Queues a page's picture: its own member when the archive holds it, else the
// generic one (a member that does not open would drop the whole list when
// it loads). Gives the name queued.
std::string QueueOwnOrGeneric(engine::CVoskMulTextureLoader& list, const char* archive,
                              const std::string& own, const std::string& generic);
// The loaded picture of either name, own first; null when neither loaded.
engine::SKelTextureRequest* FindLoadedPicture(engine::CVoskMulTextureLoader& list,
                                              const char* archive, const std::string& own,
                                              const std::string& generic);

class CWipedPages {
public:
    CWipedPages() = default;
    ~CWipedPages() { Release(); }
    CWipedPages(const CWipedPages&) = delete;
    CWipedPages& operator=(const CWipedPages&) = delete;

    // Quad j shows a copy of the picture, whole. A picture that was not
    // found or cannot be copied is no picture (size 0), reported once until
    // the next ResetReport.
    void SetPicture(std::int32_t quad, engine::SKelTextureRequest* picture);
    // Quad 0 from the new page with nothing uncovered yet, quad 1 the old
    // page whole; both shown and the wipe started.
    void BeginTurn(engine::SKelTextureRequest* next, engine::SKelTextureRequest* old);
    // 0 once the turn has finished (quad 1 hidden again).
    int Step(std::uint32_t milliseconds);
    void Release();
    void ResetReport() { reported_ = false; }

    engine::CKelTLSquareRender& Quad(std::int32_t j) { return quads_[j]; }
    const engine::CKelTLSquareRender& Quad(std::int32_t j) const { return quads_[j]; }
    bool HasPicture(std::int32_t j) const { return entries_[j].video != nullptr; }

private:
    engine::CKelTLSquareRender quads_[2];
    engine::SKelTextureEntry entries_[2];
    std::int32_t widths_[2] = {};
    engine::CLinearCounter wipes_[2];
    bool reported_ = false;
};

}  // namespace talvenia::game
