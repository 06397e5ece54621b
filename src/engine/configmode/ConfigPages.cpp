/*
 * Builds, fills and draws two kinds of settings page and takes their input. Fixed tables or
 * computed positions become layout rows, and CreatePageItem turns each row into a widget plus a
 * record that the widget's owner data points back at. Values go from the owner's edit copy into
 * the widgets when a page loads and return through the click and scroll handlers; some are also
 * written to g_SystemInf at once. An item's id gives its index in the page's array, from which
 * handlers compute the sound channel or speaker. Create has to run before the handlers, because
 * they use the owner set there.
 */
#include <algorithm>
#include <new>

#include "engine/configmode/ConfigMode.h"
#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/save/GlobalSave.h"
#include "engine/sound/SndManager.h"
#include "engine/tables/SpeakerTable.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFItem.h"
#include "engine/ui/UIFRadio.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"
#include "platform/window/Window.h"

namespace talvenia::engine {

using namespace configmode;
namespace art = configart;

namespace {

// Points at the installer's own flag, not at a copy, so the flag must outlive the queries and a
// later change to it shows at the next one.
const bool* g_fullScreenOnly = nullptr;

// The cast is unchecked: user data is taken to be the scroll bar's form, so the record's kind must
// be known before the result is used. A null record or a missing item gives null.
GsUIF::CScrollBarForm* BarOf(const ConfigItemRecord* r) {
    return r != nullptr && r->item != nullptr
               ? static_cast<GsUIF::CScrollBarForm*>(r->item->GetUserData())
               : nullptr;
}

GsUIF::CRadioButtonForm* RadioOf(const ConfigItemRecord* r) {
    return r != nullptr && r->item != nullptr
               ? static_cast<GsUIF::CRadioButtonForm*>(r->item->GetUserData())
               : nullptr;
}

// Gate for the shared item operations: once it returns true, the record has an item and BarOf or
// RadioOf may be applied according to the kind.
bool IsKind(const ConfigItemRecord* r, std::uint32_t kind) {
    if (r != nullptr && r->item != nullptr && r->kind == kind)
        return true;
    Report(SRCLOC, ReportLevel::Error, "error");
    return false;
}

// Draws one atlas cell with its own dx, dy shift added to the position. The source rectangle takes
// edges, not sizes: sx 100 with w 30 runs from 100 to 130.
HRESULT DrawCell(CTexture* atlas, const SConfigCell& c, std::int32_t x, std::int32_t y,
                 std::uint16_t opacity) {
    const gpu::Rect source{c.sx, c.sy, c.sx + c.w, c.sy + c.h};
    return draw2d::DrawSprite(&g_Graphics, nullptr, x + c.dx, y + c.dy, atlas, &source, 0.0f, 0.0f,
                              1.0f, 1.0f, 0.0f, 0xFFFFFF, opacity, 0);
}

// Clearing each record after its item is destroyed lets Release run twice, as it does when the
// destructor follows an explicit call; the second pass finds null items.
void DestroyRecords(ConfigItemRecord* records, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        dialogparts::DestroyItem(&records[i].item);
        records[i] = ConfigItemRecord{};
    }
}

// Basic page layout. Bars hand the widget set left part, right part, track.
constexpr SConfigRect kBarOpacity[3] = {{0, 0, 57, 31}, {57, 0, 233, 31}, {290, 0, 64, 30}};
// Entries run left part, track, right part, relative to the item, and each begins where the one
// before ends: 57 + 233 = 290. CreatePageItem reorders them for the widget.
constexpr SConfigRect kBarSpeed[3] = {{0, 0, 57, 29}, {57, 0, 233, 31}, {290, 0, 52, 29}};
constexpr SConfigRect kBarWait[3] = {{0, 0, 57, 26}, {57, 0, 233, 31}, {290, 0, 51, 29}};
constexpr SConfigRect kBarVolume[3] = {{0, 0, 33, 27}, {33, 0, 233, 31}, {266, 0, 28, 27}};

// One item of the basic page. The bar pointer is null except for scroll bars, and range holds
// minimum, maximum, step and page in the argument order of SetScrollRange.
struct SBasicRow {
    std::uint32_t kind;
    std::int32_t x, y, w, h;
    const SConfigRect* bar;
    std::int32_t range[4];
};
// A row's index is its identity: the id is 10 + index, and the help texts, LoadValues and the
// handlers rely on the same order. From index 5 on, check buttons and volume bars alternate, one
// pair per sound channel. Moving a row means changing all of these together. The kind numbers are
// those of SConfigLayoutRow, not of ConfigItemRecord::Kind.
constexpr SBasicRow kBasicRows[CConfigModePgae_Basic::kItems] = {
    {3, 421, 68, 323, 31, nullptr, {}},
    {2, 378, 145, 354, 31, kBarOpacity, {0, 256, 1, 10}},
    {2, 378, 183, 348, 31, kBarSpeed, {0, 100, 10, 3}},
    {2, 378, 221, 348, 31, kBarWait, {0, 5000, 500, 3}},
    {2, 378, 259, 348, 31, kBarWait, {0, 200, 20, 3}},
    {1, 308, 335, 79, 31, nullptr, {}},
    {2, 402, 335, 301, 31, kBarVolume, {0, 255, 1, 10}},
    {1, 308, 373, 79, 31, nullptr, {}},
    {2, 402, 373, 301, 31, kBarVolume, {0, 255, 1, 10}},
    {1, 308, 411, 79, 31, nullptr, {}},
    {2, 402, 411, 301, 31, kBarVolume, {0, 255, 1, 10}},
    {1, 308, 449, 79, 31, nullptr, {}},
    {2, 402, 449, 301, 31, kBarVolume, {0, 255, 1, 10}},
};

// Texts stand in the order of kBasicRows. The index is not tested, so it must be below kItems. The
// table is static, so the array is built once, on the first call.
const char* BasicHelp(std::uint32_t i) {
    static const char* const kHelp[CConfigModePgae_Basic::kItems] = {
        text::Cp932("画面モードを設定します。"),
        text::Cp932("ウィンドウの不透明度を設定します。"),
        text::Cp932("文字送り速度を設定します。"),
        text::Cp932("改頁待ちの基本待ち時間を設定します。"),
        text::Cp932("改頁待ちの文字単位の追加待ち時間を設定します。"),
        text::Cp932("ＢＧＭを再生するかどうかを設定します。"),
        text::Cp932("ＢＧＭの音量を設定します。"),
        text::Cp932("効果音を再生するかどうかを設定します。"),
        text::Cp932("効果音の音量を設定します。"),
        text::Cp932("音声を再生するかどうかを設定します。"),
        text::Cp932("音声の音量を設定します。"),
        text::Cp932("操作の効果音を再生するかどうかを設定します。"),
        text::Cp932("操作の効果音の音量を設定します。")};
    return kHelp[i];
}

// Fills a layout row from the few values that differ between items; whatever is not set stays
// zero. Kind 1 here always means a check button, since the pages have no plain ones.
SConfigLayoutRow MakeRow(std::uint32_t kind, std::uint16_t id, std::int32_t x, std::int32_t y,
                         std::int32_t w, std::int32_t h, const char* help, const SConfigRect* bar) {
    SConfigLayoutRow row{};
    row.kind = kind;
    row.id = id;
    row.x = x;
    row.y = y;
    row.w = w;
    row.h = h;
    row.help = help;
    row.check = kind == 1 ? 1 : 0;
    if (bar != nullptr)
        std::copy(bar, bar + 3, row.parts);
    // The two choices are fixed here rather than passed in. They span the width of the one radio
    // row in kBasicRows: 179 + 144 = 323.
    if (kind == 3) {
        row.choices = 2;
        row.choiceRects[0] = {0, 0, 109, 32};
        row.choiceRects[1] = {179, 0, 144, 32};
    }
    return row;
}

// A page made by make() into out.
template <class F>
HRESULT MakePage(CConfigModePgae** out, F make) {
    // Tested before make() runs, so a null out allocates nothing.
    if (out == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    *out = make();
    // The creators use the non-throwing new, so lack of memory arrives here as null, and the
    // caller's pointer is then null rather than stale. On success the caller owns the page.
    if (*out == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Order as read by CreatePageItem: up, down, left, right. Up and down step through the items; left
// and right lead nowhere.
constexpr std::uint32_t kItemLinks[4] = {kLinkPrevious, kLinkNext, kLinkNone, kLinkNone};

}  // namespace

void SetConfigFullScreenOnly(const bool* flag) {
    g_fullScreenOnly = flag;
}

// With no flag installed the answer is false, which leaves the screen-mode radio enabled.
bool IsConfigFullScreenOnly() {
    return g_fullScreenOnly != nullptr && *g_fullScreenOnly;
}

// Shared item operations.

HRESULT SetRadioSelection(ConfigItemRecord* r, std::int32_t index) {
    if (!IsKind(r, ConfigItemRecord::kRadio))
        return E_INVALIDARG;
    // The negative test comes first so that the cast to unsigned only sees real indices. With two
    // choices 0 and 1 pass; a record with no choices refuses every index.
    if (index < 0 || static_cast<std::uint32_t>(index) >= r->choiceCount) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    RadioOf(r)->SetSelected(index);
    return S_OK;
}

// Changes the widget first and the record second. SetScrollValue and GetScrollValue hand r->range
// to the widget with each call, so the two must agree.
HRESULT SetScrollRange(ConfigItemRecord* r, std::int32_t minimum, std::int32_t maximum,
                       std::int32_t step, std::int32_t page) {
    if (!IsKind(r, ConfigItemRecord::kScroll))
        return E_INVALIDARG;
    const GsUIF::SScrollRange range{minimum, maximum, step, page};
    if (!GsUIF::CScrollBarForm::SetPageInfo(BarOf(r), &range)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    // Stored only after the widget has accepted the range; on failure the record keeps its former
    // one.
    r->range = range;
    return S_OK;
}

HRESULT SetScrollValue(ConfigItemRecord* r, std::int32_t value) {
    if (!IsKind(r, ConfigItemRecord::kScroll))
        return E_INVALIDARG;
    (void)GsUIF::CScrollBarForm::SetValue(BarOf(r), &r->range, value);  // a positive step
    return S_OK;
}

// Returns 0 for a record of the wrong kind too, so the result alone does not tell an error from a
// bar standing at 0.
std::int32_t GetScrollValue(const ConfigItemRecord* r) {
    if (!IsKind(r, ConfigItemRecord::kScroll))
        return 0;
    return GsUIF::CScrollBarForm::GetValue(BarOf(r), &r->range);
}

// Resets the record, copies the row's geometry and cells into it, then creates the matching
// widget. The record must not hold a live item on entry, since its pointer is overwritten. It must
// also stay at its address while the item lives, because the owner data points at it; the pages
// keep their records in member arrays for that. The help text is kept as a pointer, not copied.
HRESULT CreatePageItem(GsUIF::CItem* parent, const SConfigLayoutRow& row, ConfigItemRecord* r,
                       std::uint32_t flags, const std::uint32_t links[4]) {
    // More than three choices would overrun the record's choice arrays and the local sources
    // array, all of which hold three.
    if (r == nullptr || row.kind < 1 || row.kind > 3 || (row.kind == 3 && row.choices > 3)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    *r = ConfigItemRecord{};
    GsUIFItemDesc d{};
    d.id = row.id;
    d.flags = flags;
    d.x = row.x;
    d.y = row.y;
    d.width = row.w;
    d.height = row.h;
    d.linkUp = links[0];
    d.linkDown = links[1];
    d.linkLeft = links[2];
    d.linkRight = links[3];
    d.ownerData = r;
    r->help = row.help;
    if (row.kind == 1) {
        r->kind = row.check != 0 ? ConfigItemRecord::kCheck : ConfigItemRecord::kButton;
        r->checkFlag = row.check;
        // One cell per state: normal, focused or hovered, pressed, disabled. DrawItem uses the
        // state as the index into both arrays.
        for (std::uint32_t s = 0; s < 4; ++s) {
            r->cells[s] = art::CheckCell(s);
            r->marks[s] = art::CheckMarkCell(s);
        }
        r->item = GsUIF::g_UIControl.CreateItem(parent, "Button", &d, nullptr);
    } else if (row.kind == 2) {
        r->kind = ConfigItemRecord::kScroll;
        std::copy(std::begin(row.parts), std::end(row.parts), r->parts);
        for (std::uint32_t s = 0; s < 4; ++s) {
            r->partCells[0][s] = art::ArrowCell(false, s, row.parts[0].w, row.parts[0].h);
            r->partCells[1][s] = art::ArrowCell(true, s, row.parts[2].w, row.parts[2].h);
        }
        GsUIF::SScrollBarCreateParam param{GsUIF::kScrollFixedThumb, 0, art::kKnobW};
        r->item = GsUIF::g_UIControl.CreateItem(parent, "ScrollBar", &d, &param);
        // Null when the creation failed; the setup is then skipped and the common test at the end
        // reports it.
        if (GsUIF::CScrollBarForm* bar = BarOf(r)) {
            // The widget set's part order: left, right, track.
            const SConfigRect order[3] = {row.parts[0], row.parts[2], row.parts[1]};
            for (std::int32_t p = 0; p < 3; ++p) {
                // Sizes become edges here: a track of {57, 0, 233, 31} is handed over as 57, 0,
                // 290, 31. The record keeps x, y, w, h in the row's order, which is what DrawItem
                // reads.
                const SUIRect rect{order[p].x, order[p].y, order[p].x + order[p].w,
                                   order[p].y + order[p].h};
                (void)GsUIF::CScrollBarForm::SetPartRect(bar, p, &rect);  // a valid part
            }
            GsUIF::CScrollBarForm::Reset(bar);
            // A provisional range, so that the bar has a valid one before its value is set. The
            // pages replace it through SetScrollRange before they load real values.
            r->range = {0, 255, 1, 10};
            (void)GsUIF::CScrollBarForm::SetPageInfo(bar, &r->range);
            (void)GsUIF::CScrollBarForm::SetValue(bar, &r->range, 0);
        }
    } else {
        r->kind = ConfigItemRecord::kRadio;
        r->choiceCount = row.choices;
        GsUIF::SRadioChoiceSource sources[3] = {};
        for (std::uint32_t c = 0; c < row.choices; ++c) {
            r->choices[c] = row.choiceRects[c];
            sources[c] = {0, static_cast<std::int16_t>(row.choiceRects[c].x),
                          static_cast<std::int16_t>(row.choiceRects[c].y),
                          static_cast<std::int16_t>(row.choiceRects[c].w),
                          static_cast<std::int16_t>(row.choiceRects[c].h)};
            // Cells 0 to 3 show an unselected choice by state, and from 4 on a selected one. There
            // are pictures for two choices, so a third would share those of the second.
            for (std::uint32_t k = 0; k < 8; ++k)
                r->choiceCells[c][k] = art::RadioCell(std::min(c, 1u), k);
        }
        GsUIF::SRadioCreateParam param{GsUIF::kRadioLeftRight | GsUIF::kRadioHitChoicesOnly,
                                       row.choices, sources};
        r->item = GsUIF::g_UIControl.CreateItem(parent, "Radio", &d, &param);
    }
    // The record keeps its kind and help text but has no item, so DrawItem skips it and the shared
    // operations refuse it.
    if (r->item == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    return S_OK;
}

// dx and dy shift only the picture, not the item, so a page can slide while its widgets keep their
// places. A record without an item draws nothing and counts as success.
HRESULT DrawItem(const ConfigItemRecord* r, CTexture* atlas, std::int32_t dx, std::int32_t dy,
                 std::uint16_t opacity) {
    if (r == nullptr || r->item == nullptr)
        return S_OK;
    const std::int32_t x = r->item->GetAbsoluteX() + dx, y = r->item->GetAbsoluteY() + dy;
    // A disabled widget overrides whatever state the record holds. The minimum keeps the index
    // inside the four cells.
    const std::uint32_t state = r->item->IsDisabled() ? 3u : std::min(r->state, 3u);
    switch (r->kind) {
        case ConfigItemRecord::kButton:
        case ConfigItemRecord::kCheck: {
            HRESULT hr = DrawCell(atlas, r->cells[state], x, y, opacity);
            // The on-mark is drawn second so that it lies over the button's own cell of the same
            // state.
            if (Succeeded(hr) && r->checkValue != 0)
                hr = DrawCell(atlas, r->marks[state], x, y, opacity);
            return hr;
        }
        case ConfigItemRecord::kScroll: {
            const GsUIF::CScrollBarForm* bar = BarOf(r);
            if (bar == nullptr)
                return S_OK;
            // The widget's areas: 1 decrease (left), 0 increase (right), 2 knob.
            const auto partState = [&](std::int32_t area) {
                // Only the part under the pointer shows the state; the others stay normal. With
                // hovered at 2 and state 2 the knob is drawn pressed and both arrows with cell 0.
                // When the bar is disabled, every part is.
                return state == 3 ? 3u : r->hovered == area ? state : 0u;
            };
            const SConfigRect& track = r->parts[1];
            // The track goes down first, then the knob, then the end parts, so a knob reaching
            // over an end is covered by it. The track has no look of its own for hover or press.
            HRESULT hr = DrawCell(atlas, art::TrackCell(state == 3 ? 3 : 0), x + track.x,
                                  y + track.y, opacity);
            if (Succeeded(hr))
                hr = DrawCell(atlas, art::KnobCell(partState(GsUIF::CScrollBarForm::kThumb)),
                              x + track.x + bar->GetThumbOffset(), y + track.y, opacity);
            if (Succeeded(hr))
                hr = DrawCell(atlas, r->partCells[0][partState(GsUIF::CScrollBarForm::kDecrease)],
                              x + r->parts[0].x, y + r->parts[0].y, opacity);
            if (Succeeded(hr))
                hr = DrawCell(atlas, r->partCells[1][partState(GsUIF::CScrollBarForm::kIncrease)],
                              x + r->parts[2].x, y + r->parts[2].y, opacity);
            return hr;
        }
        default: {
            const GsUIF::CRadioButtonForm* radio = RadioOf(r);
            const std::int32_t selected = radio != nullptr ? radio->GetSelected() : -1;
            const std::int32_t current = radio != nullptr ? radio->GetCurrent() : -1;
            HRESULT hr = S_OK;
            for (std::uint32_t c = 0; Succeeded(hr) && c < r->choiceCount; ++c) {
                const auto i = static_cast<std::int32_t>(c);
                // The state belongs to the whole group, so it is shown only on the choice that is
                // hovered or current. Example: choice 1 selected, choice 0 hovered and current,
                // state 1: choice 0 draws cell 1 and choice 1 draws cell 0 + 4.
                std::uint32_t cell = state == 3                          ? 3u
                                     : (i == r->hovered || i == current) ? std::min(state, 2u)
                                                                         : 0u;
                // A disabled group uses cell 3 for selected and unselected choices alike.
                if (state != 3 && i == selected)
                    cell += 4;
                hr = DrawCell(atlas, r->choiceCells[c][cell], x + r->choices[c].x,
                              y + r->choices[c].y, opacity);
            }
            return hr;
        }
    }
}

// The basic page.

HRESULT CreateBasicPage(CConfigModePgae** out) {
    return MakePage(out, [] { return new (std::nothrow) CConfigModePgae_Basic(); });
}

// The call names its class because virtual dispatch in a destructor stops at this class anyway.
// The items have to go before the records their owner data points at.
CConfigModePgae_Basic::~CConfigModePgae_Basic() {
    (void)CConfigModePgae_Basic::Release();
}

// Makes the items, then sets ranges, then loads values; each step needs the one before. If a step
// fails, the items made so far stay until Release.
HRESULT CConfigModePgae_Basic::Create(GsUIF::CControl* control, GsUIF::CItem* parent,
                                      CTWork_ConfigMode* owner) {
    control_ = control;
    parent_ = parent;
    owner_ = owner;
    for (std::uint32_t i = 0; i < kItems; ++i) {
        const SBasicRow& b = kBasicRows[i];
        const SConfigLayoutRow row = MakeRow(b.kind, static_cast<std::uint16_t>(kFirstPageItem + i),
                                             b.x, b.y, b.w, b.h, BasicHelp(i), b.bar);
        if (const HRESULT hr = CreatePageItem(parent, row, &items_[i], 5, kItemLinks); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    // Without a windowed mode there is nothing to choose. GetFirstItem skips this item under the
    // same condition, so focus does not start on a disabled widget.
    if (IsConfigFullScreenOnly()) {
        items_[0].item->SetEnable(false);
        items_[0].state = 3;
    }
    for (std::uint32_t i = 0; i < kItems; ++i)
        if (kBasicRows[i].kind == 2) {
            const std::int32_t* g = kBasicRows[i].range;
            if (const HRESULT hr = SetScrollRange(&items_[i], g[0], g[1], g[2], g[3]); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
        }
    // Values come after the ranges because a base wait may reach 5000, beyond the provisional 0 to
    // 255.
    return LoadValues();
}

HRESULT CConfigModePgae_Basic::Release() {
    DestroyRecords(items_, kItems);
    return S_OK;
}

// Returns success without touching anything while the page has no items. The first failure stops
// the remaining loads and is returned.
HRESULT CConfigModePgae_Basic::LoadValues() {
    if (owner_ == nullptr || items_[0].item == nullptr)
        return S_OK;
    const CSystemInf& e = *owner_->GetEditSettings();
    // The radio follows the mode in force, taken from g_SystemInf, whereas the other widgets show
    // the edit copy. Choice 0 is windowed, choice 1 full-screen.
    HRESULT hr = SetRadioSelection(&items_[0], g_SystemInf.IsWindowed() ? 0 : 1);
    // Same order as items 1 to 4.
    const std::int32_t values[4] = {static_cast<std::int32_t>(e.GetWindowOpacity()),
                                    static_cast<std::int32_t>(e.GetTextSpeed()),
                                    static_cast<std::int32_t>(e.GetPageWaitBase()),
                                    static_cast<std::int32_t>(e.GetPageWaitPerChar())};
    for (std::uint32_t i = 0; Succeeded(hr) && i < 4; ++i)
        hr = SetScrollValue(&items_[1 + i], values[i]);
    // Channel k owns the check button 5 + 2k and the bar 6 + 2k; channel 2 has items 9 and 10.
    // OnClick and OnScroll invert these formulas.
    for (std::uint32_t k = 0; Succeeded(hr) && k < 4; ++k) {
        items_[5 + 2 * k].checkValue = e.GetSoundFlag(k) ? 1 : 0;
        hr = SetScrollValue(&items_[6 + 2 * k], static_cast<std::int32_t>(e.GetVolume(k)));
    }
    return hr;
}

// Item and id are shifted together: when only full-screen is possible, the answer is item 1 with
// id 11.
std::uint16_t CConfigModePgae_Basic::GetFirstItem(GsUIF::CItem** item) {
    const std::uint32_t i = IsConfigFullScreenOnly() ? 1 : 0;
    if (item != nullptr)
        *item = items_[i].item;
    return static_cast<std::uint16_t>(kFirstPageItem + i);
}

std::uint16_t CConfigModePgae_Basic::GetLastItem(GsUIF::CItem** item) {
    if (item != nullptr)
        *item = items_[kItems - 1].item;
    return static_cast<std::uint16_t>(kFirstPageItem + kItems - 1);
}

void CConfigModePgae_Basic::FocusFirstItem() {
    GsUIF::CItem* first = nullptr;
    (void)GetFirstItem(&first);
    if (first != nullptr)
        (void)first->SetFocus(false);
}

void CConfigModePgae_Basic::OnClick(std::uint16_t id) {
    const std::uint32_t i = id - kFirstPageItem;
    // The bound on i must be tested before i indexes the table. An id below 10 would wrap to a
    // huge i, for instance 9 to 4294967295.
    if (id < kFirstPageItem || i >= kItems || kBasicRows[i].kind != 1) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    owner_->MarkChanged();
    // Item 9 gives (9 - 5) / 2 = 2, the third sound switch.
    const std::uint32_t bit = (i - 5) / 2;
    // The handler does not toggle anything; it expects checkValue to hold the new setting already.
    const bool on = items_[i].checkValue != 0;
    // Written to both records: g_SystemInf makes the switch work at once, and the edit copy keeps
    // it for the next LoadValues.
    g_SystemInf.SetSoundFlag(bit, on);
    owner_->GetEditSettings()->SetSoundFlag(bit, on);
    (void)AdvSound::GetSoundManager().PlayAllPending();  // reported inside
}

void CConfigModePgae_Basic::OnScroll(std::uint16_t id, std::int32_t value) {
    const std::uint32_t i = id - kFirstPageItem;
    if (id < kFirstPageItem || i >= kItems || kBasicRows[i].kind != 2) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    owner_->MarkChanged();
    CSystemInf& e = *owner_->GetEditSettings();
    // Negative values become 0 before the conversion, which would otherwise turn -1 into
    // 4294967295. The preview below takes the raw value, since SetOpacityPreview clamps to 0 to
    // 256 itself.
    const auto v = static_cast<std::uint32_t>(std::max(value, 0));
    switch (i) {
        case 1:
            g_SystemInf.SetWindowOpacity(v);
            e.SetWindowOpacity(v);
            owner_->SetOpacityPreview(value);
            break;
        // Text speed and the two waits go only into the edit copy, so moving these bars leaves the
        // running settings alone.
        case 2:
            e.SetTextSpeed(v);
            break;
        case 3:
            e.SetPageWaitBase(v);
            break;
        case 4:
            e.SetPageWaitPerChar(v);
            break;
        default: {
            // The kind test above leaves only items 6, 8, 10 and 12 here, giving channels 0 to 3.
            // ApplyVolumeToAll is passed no value, so g_SystemInf must hold the new volume before
            // that call.
            const std::uint32_t channel = (i - 6) / 2;
            g_SystemInf.SetVolume(channel, value);
            e.SetVolume(channel, value);
            (void)AdvSound::GetSoundManager().ApplyVolumeToAll();  // reported inside
            break;
        }
    }
}

// The chosen index is ignored and nothing is stored or marked as changed; the handler only posts a
// request to switch.
void CConfigModePgae_Basic::OnRadioSelect(std::uint16_t id, std::int32_t) {
    if (id != kFirstPageItem) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    // The main window switches the mode and resets the device; the radio
    // follows the real mode after the reset.
    (void)window::PostMessage(kMsgSwitchScreenMode);
}

// Sets the radio by the same test as LoadValues and leaves the other widgets as they are.
HRESULT CConfigModePgae_Basic::OnDeviceRestored() {
    if (items_[0].item == nullptr)
        return S_OK;
    return SetRadioSelection(&items_[0], g_SystemInf.IsWindowed() ? 0 : 1);
}

// Draws the fixed artwork, then the items, then two corner marks around the selected screen mode.
// After a failure the loops draw nothing more and the first error is returned.
HRESULT CConfigModePgae_Basic::Draw() {
    if (owner_ == nullptr)
        return S_OK;
    CVTexture* atlas = owner_->GetAtlasTexture();
    HRESULT hr = S_OK;
    for (const art::SConfigPiece& p : art::kBasicPieces)
        if (Succeeded(hr))
            hr = DrawCell(atlas, {0, 0, p.sx, p.sy, p.w, p.h, 0}, p.x + x_, p.y + y_, opacity_);
    for (std::uint32_t i = 0; Succeeded(hr) && i < kItems; ++i)
        hr = DrawItem(&items_[i], atlas, x_, y_, opacity_);
    const GsUIF::CRadioButtonForm* radio = RadioOf(&items_[0]);
    const std::int32_t s = radio != nullptr ? radio->GetSelected() : -1;
    // Without a radio item s is -1, so the item is dereferenced below only when it exists.
    if (Succeeded(hr) && s >= 0 && s < 2) {
        const SConfigRect& c = items_[0].choices[s];
        const std::int32_t left = items_[0].item->GetAbsoluteX() + c.x + x_;
        const std::int32_t top = items_[0].item->GetAbsoluteY() + c.y + y_;
        const art::SConfigPiece& a = art::kCornerMarkTopLeft;
        const art::SConfigPiece& b = art::kCornerMarkBottomRight;
        // The marks hang on the selected choice's rectangle. The right one is placed from the
        // width: left + 89 for the 109 wide choice, left + 124 for the 144 wide one.
        hr = DrawCell(atlas, {0, 0, a.sx, a.sy, a.w, a.h, 0}, left - 4, top - 2, opacity_);
        if (Succeeded(hr))
            hr = DrawCell(atlas, {0, 0, b.sx, b.sy, b.w, b.h, 0}, left + c.w - 20, top + 12,
                          opacity_);
    }
    return hr;
}

// The voice pages.

HRESULT CreateVoicePage(std::uint32_t first, CConfigModePgae** out) {
    return MakePage(out, [first] { return new (std::nothrow) CConfigModePgae_Voice(first); });
}

CConfigModePgae_Voice::CConfigModePgae_Voice(std::uint32_t first) : first_(first) {
    // Speakers 3..28, then 0..2, those with a voice setting.
    for (std::uint32_t k = 0; k < kCharaCount; ++k) {
        // Rotates the order by three: k = 0 gives speaker 3, and the last three steps wrap round
        // to 0, 1 and 2.
        const std::uint32_t s = (k + 3) % kCharaCount;
        if (IsSpeakerVoiced(s) != 0)
            list_[listLength_++] = s;
    }
    // Comparing before subtracting keeps the unsigned difference from wrapping. With 24 listed
    // speakers, first 20 gives 4 rows and first 30 gives an empty page.
    count_ = first_ < listLength_ ? std::min(listLength_ - first_, kVoicesPerPage) : 0;
}

CConfigModePgae_Voice::~CConfigModePgae_Voice() {
    (void)CConfigModePgae_Voice::Release();
}

// Each row makes a check button in the even slot and a bar in the odd one, with ids to match: row
// 3 has items 6 and 7, ids 16 and 17. An empty page creates nothing and still succeeds.
HRESULT CConfigModePgae_Voice::Create(GsUIF::CControl* control, GsUIF::CItem* parent,
                                      CTWork_ConfigMode* owner) {
    control_ = control;
    parent_ = parent;
    owner_ = owner;
    for (std::uint32_t r = 0; r < count_; ++r) {
        // Draw places the names with the same formula, so the two must be changed together. Row 2
        // lies at 90 + 76 = 166.
        const std::int32_t y = 90 + 38 * static_cast<std::int32_t>(r);
        const SConfigLayoutRow check =
            MakeRow(1, static_cast<std::uint16_t>(kFirstPageItem + 2 * r), 308, y, 79, 31,
                    text::Cp932("キャラクター毎に音声を再生するかどうかを設定します"), nullptr);
        const SConfigLayoutRow bar =
            MakeRow(2, static_cast<std::uint16_t>(kFirstPageItem + 2 * r + 1), 402, y, 301, 31,
                    text::Cp932("キャラクター毎の音声の音量を設定します。"), kBarVolume);
        HRESULT hr = CreatePageItem(parent, check, &items_[2 * r], 5, kItemLinks);
        if (Succeeded(hr))
            hr = CreatePageItem(parent, bar, &items_[2 * r + 1], 5, kItemLinks);
        if (Succeeded(hr))
            hr = SetScrollRange(&items_[2 * r + 1], 0, 255, 1, 10);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return LoadValues();
}

// Covers all twenty records whatever the row count; unused ones are already empty.
HRESULT CConfigModePgae_Voice::Release() {
    DestroyRecords(items_, 2 * kVoicesPerPage);
    return S_OK;
}

HRESULT CConfigModePgae_Voice::LoadValues() {
    if (owner_ == nullptr)
        return S_OK;
    const CSystemInf& e = *owner_->GetEditSettings();
    HRESULT hr = S_OK;
    for (std::uint32_t r = 0; Succeeded(hr) && r < count_; ++r) {
        const std::uint32_t c = GetSpeaker(r);
        // Both values come from the edit copy, addressed by speaker number and not by row.
        items_[2 * r].checkValue = e.IsCharaVoiceOn(c) ? 1 : 0;
        hr =
            SetScrollValue(&items_[2 * r + 1], static_cast<std::int32_t>(e.GetCharaVoiceVolume(c)));
    }
    return hr;
}

// An empty page answers with a null item and id 0, which is no page item's id.
std::uint16_t CConfigModePgae_Voice::GetFirstItem(GsUIF::CItem** item) {
    if (item != nullptr)
        *item = count_ != 0 ? items_[0].item : nullptr;
    return count_ != 0 ? kFirstPageItem : 0;
}

std::uint16_t CConfigModePgae_Voice::GetLastItem(GsUIF::CItem** item) {
    if (item != nullptr)
        *item = count_ != 0 ? items_[2 * count_ - 1].item : nullptr;
    // The id of the last bar: four rows give 9 + 8 = 17, which is 10 plus item index 7.
    return count_ != 0 ? static_cast<std::uint16_t>(9 + 2 * count_) : 0;
}

void CConfigModePgae_Voice::FocusFirstItem() {
    if (count_ != 0 && items_[0].item != nullptr)
        (void)items_[0].item->SetFocus(false);
}

// Parity 0 asks for a check button, 1 for a bar. Id 15 has offset 5, so it is the bar of row 2 and
// is refused when parity 0 is asked for.
std::int32_t CConfigModePgae_Voice::CharacterOf(std::uint16_t id, std::uint32_t parity) const {
    const std::uint32_t offset = id - kFirstPageItem;
    if (id < kFirstPageItem || offset >= 2 * count_ || offset % 2 != parity) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return -1;
    }
    return static_cast<std::int32_t>(GetSpeaker(offset / 2));
}

// Changes the edit copy only; unlike the sound switches of the basic page, g_SystemInf is not
// touched. CharacterOf has already proved the id, so it can index the records directly.
void CConfigModePgae_Voice::OnClick(std::uint16_t id) {
    const std::int32_t c = CharacterOf(id, 0);
    if (c < 0)
        return;
    owner_->MarkChanged();
    owner_->GetEditSettings()->SetCharaVoice(static_cast<std::uint32_t>(c),
                                             items_[id - kFirstPageItem].checkValue != 0);
}

void CConfigModePgae_Voice::OnScroll(std::uint16_t id, std::int32_t value) {
    const std::int32_t c = CharacterOf(id, 1);
    if (c < 0)
        return;
    // The page is marked as changed whatever the setter returns, as its result is dropped.
    owner_->MarkChanged();
    (void)owner_->GetEditSettings()->SetCharaVoiceVolume(static_cast<std::uint32_t>(c), value);
}

HRESULT CConfigModePgae_Voice::Draw() {
    if (owner_ == nullptr)
        return S_OK;
    CVTexture* atlas = owner_->GetAtlasTexture();
    HRESULT hr = S_OK;
    for (std::uint32_t r = 0; Succeeded(hr) && r < count_; ++r) {
        const std::uint32_t s = GetSpeaker(r);
        // A speaker for whom IsVoiceHeard is false is drawn with the last name cell instead of
        // their own. The row stays usable, since only the name depends on this.
        const std::uint32_t cell = IsVoiceHeard(s) ? s : art::kNameCells - 1;
        const std::int32_t y = 90 + 38 * static_cast<std::int32_t>(r) + y_;
        hr = DrawCell(atlas, art::NameMarkCell(cell), 104 + x_, y, opacity_);
        if (Succeeded(hr))
            hr = DrawCell(atlas, art::NameTextCell(cell), 104 + x_, y, opacity_);
    }
    // Two items per row, so the loop ends at the last one created and does not visit the unused
    // records.
    for (std::uint32_t i = 0; Succeeded(hr) && i < 2 * count_; ++i)
        hr = DrawItem(&items_[i], atlas, x_, y_, opacity_);
    return hr;
}

}  // namespace talvenia::engine
