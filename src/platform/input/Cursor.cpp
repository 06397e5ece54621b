/*
 * Implements ICursorSystem twice: once as a headless record of pictures with a live count, and
 * once over SDL. In both, Create returns 0 for an empty picture or one whose pixel count disagrees
 * with its size. In the SDL version new ids come from Keep, and the map it fills owns the SDL
 * cursors until Destroy or the destructor frees them.
 */
#include "platform/input/Cursor.h"

#include <SDL.h>

#include <map>

namespace talvenia::input {

// Ids 1 and 2 are the system shapes, created ones count from 3.
CursorId CNullCursorSystem::Create(const CursorImage& image) {
    if (image.width == 0 || image.height == 0 ||
        image.argb.size() != std::size_t(image.width) * image.height)
        return 0;
    images_.push_back(image);
    ++live_;
    // The size is read after the push, so the first picture gets 1 + 2 = 3. Destroy leaves
    // pictures in place, which keeps ids unique and Image working.
    return static_cast<CursorId>(images_.size() + 2);
}

CursorId CNullCursorSystem::System(SystemCursor shape) {
    return shape == SystemCursor::Arrow ? 1 : 2;
}

void CNullCursorSystem::Destroy(CursorId cursor) {
    if (cursor >= 3 && live_ > 0)
        --live_;
}

const CursorImage* CNullCursorSystem::Image(CursorId cursor) const {
    return cursor >= 3 && cursor - 3 < images_.size() ? &images_[cursor - 3] : nullptr;
}

namespace {

class CSdlCursorSystem : public ICursorSystem {
public:
    ~CSdlCursorSystem() override {
        for (auto& [id, c] : cursors_)
            SDL_FreeCursor(c);
    }
    CursorId Create(const CursorImage& image) override {
        if (image.width == 0 || image.height == 0 ||
            image.argb.size() != std::size_t(image.width) * image.height)
            return 0;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint32_t*>(image.argb.data()), int(image.width), int(image.height), 32,
            int(image.width * 4), SDL_PIXELFORMAT_ARGB8888);
        if (!s)
            return 0;
        SDL_Cursor* c = SDL_CreateColorCursor(s, int(image.hotX), int(image.hotY));
        SDL_FreeSurface(s);
        return c ? Keep(c) : 0;
    }
    CursorId System(SystemCursor shape) override {
        auto& slot = shape == SystemCursor::Arrow ? arrow_ : wait_;
        // Made on first use and then shared; a failure leaves 0 in the slot, so the next call
        // tries again.
        if (slot == 0) {
            SDL_Cursor* c = SDL_CreateSystemCursor(
                shape == SystemCursor::Arrow ? SDL_SYSTEM_CURSOR_ARROW : SDL_SYSTEM_CURSOR_WAIT);
            slot = c ? Keep(c) : 0;
        }
        return slot;
    }
    void Destroy(CursorId cursor) override {
        // System shapes are shared between callers, so they stay until the destructor.
        if (cursor == arrow_ || cursor == wait_)
            return;
        auto it = cursors_.find(cursor);
        if (it == cursors_.end())
            return;
        SDL_FreeCursor(it->second);
        cursors_.erase(it);
    }
    void Set(CursorId cursor) override {
        auto it = cursors_.find(cursor);
        // An unknown or destroyed id hides the pointer just as 0 does; Keep starts at 1, so 0 is
        // not in the map.
        if (it == cursors_.end()) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_SetCursor(it->second);
        SDL_ShowCursor(SDL_ENABLE);
    }

private:
    CursorId Keep(SDL_Cursor* c) {
        cursors_[++last_] = c;
        return last_;
    }
    std::map<CursorId, SDL_Cursor*> cursors_;
    CursorId last_ = 0;
    CursorId arrow_ = 0;
    CursorId wait_ = 0;
};

}  // namespace

std::unique_ptr<ICursorSystem> CreateSdlCursorSystem() {
    return std::make_unique<CSdlCursorSystem>();
}

}  // namespace talvenia::input
