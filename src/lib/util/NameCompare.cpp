#include "lib/util/NameCompare.h"

#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

// Walks one name, folding the letters of single-byte characters only, so a
// trail byte that happens to be a letter keeps its value.
class FoldedBytes {
public:
    explicit FoldedBytes(std::string_view s) : s_(s) {}
    bool AtEnd() const { return pos_ >= s_.size(); }
    unsigned Next() {
        const auto c = static_cast<unsigned char>(s_[pos_++]);
        if (trail_) {
            trail_ = false;
            return c;
        }
        if (text::IsLeadByte(c) && pos_ < s_.size()) {
            trail_ = true;
            return c;
        }
        return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
    }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
    bool trail_ = false;
};

}  // namespace

int CompareNamesNoCase(std::string_view a, std::string_view b) {
    FoldedBytes fa(a);
    FoldedBytes fb(b);
    while (!fa.AtEnd() && !fb.AtEnd()) {
        const unsigned ca = fa.Next();
        const unsigned cb = fb.Next();
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (fa.AtEnd() && fb.AtEnd())
        return 0;
    return fa.AtEnd() ? -1 : 1;
}

}  // namespace talvenia::lib
