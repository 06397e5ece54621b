#pragma once
// The "Radio" form: one item holding a row or column of choices. It tracks
// which choice the pointer or the keys highlight, lets the player press and
// commit one, and tells the parent; the owner draws the choices.
#include <cstdint>
#include <vector>

#include "engine/ui/UIFTypes.h"

namespace talvenia::engine::GsUIF {

// Create parameter flags.
inline constexpr std::uint32_t kRadioUpDown = 0x1;
inline constexpr std::uint32_t kRadioLeftRight = 0x2;
inline constexpr std::uint32_t kRadioWheel = 0x4;
inline constexpr std::uint32_t kRadioHitChoicesOnly = 0x10;
// Choice flag.
inline constexpr std::uint32_t kChoiceDisabled = 0x1;

// A choice as the owner gives it, relative to the item.
struct SRadioChoiceSource {
    std::uint32_t flags;
    std::int16_t x, y, width, height;
};
struct SRadioCreateParam {
    std::uint32_t flags;
    std::uint32_t count;  // at least 2
    const SRadioChoiceSource* choices;
};

class CRadioButtonForm {
public:
    enum State : std::int32_t {
        kIdle = 0,
        kFocused = 1,      // nothing highlighted
        kHighlighted = 2,  // a current choice
        kPressed = 3,      // pressed on the current choice
        kPressedOff = 4,   // pressed, the pointer off that choice
    };
    static constexpr std::int32_t kNone = -1;

    struct SChoice {
        std::uint32_t flags;
        std::int32_t left, top, right, bottom;  // virtual screen
    };

    // The rectangles become absolute from the item's position now.
    CRadioButtonForm(CItem* item, const SRadioCreateParam& param);
    virtual ~CRadioButtonForm() = default;

    std::int32_t GetState() const { return state_; }
    std::int32_t GetCurrent() const { return current_; }
    std::int32_t GetSelected() const { return selected_; }
    std::int32_t GetPointerChoice() const { return pointer_; }
    std::uint32_t GetFlags() const { return flags_; }
    const std::vector<SChoice>& Choices() const { return choices_; }

    // The owner's selection, told to nobody (none for an index outside the
    // choices).
    void SetSelected(std::int32_t index) { selected_ = Valid(index) ? index : kNone; }
    // Highlights a choice (none for an index outside the choices).
    void SetCurrent(std::int32_t index, bool repeat, bool keyboard);
    bool MoveHighlight(bool forward);
    bool MoveByKeys(std::uint32_t repeat);

    bool Input(const SInputPayload& input);
    bool Wheel(std::int32_t steps);
    void Pointer(std::int32_t x, std::int32_t y);
    // Over a choice, disabled ones included.
    bool HitTest(std::int32_t x, std::int32_t y) const;

    // The form procedure's side (UIFFormProc.h).
    static CRadioButtonForm* Make(CItem* item, void* param);
    bool OnInput(const SInputPayload& input, std::int32_t* result);
    bool OnWheel(const SWheelPayload& wheel, std::int32_t* result);
    bool OnHitTest(const SHitTestPayload& hit, std::int32_t* result);
    void OnPointer(const SPointerPayload& pointer) { Pointer(pointer.x, pointer.y); }
    void OnFocusLost();
    void OnFocusGot(bool byPointer);

private:
    bool Valid(std::int32_t index) const {
        return index >= 0 && static_cast<std::size_t>(index) < choices_.size();
    }
    bool ChoiceHit(const SChoice& c, std::int32_t x, std::int32_t y) const;
    bool Notify(std::int32_t code, std::int32_t index, bool byPointer);
    bool FinishPress(bool commit);

    CItem* item_;
    std::uint32_t flags_;
    std::int32_t pointer_ = kNone;
    std::int32_t current_ = kNone;
    std::int32_t selected_ = kNone;
    std::int32_t state_ = kIdle;
    std::vector<SChoice> choices_;
};

// The create parameter: an SRadioCreateParam.
std::int32_t RadioButtonFormProc(CItem* item, std::uint32_t message, void* payload, void* user);

}  // namespace talvenia::engine::GsUIF
