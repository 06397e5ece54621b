#pragma once
// The five cursors the settings' cursor shape chooses from: 0 the system
// arrow, 1 the program's own cursor (the arrow here), 2-4 the animated
// "cur01.ani" ... "cur03.ani" of the data folder's "cur" folder, each
// checked against the folder's MD5 list ("cur\cur.def" or "cur\cur.bin")
// before it is loaded.
#include <cstdint>
#include <memory>

#include "lib/base/HResult.h"
#include "lib/cursor/AnimatedCursor.h"
#include "platform/input/Cursor.h"

namespace talvenia::lib {

class CCursorTable {
public:
    static constexpr std::uint32_t kEntries = 5;
    static constexpr std::uint32_t kAnimated = 3;

    CCursorTable() = default;
    ~CCursorTable();
    CCursorTable(const CCursorTable&) = delete;
    CCursorTable& operator=(const CCursorTable&) = delete;

    // dataFolder ends with a separator. 0 all loaded; 1 some cursor could
    // not be loaded and holds the arrow (each such one is reported); a
    // missing or unreadable list is returned with its code; a cursor the
    // list does not name, or whose digest differs, gives HR_DAMAGED_DATA.
    HRESULT Load(const char* dataFolder, input::ICursorSystem* system);
    void Release();

    // The cursor of a shape; the arrow for a shape out of range.
    input::CursorId Get(std::uint32_t shape) const;
    // Steps the animated cursor of shape; true when its cursor changed.
    bool Advance(std::uint32_t shape, std::uint32_t elapsed);
    // The picture a shape is shown by (the Mouse settings page): the first
    // frame an animated cursor shows, else the arrow's picture.
    const input::CursorImage& Picture(std::uint32_t shape) const;
    bool Loaded() const { return system_ != nullptr; }

private:
    input::ICursorSystem* system_ = nullptr;
    input::CursorId arrow_ = 0;
    std::unique_ptr<CAnimatedCursor> animated_[kAnimated];
    input::CursorImage pictures_[kAnimated];
};

// A 32 x 32 picture of the arrow pointer, for the shapes that show the
// system's arrow, whose own picture the platform does not give.
const input::CursorImage& ArrowCursorPicture();

}  // namespace talvenia::lib
