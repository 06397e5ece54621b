/*
 * Moves a focus through a tree that is known only through callback answers. UpdateFocus lets
 * cancel end the pass, otherwise picks a target by mouse or key, moves the focus when it changes,
 * and then activates it on a decide press. Nothing is kept between calls except the caller's focus
 * value.
 */
#include "lib/apputil/FocusControl.h"

namespace talvenia::lib {

namespace {

int Ask(FocusContext* c, std::uint32_t op, std::uint32_t node) {
    return c->callback(op, node, c);
}

std::uint32_t AskNode(FocusContext* c, std::uint32_t op, std::uint32_t node) {
    return static_cast<std::uint32_t>(Ask(c, op, node));
}

void MoveFocus(FocusContext* c, std::uint32_t from, std::uint32_t to) {
    if (from != 0)
        Ask(c, focusop::LoseFocus, from);
    if (to != 0)
        Ask(c, focusop::GetFocus, to);
}

}  // namespace

// Searches depth first, and the first sibling with a hit wins. A node whose children all miss
// yields 0, even with the mouse inside it.
std::uint32_t FindItemUnderMouse(FocusContext* context, std::uint32_t node) {
    if (Ask(context, focusop::IsItem, node) && !Ask(context, focusop::ContainsMouse, node))
        return 0;
    std::uint32_t child = AskNode(context, focusop::FirstChild, node);
    if (child == 0)
        return node;
    for (; child != 0; child = AskNode(context, focusop::NextSibling, child)) {
        if (Ask(context, focusop::SkipInHitTest, child))
            continue;
        if (const std::uint32_t found = FindItemUnderMouse(context, child))
            return found;
    }
    return 0;
}

int UpdateFocus(FocusContext* context, std::uint32_t* focus) {
    if (!context || !context->callback || !focus)
        return 0;
    // Cancel outranks everything else and leaves *focus unchanged.
    if (Ask(context, focusop::CancelPressed, 0)) {
        Ask(context, focusop::Cancel, *focus);
        return 0;
    }
    const bool decide = Ask(context, focusop::DecidePressed, 0) != 0;
    std::uint32_t target;
    if (Ask(context, focusop::MouseActive, 0)) {
        target = FindItemUnderMouse(context, 0);
        if (target != *focus) {
            MoveFocus(context, *focus, target);
        } else if (!decide && Ask(context, focusop::MayDropFocus, target) &&
                   Ask(context, focusop::DropFocus, target)) {
            MoveFocus(context, *focus, 0);
            target = 0;
        }
    } else {
        // Without a focus, keys start at the first target. An answer of 0 keeps the current focus,
        // which decide can still activate.
        target = *focus != 0 ? AskNode(context, focusop::NextKeyTarget, *focus)
                             : AskNode(context, focusop::FirstKeyTarget, 0);
        if (target == 0)
            target = *focus;
        else if (target != *focus)
            MoveFocus(context, *focus, target);
    }
    if (target != 0 && decide)
        Ask(context, focusop::Activate, target);
    *focus = target;
    return 0;
}

}  // namespace talvenia::lib
