#pragma once
// The message routing the form procedures share. A form kept as its item's
// user data provides:
//   static Form* Make(CItem* item, void* param);  null refuses (reported)
//   void OnFocusLost();  void OnFocusGot(bool byPointer);
//   void OnPointer(const SPointerPayload&);
//   bool OnInput(const SInputPayload&, std::int32_t* result);
//   bool OnWheel(const SWheelPayload&, std::int32_t* result);
//   bool OnHitTest(const SHitTestPayload&, std::int32_t* result);
// where false hands the message to the item default (navigation, the
// rectangle test).
#include <cstdint>

#include "engine/ui/UIFItem.h"
#include "engine/ui/UIFTypes.h"

namespace talvenia::engine::GsUIF {

template <class Form>
std::int32_t FormProc(CItem* item, std::uint32_t message, void* payload, void* user) {
    auto* form = static_cast<Form*>(user);
    if (message == kMsgCreate)
        return AdoptForm(item, item != nullptr ? Form::Make(item, payload) : nullptr);
    if (message == kMsgDestroy)
        return DropForm(item, form);
    if (form == nullptr)
        return ItemFormProc(item, message, payload, user);
    if (message == kMsgFocusLost) {  // its payload, the new focus, may be null
        form->OnFocusLost();
        return 0;
    }
    if (payload == nullptr)
        return ItemFormProc(item, message, payload, user);
    std::int32_t result = 0;
    switch (message) {
        case kMsgFocusGot:
            form->OnFocusGot(static_cast<const SFocusGotPayload*>(payload)->byPointer != 0);
            return 0;
        case kMsgPointer:
            form->OnPointer(*static_cast<const SPointerPayload*>(payload));
            return 0;
        case kMsgInput:
            if (form->OnInput(*static_cast<const SInputPayload*>(payload), &result))
                return result;
            break;
        case kMsgWheel:
            if (form->OnWheel(*static_cast<const SWheelPayload*>(payload), &result))
                return result;
            break;
        case kMsgHitTest:
            if (form->OnHitTest(*static_cast<const SHitTestPayload*>(payload), &result))
                return result;
            break;
        default:
            break;
    }
    return ItemFormProc(item, message, payload, user);
}

}  // namespace talvenia::engine::GsUIF
