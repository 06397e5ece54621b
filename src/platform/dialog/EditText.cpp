/*
 * Edits a control's CP932 text by byte offsets so that double-byte characters stay whole. Caret
 * and anchor are read through Boundary, so the stored offsets may be stale or past the end.
 * Moving, replacing and erasing build on those reads, and Replace is the one place here that
 * changes the text, within the limit.
 */
#include "platform/dialog/EditText.h"

#include <algorithm>

#include "platform/dialog/Dialog.h"
#include "platform/text/Cp932.h"

namespace talvenia::dialog::edit {

std::size_t Boundary(const std::string& text, std::size_t at) {
    if (at >= text.size())
        return text.size();
    const char* begin = text.c_str();
    const char* p = begin;
    // Walks from the front, because a trail byte can look like a lead byte or a letter. In "aあb"
    // offset 2 lies inside あ, so the result is 1.
    for (;;) {
        const char* n = text::NextChar(p);
        if (n == p || static_cast<std::size_t>(n - begin) > at)
            return static_cast<std::size_t>(p - begin);
        p = n;
    }
}

std::size_t Caret(const Control& c) {
    return Boundary(c.text, c.caret);
}

std::size_t Anchor(const Control& c) {
    return Boundary(c.text, c.anchor);
}

std::size_t SelectionFirst(const Control& c) {
    return std::min(Caret(c), Anchor(c));
}

std::size_t SelectionLast(const Control& c) {
    return std::max(Caret(c), Anchor(c));
}

bool HasSelection(const Control& c) {
    return Caret(c) != Anchor(c);
}

std::string Selected(const Control& c) {
    return c.text.substr(SelectionFirst(c), SelectionLast(c) - SelectionFirst(c));
}

// Extending also stores the anchor as a real offset, so that an anchor past the end stops
// following the end.
void SetCaret(Control& c, std::size_t at, bool extend) {
    if (!extend)
        c.anchor = Boundary(c.text, at);
    else
        c.anchor = Anchor(c);
    c.caret = Boundary(c.text, at);
}

void SelectAll(Control& c) {
    c.anchor = 0;
    c.caret = c.text.size();
}

void MoveCaret(Control& c, Move move, bool extend) {
    const std::size_t caret = Caret(c);
    std::size_t to = caret;
    // With the bytes from 1 to 3 selected and no extend, Left goes to 1 and Right to 3, not a
    // character further.
    switch (move) {
        case Move::Left:
            if (!extend && HasSelection(c))
                to = SelectionFirst(c);
            else if (caret != 0)
                to = static_cast<std::size_t>(
                    text::PrevChar(c.text.c_str(), c.text.c_str() + caret) - c.text.c_str());
            break;
        case Move::Right:
            if (!extend && HasSelection(c))
                to = SelectionLast(c);
            else if (caret < c.text.size())
                to = static_cast<std::size_t>(text::NextChar(c.text.c_str() + caret) -
                                              c.text.c_str());
            break;
        case Move::Home:
            to = 0;
            break;
        case Move::End:
            to = c.text.size();
            break;
    }
    SetCaret(c, to, extend);
}

bool Replace(Control& c, const std::string& bytes) {
    const std::size_t first = SelectionFirst(c), last = SelectionLast(c);
    if (first == last && bytes.empty())
        return false;
    // The limit counts bytes: 10 with 4 selected and 6 new ones make 12.
    if (c.text.size() - (last - first) + bytes.size() > c.limit)
        return false;
    c.text.replace(first, last - first, bytes);
    c.caret = c.anchor = first + bytes.size();
    return true;
}

bool Erase(Control& c, bool back) {
    if (!HasSelection(c)) {
        const std::size_t caret = Caret(c);
        if (back ? caret == 0 : caret >= c.text.size())
            return false;
        // Selects the neighbouring character, so that Replace removes all its bytes.
        MoveCaret(c, back ? Move::Left : Move::Right, true);
    }
    return Replace(c, {});
}

std::string FittingPrefix(const Control& c, const std::string& cp932) {
    const std::size_t kept = c.text.size() - (SelectionLast(c) - SelectionFirst(c));
    std::string out;
    for (const char* p = cp932.c_str(); *p != '\0';) {
        const char* n = text::NextChar(p);
        const auto len = static_cast<std::size_t>(n - p);
        // Stops at the first character that does not fit, even if a shorter one follows: with 1
        // byte free, "あb" gives nothing.
        if (kept + out.size() + len > c.limit)
            break;
        if (*p != '\r' && *p != '\n')
            out.append(p, len);
        p = n;
    }
    return out;
}

}  // namespace talvenia::dialog::edit
