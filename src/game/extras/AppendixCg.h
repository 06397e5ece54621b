/*
 * Declares the gallery as a task object run by a numbered state machine, with the functions at the
 * end that make the task and move and draw it. The tab and thumbnail records pair a UI item with
 * the state to draw for it. The viewer works on this object as well: it takes its entry from the
 * current page record, draws its buttons from texture 1 and has the page rebuilt when it closes.
 */
#pragma once
// The picture gallery: the story's pictures in 15 categories (tabs on the
// left), pages of up to 16 thumbnails. A thumbnail shows once the player
// has seen its pictures in the story; a mark flags one with pictures not
// yet looked at here. Activating a shown thumbnail opens the viewer over
// the gallery.
#include <array>
#include <cstdint>

#include "engine/draw2d/Sprite.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFItem.h"
#include "game/extras/AppendixCgRes.h"
#include "game/extras/AppendixScreen.h"

namespace talvenia::game {

class CTWork_AppendixCg : public CAppendixScreen {
public:
    // One more than kRequestMode, the highest state, so a state added above 12 needs this raised
    // with it.
    static constexpr std::uint32_t kStateCount = 13;
    // Fifteen tabs numbered from 7 end at 21, directly below the first thumbnail id 22. One more
    // category means moving kFirstThumbId too.
    static constexpr std::uint16_t kFirstTabId = 7;
    static constexpr std::uint16_t kFirstThumbId = 22;
    enum State : std::uint32_t {
        kIdle = 0,
        kEnableNode = 3,
        kAwaitFade = 4,
        kInput = 5,
        kBuildCategory = 6,
        kBuildPage = 7,
        kBeforeViewer = 8,
        kOpenViewer = 9,
        kViewerOpen = 10,
        kLeave = 11,
        kRequestMode = 12,
    };
    struct STab {
        GsUIF::CItem* item = nullptr;
        std::int32_t state = 0;
        std::uint32_t category = 0;
        const SCgCategory* record = nullptr;
        const SAppendixCell* cells = nullptr;
    };
    struct SThumb {
        GsUIF::CItem* item = nullptr;
        std::int32_t state = 0;
        bool unlocked = false;
        bool isNew = false;
        gpu::Rect source{};
    };

    CTWork_AppendixCg() : CAppendixScreen(kStateCount, kLeave) {}
    ~CTWork_AppendixCg() override;
    const char* GetClassName() const override { return "CTWork_AppendixCg"; }

    HRESULT SetUp(CTaskInfo* node, CAppendixCommonRes* res);
    HRESULT RunState(const STitleInput& input, std::uint32_t ms);
    HRESULT LoadTextures();
    HRESULT CreateCategoryTabs();
    HRESULT BuildCategory();
    HRESULT BuildPage();
    // The viewer calls this in kClose, after it has marked pictures as viewed and before its
    // fade-out starts.
    HRESULT RebuildPage() { return BuildPage(); }
    void DestroyThumbnails();
    void PlaceFocus(std::uint16_t id);
    void OnActivate(GsUIF::CItem* item);
    HRESULT DrawAll();

    // 0 or 1; anything else reported and null.
    CVTexture* GetTexture(std::uint32_t index) const;
    // Null until a page record has been set; the viewer's SetUp then fails with E_INVALIDARG, so a
    // page must be built before a viewer is made.
    const SCgPage* GetCurrentPageRecord() const { return pageRecord_; }
    std::uint32_t GetCategory() const { return category_; }
    std::uint32_t GetPage() const { return page_; }
    std::uint32_t GetPageCount() const { return pageCount_; }
    // Neither this nor GetThumb checks its index: k must stay below 15 and i below 16.
    const STab& GetTab(std::uint32_t k) const { return tabs_[k]; }
    const SThumb& GetThumb(std::uint32_t i) const { return thumbs_[i]; }
    CTaskInfo* GetViewerTask() const { return viewerSlot_; }
    std::uint32_t GetSelected() const { return selected_; }

private:
    GsUIF::CItem* FirstItem() const override { return tabs_[0].item; }
    void OnOwnNotify(std::int32_t code, GsUIF::CItem* item) override;
    void OnPageResult(std::uint32_t page) override;

    HRESULT Reenter();
    HRESULT Input(const STitleInput& input);
    HRESULT DrawBackground();
    HRESULT DrawTabs();
    HRESULT DrawThumbnails();

    CTaskInfo* viewerSlot_ = nullptr;
    std::array<CSTexture, 2> system_;
    std::array<CVideoTextureHandle, 2> video_;
    CGsSprite sprite_;
    std::array<STab, kCgCategoryCount> tabs_{};
    std::array<SThumb, kCgMaxEntriesPerPage> thumbs_{};
    std::uint32_t tabCount_ = 0;
    std::uint32_t category_ = 0;
    const SCgCategory* categoryRecord_ = nullptr;
    std::uint32_t pageCount_ = 0;
    std::uint32_t page_ = 0;
    const SCgPage* pageRecord_ = nullptr;
    std::uint32_t selected_ = 0;
};

HRESULT TMakeAppendixCg(CTaskInfo** slot, CTaskInfo* hubNode, CAppendixCommonRes* res);
TaskResult AppendixCgMove(CTaskInfo* node);
TaskResult AppendixCgDraw(CTaskInfo* node);

}  // namespace talvenia::game
