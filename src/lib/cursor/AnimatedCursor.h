#pragma once
// An animated cursor on the screen: one platform cursor per frame, stepped
// by the file's rates (1/60 s each) as frame time passes.
#include <cstdint>
#include <vector>

#include "lib/base/HResult.h"
#include "lib/cursor/AniCursor.h"
#include "platform/input/Cursor.h"

namespace talvenia::lib {

class CAnimatedCursor {
public:
    CAnimatedCursor() = default;
    ~CAnimatedCursor();
    CAnimatedCursor(const CAnimatedCursor&) = delete;
    CAnimatedCursor& operator=(const CAnimatedCursor&) = delete;

    // Makes a platform cursor of every frame; E_FAIL (nothing kept) when the
    // system refuses one.
    HRESULT Create(input::ICursorSystem* system, const CAniCursor& file);
    void Destroy();
    // The cursor of the current step.
    input::CursorId Current() const;
    // Moves on by elapsed milliseconds; true when the current cursor changed.
    bool Advance(std::uint32_t elapsed);

private:
    input::ICursorSystem* system_ = nullptr;
    std::vector<input::CursorId> frames_;
    std::vector<SAniStep> steps_;
    std::size_t step_ = 0;
    std::uint64_t spent_ = 0;  // of the current step, in 1/60000 s
};

}  // namespace talvenia::lib
