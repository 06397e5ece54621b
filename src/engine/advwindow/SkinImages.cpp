/*
 * Loads the pictures of a container into system-memory textures and pairs them with video-memory
 * textures that a window draws from. A list is filled by LoadFile and judged by Finish, which sets
 * graphics_ on full success, so that pointer doubles as the loaded mark. The video side runs in
 * order: Create makes the textures, AttachImageList pairs them by index, and Update then brings
 * the pictures over. Its per-texture calls share EachTexture, and Destroy undoes Create.
 */
#include "engine/advwindow/SkinImages.h"

#include <new>

#include "engine/graphics/Graphics.h"
#include "lib/report/Report.h"

namespace talvenia::engine::AdvWindow {

template <typename File>
HRESULT CSkinImageList::LoadFile(CGraphics* graphics, File* file, const char* member,
                                 CancelFn cancel, void* cancelUser) {
    if (graphics == nullptr || file == nullptr || member == nullptr ||
        file->GetHandle() == os::kInvalidFile)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // The old pictures go before the new load starts, so a failed load does not bring them back.
    // The argument test stands above this, so a bad call leaves the list as it was.
    Clear();
    return Finish(graphics, textures_.Load4agContents(file, member, cancel, cancelUser));
}

HRESULT CSkinImageList::Load(CGraphics* graphics, CPartialFile* file, const char* member,
                             CancelFn cancel, void* cancelUser) {
    return LoadFile(graphics, file, member, cancel, cancelUser);
}

HRESULT CSkinImageList::Load(CGraphics* graphics, CRWFile* file, const char* member,
                             CancelFn cancel, void* cancelUser) {
    return LoadFile(graphics, file, member, cancel, cancelUser);
}

HRESULT CSkinImageList::Finish(CGraphics* graphics, HRESULT hr) {
    // A load that succeeds with zero textures is turned into a failure here, so the code below
    // treats it like any other and clears the list.
    if (Succeeded(hr) && textures_.GetCount() == 0)
        hr = ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    if (hr == HR_CANCELLED)
        Report(SRCLOC, ReportLevel::Cancel, "cancel");
    else if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    if (Failed(hr)) {
        Clear();
        return hr;
    }
    // Set last, after all failures have returned, because GetTexture reads a null graphics_ as not
    // loaded.
    graphics_ = graphics;
    return S_OK;
}

void CSkinImageList::Clear() {
    textures_.Release();
    graphics_ = nullptr;
}

HRESULT CSkinImageList::GetTexture(std::uint32_t index, CSTexture** out) {
    // The index is tested before graphics_, so an index past the count gives E_INVALIDARG even
    // when nothing has loaded.
    if (out == nullptr || index >= textures_.GetCount())
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (graphics_ == nullptr)
        return ReportErrorHr(SRCLOC, HR_REFUSED);
    *out = textures_.GetTexture(index);
    return S_OK;
}

HRESULT CSkinVTextureList::Create(CGraphics* graphics, std::uint32_t count,
                                  const std::uint32_t* sizes) {
    if (count == 0 || sizes == nullptr || graphics == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    Destroy();
    // The trailing parentheses set each slot to null, which is how Destroy tells the slots that
    // were not reached.
    textures_.reset(new (std::nothrow) CVTexture*[count]());
    if (!textures_)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    // Both members must be set before the loop, since Destroy does nothing while graphics_ is null
    // and walks count_ slots. With count 3 and a failure at i = 1, it deletes slot 0 and passes
    // over the null slot 2.
    count_ = count;
    graphics_ = graphics;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (const HRESULT hr = graphics->CreateTexture(&textures_[i], sizes[i], 1, 0, false, "");
            Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            Destroy();
            return hr;
        }
    }
    return S_OK;
}

void CSkinVTextureList::Destroy() {
    if (graphics_ == nullptr)
        return;
    for (std::uint32_t i = 0; i < count_; ++i)
        if (textures_[i] != nullptr)
            (void)graphics_->DeleteTexture(textures_[i]);  // false only for an unknown texture
    textures_.reset();
    count_ = 0;
    graphics_ = nullptr;
}

HRESULT CSkinVTextureList::AttachImageList(CSkinImageList* list) {
    // The list may be shorter than count_; the textures past its end then stay unpaired.
    if (list == nullptr || list->GetCount() > count_)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    DetachAll();
    for (std::uint32_t i = 0; i < list->GetCount(); ++i) {
        CSTexture* system = nullptr;
        HRESULT hr = list->GetTexture(i, &system);
        if (Succeeded(hr))
            hr = textures_[i] != nullptr ? textures_[i]->AttachSystemTexture(system) : E_FAIL;
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            // A failure part way undoes the pairs already made, so the result is all of the list
            // or none of it.
            DetachAll();
            return hr;
        }
    }
    return S_OK;
}

namespace {

// Runs call on every present texture, stopping at the first failure.
template <typename Call>
HRESULT EachTexture(CVTexture* const* textures, std::uint32_t count, Call call) {
    for (std::uint32_t i = 0; i < count; ++i) {
        if (textures[i] == nullptr)
            continue;
        if (const HRESULT hr = call(*textures[i]); Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
    }
    return S_OK;
}

}  // namespace

HRESULT CSkinVTextureList::Update(bool markAllDirty) {
    return EachTexture(textures_.get(), count_,
                       [&](CVTexture& t) { return t.UpdateFromSystemTexture(markAllDirty); });
}

void CSkinVTextureList::DetachAll() {
    // The call gives S_OK for each.
    (void)EachTexture(textures_.get(), count_, [](CVTexture& t) {
        t.DetachSystemTexture();
        return S_OK;
    });
}

HRESULT CSkinVTextureList::ReleaseTemporary() {
    return EachTexture(textures_.get(), count_,
                       [](CVTexture& t) { return t.RequestTemporaryRelease(); });
}

HRESULT CSkinVTextureList::Restore() {
    return EachTexture(textures_.get(), count_, [](CVTexture& t) { return t.Restore(); });
}

HRESULT CSkinVTextureList::GetTexture(std::uint32_t index, CVTexture** out) {
    if (out == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Told apart from a bad index: HR_NOT_READY means Create has not succeeded, HR_NO_MORE_ITEMS
    // means the index is at or past count_.
    if (!textures_)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    if (index >= count_)
        return ReportErrorHr(SRCLOC, HR_NO_MORE_ITEMS);
    if (textures_[index] == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    *out = textures_[index];
    return S_OK;
}

}  // namespace talvenia::engine::AdvWindow
