#pragma once
// The vocabulary of the widget tree: item descriptions, form classes, the
// message numbers with their payload records, the command bits of the input
// words and the notification codes that items send to their parents.
#include <cstdint>

namespace talvenia::engine {

class CDebugHierarchy;

namespace GsUIF {
class CItem;
class CControl;
}  // namespace GsUIF

// A message procedure: (item, message, payload, the item's user data).
using GsUIFFormProc = std::int32_t (*)(GsUIF::CItem* item, std::uint32_t message, void* payload,
                                       void* user);

struct GsUIFFormClass {
    char name[260];
    GsUIFFormProc proc;
};

// What an owner fills (all zero first) for CreateItem; the item keeps a copy.
struct GsUIFItemDesc {
    std::uint16_t id;  // unique among siblings, orders them
    std::uint32_t flags;
    std::int32_t x, y;  // relative to the parent, virtual-screen pixels
    std::int32_t width, height;
    std::uint32_t linkUp, linkDown, linkLeft, linkRight;
    void* ownerData;
    CDebugHierarchy* creator;
};

namespace GsUIF {

// Item flags.
inline constexpr std::uint32_t kFocusable = 0x1;
inline constexpr std::uint32_t kGroupStop = 0x2;
inline constexpr std::uint32_t kGroupHead = 0x4;
inline constexpr std::uint32_t kDisabled = 0x10;
inline constexpr std::uint32_t kUserFlag1 = 0x100;
inline constexpr std::uint32_t kUserFlag2 = 0x200;

// Messages.
inline constexpr std::uint32_t kMsgCreate = 1;
inline constexpr std::uint32_t kMsgDestroy = 2;
inline constexpr std::uint32_t kMsgInput = 3;
inline constexpr std::uint32_t kMsgPointer = 4;
inline constexpr std::uint32_t kMsgWheel = 5;
inline constexpr std::uint32_t kMsgFocusLost = 6;
inline constexpr std::uint32_t kMsgFocusGot = 7;
inline constexpr std::uint32_t kMsgHitTest = 8;
inline constexpr std::uint32_t kMsgNotify = 9;
inline constexpr std::uint32_t kMsgInitialFocus = 12;
inline constexpr std::uint32_t kMsgNavigate = 13;

// Command bits of the four input words.
inline constexpr std::uint32_t kCmdLeftButton = 0x1;
inline constexpr std::uint32_t kCmdRightButton = 0x2;
inline constexpr std::uint32_t kCmdMiddleButton = 0x4;
inline constexpr std::uint32_t kCmdButtons = 0x7;
inline constexpr std::uint32_t kCmdUp = 0x8;
inline constexpr std::uint32_t kCmdDown = 0x10;
inline constexpr std::uint32_t kCmdLeft = 0x20;
inline constexpr std::uint32_t kCmdRight = 0x40;
inline constexpr std::uint32_t kCmdDecide = 0x80;
inline constexpr std::uint32_t kCmdCancel = 0x100;
inline constexpr std::uint32_t kCmdMenu = 0x200;
inline constexpr std::uint32_t kCmdNextGroup = 0x20000;
inline constexpr std::uint32_t kCmdPrevGroup = 0x40000;

// Notification codes (message 9 to the parent of the item concerned).
inline constexpr std::int32_t kNotifyFocusByPointer = 2;
inline constexpr std::int32_t kNotifyFocusOther = 3;
inline constexpr std::int32_t kNotifyPressed = 4;
inline constexpr std::int32_t kNotifyPointerOff = 5;
inline constexpr std::int32_t kNotifyFocusLost = 6;
inline constexpr std::int32_t kNotifyGettingFocus = 7;
inline constexpr std::int32_t kNotifyLosingFocus = 8;
inline constexpr std::int32_t kNotifyClicked = 9;
inline constexpr std::int32_t kNotifyDecide = 10;
inline constexpr std::int32_t kNotifyCancel = 14;
inline constexpr std::int32_t kNotifyAreaHighlighted = 15;
inline constexpr std::int32_t kNotifyAreaPressed = 16;
inline constexpr std::int32_t kNotifyAreaLeft = 17;
inline constexpr std::int32_t kNotifyAreaReleased = 18;
inline constexpr std::int32_t kNotifyPosition = 19;
inline constexpr std::int32_t kNotifyChoiceHighlighted = 21;
inline constexpr std::int32_t kNotifyChoicePressed = 22;
inline constexpr std::int32_t kNotifyChoiceLeft = 23;
inline constexpr std::int32_t kNotifyChoiceReleased = 24;
inline constexpr std::int32_t kNotifyChoiceCommitted = 25;
inline constexpr std::int32_t kNotifyChoiceDecided = 26;

// The lines one wheel notch scrolls (sent with every Wheel message).
inline constexpr std::int32_t kLinesPerWheelNotch = 3;

// Payload records.
struct SInputPayload {  // 3 Input
    std::uint32_t held, pressed, repeat, released;
};
struct SPointerPayload {  // 4 Pointer, window pixels
    std::int32_t x, y;
    std::uint8_t inside;
};
struct SWheelPayload {   // 5 Wheel
    std::int32_t steps;  // positive: turned away from the player
    std::int32_t linesPerNotch;
};
// 6 FocusLost carries the new focus item itself (or null).
struct SFocusGotPayload {  // 7 FocusGot
    CItem* old;
    std::uint8_t byPointer;
};
struct SHitTestPayload {  // 8 HitTest, window pixels
    std::int32_t x, y;
};
struct SInitialFocusPayload {  // 12 InitialFocus
    std::uint8_t backwards;
    CItem* target;
};
struct SNavigatePayload {  // 13 Navigate
    std::uint32_t kind;
    CItem* candidate;
    CItem* source;
};

// 9 Notify: every record starts with SNotify; senders pass the SNotify
// part, receivers look at the code and cast to the full record.
struct SNotify {
    std::int32_t code;
    CItem* item;
};
struct SFocusNotify : SNotify {  // 7, 8
    CItem* other;                // 7: the old focus; 8: the new one
    std::uint8_t byPointer;      // 7 only
};
struct SPartNotify : SNotify {  // radio choices 21-26, scroll-bar areas 15-18
    std::int32_t part;
    std::int32_t byPointer;
};
struct SValueNotify : SNotify {  // 19
    std::int32_t value;
};

}  // namespace GsUIF
}  // namespace talvenia::engine
