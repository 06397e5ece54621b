#pragma once
// A focus controller that moves a selection through a tree of items by
// mouse hit testing or keyboard navigation. The tree, the input and what
// focusing means all come from the callback; nodes are values it chooses,
// 0 being the root and "no node". The caller keeps the focused node.
#include <cstdint>

namespace talvenia::lib {

namespace focusop {
constexpr std::uint32_t Activate = 1;
constexpr std::uint32_t Cancel = 2;
constexpr std::uint32_t LoseFocus = 3;
constexpr std::uint32_t GetFocus = 4;
constexpr std::uint32_t FirstKeyTarget = 5;
constexpr std::uint32_t NextKeyTarget = 6;
constexpr std::uint32_t MouseActive = 7;
constexpr std::uint32_t DecidePressed = 8;
constexpr std::uint32_t CancelPressed = 9;
constexpr std::uint32_t SkipInHitTest = 10;
constexpr std::uint32_t IsItem = 11;
constexpr std::uint32_t ContainsMouse = 12;
constexpr std::uint32_t FirstChild = 13;
constexpr std::uint32_t NextSibling = 14;
constexpr std::uint32_t MayDropFocus = 15;
constexpr std::uint32_t DropFocus = 16;
}  // namespace focusop

struct FocusContext;
using FocusCallback = int (*)(std::uint32_t op, std::uint32_t node, FocusContext* context);

struct FocusContext {
    void* user;
    FocusCallback callback;
};

// The deepest item under the mouse in the subtree of node, or 0.
std::uint32_t FindItemUnderMouse(FocusContext* context, std::uint32_t node);
// One frame of focus handling; always 0.
int UpdateFocus(FocusContext* context, std::uint32_t* focus);

}  // namespace talvenia::lib
