#pragma once
// The gallery's picture catalogue: 15 categories of one to four pages, a
// page of up to 16 entries (thumbnails). An entry is one or more views of
// one picture (type 0), or of two pictures joined below each other (type 1,
// 800 x 1200) or side by side (type 2, 1600 x 600). Picture numbers are the
// background pictures and the bits of the global save's seen and viewed
// sets.
#include <cstdint>

namespace talvenia::game {

inline constexpr std::uint32_t kCgCategoryCount = 15;
inline constexpr std::uint32_t kCgMaxPictures = 20;
inline constexpr std::uint32_t kCgMaxEntriesPerPage = 16;

struct SCgEntry {
    std::int32_t type;                      // 0 single, 1 tall pair, 2 wide pair
    std::int32_t voice;                     // CgVoice number, -1 none
    std::int32_t pictures[kCgMaxPictures];  // up to the first 0
};
struct SCgPage {
    std::int32_t number;  // the sheet of "ApxCgThumb.4ag"
    std::int32_t count;
    const SCgEntry* entries;
};
struct SCgCategory {
    std::int32_t pageCount;
    const SCgPage* pages;
};

// k below 15, else reported ("error") and null.
const SCgCategory* GetCgCategory(std::uint32_t k);
std::uint32_t PicturesPerView(std::int32_t type);
// Pictures / pictures per view; an uneven count is reported and the whole
// views counted.
std::uint32_t CountViews(const SCgEntry& entry);
// A view is unlocked when all its pictures were seen, new when one of them
// was seen and not yet viewed; a view at or past the count is neither.
bool IsViewUnlocked(const SCgEntry& entry, std::uint32_t view);
bool IsViewNew(const SCgEntry& entry, std::uint32_t view);
void MarkViewViewed(const SCgEntry& entry, std::uint32_t view);
bool IsEntryUnlocked(const SCgEntry& entry);
bool IsEntryNew(const SCgEntry& entry);

}  // namespace talvenia::game
