#include "game/extras/AppendixScreen.h"

#include "game/extras/AppendixPartWork.h"
#include "lib/report/Report.h"

namespace talvenia::game {

HRESULT SetCheckedState(std::uint32_t* state, std::uint32_t next, std::uint32_t count) {
    if (next >= count) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    *state = next;
    return S_OK;
}

CAppendixScreen::~CAppendixScreen() {
    items_.Reset();
    DestroyOwnItem(&root_);
}

HRESULT CAppendixScreen::InitScreen(CTaskInfo* node, CAppendixCommonRes* res, std::uint32_t mode,
                                    TaskFunc move, TaskFunc draw, TaskNotifyFunc notify,
                                    GsUIFFormProc proc) {
    if (!node || !res) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    node->SetMoveFunc(move, nullptr);
    node->SetDrawFunc(draw, nullptr);
    node->SetNotifyFunc(notify);
    node_ = node;
    res_ = res;
    control_ = &GsUIF::g_UIControl;
    HRESULT hr = CreateScreenRootItem(control_, &root_, proc, this);
    if (Succeeded(hr))
        hr = items_.Create(res, mode, control_, root_);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

bool CAppendixScreen::SharedButtonMessage(GsUIF::CItem* item, std::uint32_t message, void* payload,
                                          void* user, std::int32_t* out, std::int32_t* result) {
    if (!items_.OnItemMessage(item, message, payload, user, out))
        return false;
    *result = items_.TakeResult();
    return true;
}

void CAppendixScreen::DestroyOwnItem(GsUIF::CItem** item) {
    if (*item && control_)
        (void)control_->DestroyItem(*item);  // false only for an item the tree lost
    *item = nullptr;
}

void CAppendixScreen::RequestSound(std::int32_t index) const {
    (void)TitleSound().requestSystemSe(index);  // one a frame; a second request is dropped
}

HRESULT CAppendixScreen::StartLeaving(const STitleInput& input) {
    (void)root_->SetEnable(false);
    if ((input.held & 0x1000) == 0) {  // fast-forward skips the fade
        if (const HRESULT hr = AppendixRequestFade(node_); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

void CAppendixScreen::RequestNextMode() const {
    (void)AppendixRequestMode(node_, static_cast<std::int32_t>(nextMode_));  // always answered 0
}

}  // namespace talvenia::game
