/*
 * Keeps a changed region as rectangles sorted by their top edge. AddRect clips the input and puts
 * it on the shared work list; Merge compares each piece there with the stored rectangles through
 * Split, until a piece meets none of them and is stored itself. FinalPass then joins stacked
 * neighbours and decides whether the area counts as full. Create comes first, then SetSize, which
 * leaves the area full, and a Reset must follow before single rectangles are tracked.
 */
#include "lib/util/DirtyArea.h"

#include <algorithm>
#include <new>

#include "lib/report/Report.h"

namespace talvenia::lib {

namespace {

// The pieces still to be compared during one AddRect, used as a stack.
struct WorkList {
    std::vector<SDirtyRect> stack;
    std::uint32_t capacity = 0;
    std::uint32_t users = 0;
};

WorkList& Work() {
    static WorkList work;
    return work;
}

bool PushWork(const SDirtyRect& r) {
    WorkList& w = Work();
    // The limit is the capacity set by Create, which the vector has already reserved, so push_back
    // never has to allocate in the middle of a merge.
    if (w.stack.size() >= w.capacity)
        return false;
    w.stack.push_back(r);
    return true;
}

// The last area to leave sets the limit to 0, and PushWork then refuses until another Create.
void DropWorkUser() {
    WorkList& w = Work();
    if (w.users > 0 && --w.users == 0) {
        w.stack = {};
        w.capacity = 0;
    }
}

struct Piece {
    SDirtyRect r;
    // True for a part the new rectangle has a share in, which must be compared with the stored
    // ones again; false for an untouched rest of the old rectangle, which goes straight back.
    bool isNew;
};

// Splits an area rectangle a against a new one w. False when they do not
// overlap (rows must overlap; columns that only touch count).
bool Split(const SDirtyRect& a, const SDirtyRect& w, std::vector<Piece>& pieces) {
    pieces.clear();
    if (a.top >= w.bottom || w.top >= a.bottom || w.right < a.left || a.right < w.left)
        return false;
    // The old rectangle already covers the new one: it is kept, and nothing goes back on the work
    // list.
    if (w.top >= a.top && w.bottom <= a.bottom && w.left >= a.left && w.right <= a.right) {
        pieces.push_back({a, false});
        return true;
    }
    if (a.top >= w.top && a.bottom <= w.bottom && a.left >= w.left && a.right <= w.right) {
        pieces.push_back({w, true});
        return true;
    }
    // Otherwise up to three bands result: above, shared rows, below. An old {0,0,10,10} and a new
    // {5,5,15,15} give the old part {0,0,10,5} and the new parts {0,5,15,10} and {5,10,15,15}.
    if (a.top < w.top)
        pieces.push_back({{a.left, a.top, a.right, w.top}, false});
    else if (w.top < a.top)
        pieces.push_back({{w.left, w.top, w.right, a.top}, true});
    // In the shared rows the two overlap or touch sideways, so this joint span covers no pixel
    // that neither of them had.
    pieces.push_back({{std::min(a.left, w.left), std::max(a.top, w.top), std::max(a.right, w.right),
                       std::min(a.bottom, w.bottom)},
                      true});
    if (a.bottom < w.bottom)
        pieces.push_back({{w.left, a.bottom, w.right, w.bottom}, true});
    else if (w.bottom < a.bottom)
        pieces.push_back({{a.left, w.bottom, a.right, a.bottom}, false});
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::size_t j = i + 1;
        while (j < pieces.size()) {
            if (pieces[j].r.top == pieces[i].r.bottom && pieces[j].r.left == pieces[i].r.left &&
                pieces[j].r.right == pieces[i].r.right) {
                pieces[i].r.bottom = pieces[j].r.bottom;
                // A joined piece is new if either part was, since the grown rectangle may now meet
                // other stored ones.
                pieces[i].isNew = pieces[i].isNew || pieces[j].isNew;
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
            } else {
                ++j;
            }
        }
    }
    return true;
}

}  // namespace

CDirtyArea::~CDirtyArea() {
    Release();
}

bool CDirtyArea::Create(std::uint32_t capacity, std::uint32_t workCapacity) {
    const bool wasRegistered = registered_;
    // Cleared before Release so that a repeated Create keeps this area's place in the user count;
    // the count is then not raised a second time below.
    registered_ = false;
    Release();
    WorkList& w = Work();
    if (!wasRegistered) {
        if (w.users == 0 || w.capacity < workCapacity) {
            w.stack.clear();
            try {
                w.stack.reserve(workCapacity);
            } catch (const std::bad_alloc&) {
                Report(SRCLOC, ReportLevel::Error, "error");
                return false;
            }
            w.capacity = workCapacity;
        }
        ++w.users;
    }
    try {
        rects_ = {};
        rects_.reserve(capacity);
    } catch (const std::bad_alloc&) {
        // registered_ is still false here, so a later Release would not give this place back.
        DropWorkUser();
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    capacity_ = capacity;
    registered_ = true;
    return true;
}

void CDirtyArea::Release() {
    if (registered_) {
        DropWorkUser();
        registered_ = false;
    }
    rects_.clear();
}

bool CDirtyArea::SetSize(const SDirtySize* size) {
    if (size == nullptr || size->width < 0 || size->height < 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    width_ = size->width;
    height_ = size->height;
    Reset();
    return AddRect(nullptr);
}

bool CDirtyArea::Reset() {
    rects_.clear();
    full_ = false;
    overflow_ = false;
    bounds_ = {0, 0, 0, 0};
    return true;
}

void CDirtyArea::MakeFull() {
    full_ = true;
    bounds_ = {0, 0, width_, height_};
}

bool CDirtyArea::AddRect(const SDirtyRect* rect) {
    if (rect == nullptr || full_) {
        MakeFull();
        return true;
    }
    SDirtyRect r = *rect;
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, width_);
    r.bottom = std::min(r.bottom, height_);
    // Nothing is left inside the area after clipping, which counts as success.
    if (r.left >= r.right || r.top >= r.bottom)
        return true;
    WorkList& w = Work();
    w.stack.clear();
    // The list was just emptied, so this fails only at a limit of 0, as before the first Create;
    // the stored rectangles stay as they were.
    if (!PushWork(r)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    Merge();
    w.stack.clear();
    return true;
}

// Puts r behind the entries with the same or a smaller top. The search may start at from only if
// no entry before it has a greater top than r; Merge can pass the old index of a split rectangle,
// because its remaining parts never start above it.
bool CDirtyArea::InsertInOrder(const SDirtyRect& r, std::size_t from) {
    if (!HasFreeNode())
        return false;
    std::size_t at = std::min(from, rects_.size());
    while (at < rects_.size() && rects_[at].top <= r.top)
        ++at;
    rects_.insert(rects_.begin() + static_cast<std::ptrdiff_t>(at), r);
    return true;
}

void CDirtyArea::Merge() {
    WorkList& w = Work();
    std::vector<Piece> pieces;
    pieces.reserve(3);
    while (!w.stack.empty()) {
        // Copied, because the entry is popped and its slot may be overwritten by the pushes below.
        const SDirtyRect piece = w.stack.back();
        bounds_.left = std::min(bounds_.left, piece.left);
        bounds_.top = std::min(bounds_.top, piece.top);
        bounds_.right = std::max(bounds_.right, piece.right);
        bounds_.bottom = std::max(bounds_.bottom, piece.bottom);
        bool split = false;
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            if (!Split(rects_[i], piece, pieces))
                continue;
            w.stack.pop_back();
            rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
            for (const Piece& p : pieces) {
                // A shortage of nodes part-way leaves no exact answer: the
                // whole area is redrawn, which never loses a change.
                const bool stored = p.isNew ? PushWork(p.r) : InsertInOrder(p.r, i);
                if (!stored) {
                    overflow_ = true;
                    rects_.clear();
                    MakeFull();
                    return;
                }
            }
            split = true;
            // The erase and the inserts have shifted the indices, so the scan ends here and the
            // next piece on the work list starts again from the first rectangle.
            break;
        }
        if (!split) {
            w.stack.pop_back();
            if (!InsertInOrder(piece, 0)) {
                overflow_ = true;
                rects_.clear();
                MakeFull();
                return;
            }
        }
    }
    FinalPass();
}

void CDirtyArea::FinalPass() {
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        SDirtyRect& r = rects_[i];
        std::size_t j = i + 1;
        // The order by top allows the scan to end at the first rectangle that starts below r.
        // Joining moves r.bottom down, so the scan can reach further and whole stacks collapse
        // into one.
        while (j < rects_.size() && rects_[j].top <= r.bottom) {
            const SDirtyRect& next = rects_[j];
            if (next.top == r.bottom && next.left == r.left && next.right == r.right) {
                r.bottom = next.bottom;
                rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
            } else {
                ++j;
            }
        }
    }
    if (rects_.size() == 1 && rects_[0].left <= 0 && rects_[0].top <= 0 &&
        rects_[0].right >= width_ && rects_[0].bottom >= height_) {
        full_ = true;
    } else if (!HasFreeNode()) {
        // Using up the last node already counts as full, so an area created with 8 nodes never
        // hands out more than 7 rectangles.
        full_ = true;
        overflow_ = true;
    }
    if (full_)
        bounds_ = {0, 0, width_, height_};
}

// The answer 0 also comes for an area without changes, so the caller has to ask IsFull to tell the
// two apart.
std::uint32_t GetDirtyRects(SDirtyRect* out, const CDirtyArea& area) {
    if (area.IsFull() || out == nullptr)
        return 0;
    const auto& rects = area.Rects();
    std::copy(rects.begin(), rects.end(), out);
    return static_cast<std::uint32_t>(rects.size());
}

}  // namespace talvenia::lib
