/*
 * Runs a popup menu as a task. Its whole tree of levels is built at opening as widgets of one
 * container item, and the levels below the first stay disabled until the entry leading to them
 * gets focus. OpenPopupMenu makes the task, uploads the menu image and calls Open; from then on
 * the control's notifications drive highlighting, submenus and the choice, while the move step
 * watches for closing buttons and the draw step paints the enabled widgets. The parent task
 * receives the result as a report. LoadMenuResources must have succeeded before a popup can open.
 */
#include "engine/tray/PopupMenu.h"

#include <algorithm>

#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/picture/PngPicture.h"
#include "engine/save/SystemInf.h"
#include "engine/sound/SystemSe.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFItem.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

// Cells are top-left corners within the menu image, and each array of four is indexed by an
// entry's look. The spacing of -2 makes neighbours overlap by two pixels, so entries 22 high
// follow each other every 20.
GsMenuStyle MakeMenuStyle(CVTexture* image) {
    GsMenuStyle s{};
    s.image = image;
    s.entryWidth = 144;
    s.entryHeight = 22;
    s.entryCells[0] = {0, 22};
    s.entryCells[1] = {0, 44};
    s.entryCells[2] = {0, 66};
    s.entryCells[3] = {0, 0};
    s.greyedHighlightCell = {0, 44};
    s.separatorWidth = 144;
    s.separatorHeight = 12;
    s.separatorCell = {0, 88};
    s.spacing = -2;
    s.subMenuBox = {12, 13, 128, 3, {{144, 13}, {144, 26}, {144, 39}, {144, 0}}};
    s.subMenuArrow = {7, 9, 131, 5, {{159, 15}, {159, 28}, {159, 41}, {159, 2}}};
    s.checkBox = {12, 13, 2, 3, {{144, 13}, {144, 26}, {144, 39}, {144, 0}}};
    s.checkMark = {11, 11, 3, 4, {{169, 14}, {169, 27}, {169, 40}, {169, 1}}};
    return s;
}

namespace GsMenu {

using GsUIF::CItem;

namespace {

// Widget ids are 16 bits wide, so a link value above 0xFFFF cannot be mistaken for the id of a
// widget.
constexpr std::uint32_t kLinkStay = 0x30000;
// Widgets start out disabled; EnableLevel later turns on a whole level at once.
constexpr std::uint32_t kWidgetFlags = GsUIF::kFocusable | GsUIF::kDisabled;
constexpr std::uint32_t kCancelOrMenu = GsUIF::kCmdCancel | GsUIF::kCmdMenu;
constexpr std::uint32_t kImageSize = 256;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The system texture holds the decoded picture, and g_MenuImage is the video texture attached to
// it. The graphics object that made g_MenuImage also deletes it, so it is not freed through this
// pointer.
CSTexture g_MenuSystemImage;
CVTexture* g_MenuImage = nullptr;
MenuSoundFunc g_Sound = nullptr;

// Indexes passed here: 0 as focus arrives, 1 for a choice, 2 for a cancel or a granted close
// request, 3 on opening.
void PlaySound(std::int32_t index) {
    (void)(g_Sound != nullptr ? g_Sound(index) : RequestSystemSe(index));  // best effort
}

// The cast is unchecked, so whatever is put under the container must carry an SPopupRecord, or
// null, as its owner data.
SPopupRecord* RecordOf(const CItem* item) {
    return item != nullptr ? static_cast<SPopupRecord*>(item->GetOwnerData()) : nullptr;
}

bool IsInert(const SPopupRecord& r) {
    return (r.entry.flags & (kSeparator | kGreyed)) != 0;
}

// The next (step 1) or previous (step -1) non-separator position from j,
// circularly; j itself when there is none.
std::uint32_t NonSeparatorFrom(const std::vector<GsMenuEntry>& entries, std::uint32_t j,
                               std::int32_t step) {
    const auto n = static_cast<std::int64_t>(entries.size());
    for (std::int64_t k = 1; k < n; ++k) {
        // The remainder of a negative number is negative in C++, hence the second round: with n 3,
        // j 0 and step -1 the first try gives -1, then 2, the last entry.
        const std::int64_t p = ((static_cast<std::int64_t>(j) + step * k) % n + n) % n;
        if ((entries[static_cast<std::size_t>(p)].flags & kSeparator) == 0)
            return static_cast<std::uint32_t>(p);
    }
    return j;
}

}  // namespace

CTWork_PopupMenu::~CTWork_PopupMenu() {
    TearDown();
}

// Widgets keep the raw pointer as owner data. Each record is allocated on its own so that its
// address holds when the vector grows.
SPopupRecord* CTWork_PopupMenu::NewRecord() {
    records_.push_back(std::make_unique<SPopupRecord>());
    return records_.back().get();
}

void CTWork_PopupMenu::TearDown() {
    // While this is set, ContainerProc passes messages to the default handler, so nothing sent
    // during the destruction reaches OnNotify.
    dying_ = true;
    if (container_ != nullptr && control_ != nullptr)
        (void)control_->DestroyItem(container_);  // an item already gone is no fault here
    container_ = nullptr;
    // The records go after the container, since its widgets point at them.
    records_.clear();
    if (layerPushed_ && control_ != nullptr)
        (void)control_->PopLayer();  // a refusal is reported by the control
    layerPushed_ = false;
    dying_ = false;
}

HRESULT CTWork_PopupMenu::Open(CTaskInfo* node, const GsMenuOpenParam* request,
                               const GsMenuStyle* style) {
    if (node == nullptr || request == nullptr || style == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    if (request->control == nullptr || request->menu == nullptr || style->image == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // The arguments are checked before this, so a refused call leaves a popup that is already open
    // as it was. From here on the old one is gone, even if building the new one fails.
    TearDown();
    node_ = node;
    control_ = request->control;
    style_ = *style;
    keepLayer_ = request->keepLayer != 0;
    rightButton_ = request->rightButton != 0;
    buttonMask_ =
        rightButton_ ? GsUIF::kCmdLeftButton | GsUIF::kCmdRightButton : GsUIF::kCmdLeftButton;
    // The result is remembered so that TearDown pops a layer only if one was pushed.
    if (!keepLayer_)
        layerPushed_ = control_->PushLayer();

    openCount_ = 0;
    currentLevel_ = 0;
    highlightedOnce_ = false;
    closed_ = false;
    const lib::CInputPlus& input = lib::GlobalInput();
    // A button still held now is most likely the press that opened the popup. Step must not take
    // its release as a click outside, so both flags start false while their buttons are down.
    openingPressReleased_ = input.KeyPressed(buttonMask_) == 0;
    rightReleased_ = input.KeyPressed(GsUIF::kCmdRightButton) == 0;

    SPopupRecord* own = NewRecord();
    GsUIFItemDesc desc{};
    desc.id = request->containerId;
    desc.width = 800;
    desc.height = 600;
    desc.linkUp = 0x20001;
    desc.linkDown = 0x20000;
    desc.linkLeft = 0x20001;
    desc.linkRight = 0x20000;
    desc.ownerData = own;
    container_ = control_->CreateItem(request->parentItem, "Item", &desc, nullptr);
    if (container_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    container_->SetProc(&ContainerProc);
    container_->SetUserData(this);
    container_->SetLayer(control_->GetLayer());
    // The container acts as the opener of the first level, which lets EnableLevel and
    // ContainerProc treat that level like a submenu.
    own->opener = container_;
    areaLeft_ = container_->GetAbsoluteX();
    areaTop_ = container_->GetAbsoluteY();
    areaRight_ = areaLeft_ + container_->GetWidth();
    areaBottom_ = areaTop_ + container_->GetHeight();

    std::uint32_t count = 0;
    // The requested point is relative to the container, while PlaceLevel works in absolute
    // coordinates. Passing x as both left and right stands for an opener of no width, and the
    // added separator height leaves room for the edge above the entries.
    const std::int32_t x = request->x + areaLeft_;
    const std::int32_t y = request->y + areaTop_;
    HRESULT hr = BuildLevel(container_, kLinkStay, 0xFFFF, request->menu, 0, &count, x, x,
                            y + style_.separatorHeight);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    const std::uint32_t entries = request->menu->GetItemCount();
    // Ids run downwards from 0xFFFF, the top edge: with three entries the first is 0xFFFE and the
    // last 0xFFFC.
    own->first = container_->FindChild(0xFFFE);
    own->last = container_->FindChild(static_cast<std::uint16_t>(0xFFFF - entries));

    // Only the first level is turned on here; deeper ones wait for OpenLevel.
    EnableLevel(container_, true);
    PlaySound(3);
    if (request->focusFirst != 0 && g_SystemInf.GetAutoSelectDefault()) {
        CItem* first = nullptr;
        // BuildEntries puts the group head flag on one entry of the first level, the first that is
        // no separator, so the direction of this search does not change what it finds.
        for (std::size_t i = container_->GetChildCount(); i-- > 0;) {
            CItem* c = container_->GetChildAt(i);
            const SPopupRecord* r = RecordOf(c);
            if (r != nullptr && r->opener == container_ && (c->GetFlags() & GsUIF::kGroupHead)) {
                first = c;
                break;
            }
        }
        if (first != nullptr)
            (void)control_->SetFocusItem(first, false);  // a refusal leaves no focus
    }
    return S_OK;
}

// A widget of a level: its id, flags, place in the container and links.
struct CTWork_PopupMenu::SWidgetSpec {
    std::uint16_t id;
    std::uint32_t flags;
    std::int32_t x, y, width, height;
    std::uint32_t up, down, left, right;
};

// Widgets of all levels are direct children of the container. Which level one belongs to is told
// only by the opener in its record.
CItem* CTWork_PopupMenu::MakeWidget(const SWidgetSpec& spec, const char* cls,
                                    SPopupRecord* record) {
    GsUIFItemDesc d{};
    d.id = spec.id;
    d.flags = spec.flags;
    d.x = spec.x;
    d.y = spec.y;
    d.width = spec.width;
    d.height = spec.height;
    d.linkUp = spec.up;
    d.linkDown = spec.down;
    d.linkLeft = spec.left;
    d.linkRight = spec.right;
    d.ownerData = record;
    std::uint8_t param[2] = {1, static_cast<std::uint8_t>(rightButton_ ? 1 : 0)};
    CItem* item = control_->CreateItem(container_, cls, &d, param);
    if (item == nullptr)
        Report(SRCLOC, ReportLevel::Error, "error");
    return item;
}

void CTWork_PopupMenu::PlaceLevel(const std::vector<GsMenuEntry>& entries, std::int32_t left,
                                  std::int32_t right, std::int32_t top, std::int32_t* outX,
                                  std::int32_t* outY) const {
    // The opener's sides and top come in as absolute coordinates and are brought inside the
    // container's area first; the results are relative to the container.
    left = std::clamp(left, areaLeft_, areaRight_);
    right = std::clamp(right, areaLeft_, areaRight_);
    if (right < left) {
        Report(SRCLOC, ReportLevel::Warning, "warning");
        right = left;
    }
    top = std::clamp(top, areaTop_, areaBottom_);

    const std::int32_t width = std::max(style_.entryWidth, style_.separatorWidth);
    std::int32_t height = 0;
    // Three entries and one separator in the menu's own style give 3 * 22 + 12 - 3 * 2 = 72.
    for (const GsMenuEntry& e : entries)
        height += (e.flags & kSeparator) ? style_.separatorHeight : style_.entryHeight;
    if (!entries.empty())
        height += static_cast<std::int32_t>(entries.size() - 1) * style_.spacing;

    // The right side of the opener is preferred, then its left, then the right border of the area.
    // In an area from 0 to 800, a first level opened at 700 with width 144 would reach 844, so it
    // moves to 700 - 144 = 556.
    std::int32_t x = right + 1;
    if (areaRight_ < right + width) {
        x = left - width;
        if (left - width < areaLeft_)
            x = areaRight_ - width;
    }
    std::int32_t y = top;
    // A level that would pass the bottom is moved up: top 590 and height 72 in an area ending at
    // 600 give 528. One taller than the area starts at its top and runs over below.
    if (areaBottom_ < y + height) {
        y = areaBottom_ - height;
        if (y < areaTop_)
            y = areaTop_;
    }
    *outX = x - areaLeft_;
    *outY = y - areaTop_;
}

// A level takes ids downwards from idBase: top edge, n entries, bottom edge, then its submenus.
// With idBase 0xFFFF and three entries the edges are 0xFFFF and 0xFFFB, the entries 0xFFFE to
// 0xFFFC, and the first submenu starts at 0xFFFA. The count includes edges and nested levels,
// because the caller moves its next free id by it. After a failure the widgets already made stay
// until TearDown.
HRESULT CTWork_PopupMenu::BuildLevel(CItem* opener, std::uint32_t leftLink, std::uint16_t idBase,
                                     const CMenu* menu, std::int32_t depth, std::uint32_t* count,
                                     std::int32_t left, std::int32_t right, std::int32_t top) {
    if (opener == nullptr || menu == nullptr || count == nullptr || container_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // All entries are read before a widget of this level is made, as both the placement and the
    // links need the complete list.
    std::vector<GsMenuEntry> entries(menu->GetItemCount());
    for (std::uint32_t j = 0; j < entries.size(); ++j) {
        const HRESULT hr = menu->GetItem(j, &entries[j]);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    const auto n = static_cast<std::uint32_t>(entries.size());
    // The bottom edge gets idBase - 1 - n, so this keeps the lowest id at 1 or above: three
    // entries need an idBase of at least 5. It also ends the build when a submenu is handed a base
    // of 0.
    if (n + 2 > idBase) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    std::int32_t x = 0, y = 0;
    PlaceLevel(entries, left, right, top, &x, &y);

    // The edges above and below the entries; their links wrap round to the
    // other end of the level.
    const std::uint32_t firstId = idBase - 1u, lastId = idBase - 1u - (n > 0 ? n - 1 : 0);
    const auto edge = [&](std::uint32_t id, std::int32_t edgeY) {
        SPopupRecord* r = NewRecord();
        r->depth = depth;
        r->entry.flags = kSeparator;
        r->opener = opener;
        return MakeWidget(
            {static_cast<std::uint16_t>(id), kWidgetFlags, x, edgeY, style_.separatorWidth,
             style_.separatorHeight, lastId, firstId, lastId, firstId},
            "Item", r);
    };
    if (edge(idBase, y - style_.separatorHeight - style_.spacing) == nullptr)
        return E_FAIL;
    std::uint32_t made = 1;
    // BuildEntries moves y past the last entry, which is where the bottom edge goes.
    if (const HRESULT hr = BuildEntries(entries, opener, leftLink, idBase, depth, x, &y, &made);
        Failed(hr))
        return hr;
    if (edge(idBase - 1u - n, y) == nullptr)
        return E_FAIL;
    ++made;
    *count += made;
    return S_OK;
}

HRESULT CTWork_PopupMenu::BuildEntries(const std::vector<GsMenuEntry>& entries, CItem* opener,
                                       std::uint32_t leftLink, std::uint16_t idBase,
                                       std::int32_t depth, std::int32_t x, std::int32_t* y,
                                       std::uint32_t* made) {
    const auto n = static_cast<std::uint32_t>(entries.size());
    const auto idOf = [&](std::uint32_t position) {
        return static_cast<std::uint32_t>(idBase - 1 - position);
    };
    std::uint32_t nextFree = idBase - 2 - n;  // below this level's bottom edge
    bool headDone = false;
    for (std::uint32_t j = 0; j < n; ++j) {
        const GsMenuEntry& e = entries[j];
        SPopupRecord* r = NewRecord();
        r->depth = depth;
        r->entry = e;
        r->look = (e.flags & kGreyed) ? kLookGreyed : kLookNormal;
        r->opener = opener;
        // Up and down pass over separators but not greyed entries, which can be highlighted though
        // never chosen. An entry with nothing but separators beside it links to itself.
        const std::uint32_t up = idOf(NonSeparatorFrom(entries, j, -1));
        const std::uint32_t down = idOf(NonSeparatorFrom(entries, j, 1));
        const auto id = static_cast<std::uint16_t>(idOf(j));
        if (e.flags & kSeparator) {
            if (MakeWidget({id, kWidgetFlags, x, *y, style_.separatorWidth, style_.separatorHeight,
                            up, down, leftLink, kLinkStay},
                           "Item", r) == nullptr)
                return E_FAIL;
            ++*made;
            *y += style_.separatorHeight + style_.spacing;
            continue;
        }
        std::uint32_t flags = kWidgetFlags;
        if (depth == 0 && !headDone) {
            flags |= GsUIF::kGroupHead;
            headDone = true;
        }
        const std::uint32_t subBase = nextFree;
        // Right leads to the submenu's first entry. Its id is known before the submenu exists,
        // because ids are counted down from subBase.
        const std::uint32_t toRight = e.subMenu != nullptr ? subBase - 1 : kLinkStay;
        CItem* item = MakeWidget(
            {id, flags, x, *y, style_.entryWidth, style_.entryHeight, up, down, leftLink, toRight},
            "Button", r);
        if (item == nullptr)
            return E_FAIL;
        ++*made;
        if (e.subMenu != nullptr) {
            std::uint32_t sub = 0;
            // The entry's widget has to exist by now: its absolute sides place the submenu, and
            // its id is where the submenu's left links lead back to.
            const HRESULT hr =
                BuildLevel(item, id, static_cast<std::uint16_t>(subBase), e.subMenu, depth + 1,
                           &sub, item->GetAbsoluteX(), item->GetAbsoluteX() + item->GetWidth(),
                           item->GetAbsoluteY());
            if (Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            const std::uint32_t subEntries = e.subMenu->GetItemCount();
            // ContainerProc offers these two as the ends of the submenu when focus has to enter
            // it.
            r->first = container_->FindChild(static_cast<std::uint16_t>(subBase - 1));
            r->last = container_->FindChild(static_cast<std::uint16_t>(subBase - subEntries));
            // Submenus of one level take their ids one after another: if the first starts at
            // 0xFFFA and uses four, two edges and two entries, the next starts at 0xFFF6.
            nextFree -= sub;
            *made += sub;
        }
        *y += style_.entryHeight + style_.spacing;
    }
    return S_OK;
}

// Levels are told apart by their opener alone, so this also switches a level's edges, but not the
// levels nested below it.
void CTWork_PopupMenu::EnableLevel(const CItem* opener, bool enable) {
    if (container_ == nullptr)
        return;
    for (std::size_t i = 0; i < container_->GetChildCount(); ++i) {
        CItem* c = container_->GetChildAt(i);
        const SPopupRecord* r = RecordOf(c);
        if (r != nullptr && r->opener == opener)
            c->SetEnable(enable);
    }
}

// OnNotify calls CloseLevels with the entry's depth first, so an entry of depth d lands at
// open_[d] and its submenu is level d + 1. Beyond the limit the submenu stays disabled.
void CTWork_PopupMenu::OpenLevel(CItem* entry) {
    if (openCount_ >= kMaxOpenLevels) {
        Report(SRCLOC, ReportLevel::Warning, "warning");
        return;
    }
    EnableLevel(entry, true);
    open_[openCount_++] = entry;
}

// Keeps the levels down to depth and disables those below, deepest first. With three submenus open
// and depth 1, the levels of open_[2] and open_[1] go and that of open_[0] stays.
void CTWork_PopupMenu::CloseLevels(std::int32_t depth) {
    const auto d = static_cast<std::uint32_t>(std::max(depth, 0));
    for (std::uint32_t k = openCount_; k-- > d;)
        EnableLevel(open_[k], false);
    if (openCount_ > d)
        openCount_ = d;
    if (currentLevel_ > depth)
        currentLevel_ = depth;
}

void CTWork_PopupMenu::Close(std::uint32_t result) {
    if (closed_)
        return;
    // Set before the parent is told, so a parent that calls ClosePopupMenu while handling the
    // report returns at once instead of reporting again. The result is the chosen entry's id, or 0
    // when nothing was chosen.
    closed_ = true;
    TaskReport report{node_, kPopupClosed, result};
    if (node_ != nullptr) {
        (void)node_->NotifyParent(TaskMessage::ChildReport, &report);  // no answer is asked
        DisableTask(node_);
    }
}

// Besides the look, this records the level that focus re-enters and lets Step accept the next
// button release.
void CTWork_PopupMenu::Highlight(SPopupRecord* record) {
    record->look = kLookHighlighted;
    currentLevel_ = record->depth;
    highlightedOnce_ = true;
}

std::int32_t CTWork_PopupMenu::OnNotify(GsUIF::SNotify* note) {
    SPopupRecord* r = RecordOf(note->item);
    if (r == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return 0;
    }
    const std::int32_t code = note->code;
    // Handled ahead of the inert test, so cancelling works from a greyed entry or a separator too.
    if (code == GsUIF::kNotifyCancel) {
        Close(0);
        PlaySound(2);
        return 0;
    }
    // Inert widgets can be highlighted but neither open nor close a level, so crossing a separator
    // leaves the open submenus standing. Clicks and decisions on them fall to the default and do
    // nothing. The greyed look set on a separator has no effect, as DrawWidget does not use its
    // look.
    if (IsInert(*r)) {
        switch (code) {
            case GsUIF::kNotifyFocusByPointer:
            case GsUIF::kNotifyFocusOther:
            case GsUIF::kNotifyPressed:
                Highlight(r);
                break;
            case GsUIF::kNotifyPointerOff:
            case GsUIF::kNotifyFocusLost:
                r->look = kLookGreyed;
                break;
            case GsUIF::kNotifyGettingFocus:
                if (r->entry.flags & kGreyed)
                    PlaySound(0);
                break;
            default:
                break;
        }
        return 0;
    }
    switch (code) {
        case GsUIF::kNotifyFocusByPointer:
        case GsUIF::kNotifyFocusOther:
            // The deeper levels of the entry focused before must go first; otherwise two submenus
            // of the same level would be enabled together.
            CloseLevels(r->depth);
            if (r->entry.subMenu != nullptr)
                OpenLevel(note->item);
            Highlight(r);
            break;
        case GsUIF::kNotifyPressed:
            r->look = kLookPressed;
            break;
        case GsUIF::kNotifyPointerOff:
        case GsUIF::kNotifyFocusLost:
            r->look = kLookNormal;
            break;
        case GsUIF::kNotifyGettingFocus:
            PlaySound(0);
            break;
        case GsUIF::kNotifyClicked:
        case GsUIF::kNotifyDecide:
            // Focus has already opened the submenu, so a click on its opener only restores the
            // highlight after the pressed look.
            if (r->entry.subMenu != nullptr) {
                r->look = kLookHighlighted;
            } else {
                PlaySound(1);
                Close(r->entry.id);
            }
            break;
        default:
            break;
    }
    return 0;
}

std::int32_t CTWork_PopupMenu::ContainerProc(CItem* item, std::uint32_t message, void* payload,
                                             void* user) {
    auto* self = static_cast<CTWork_PopupMenu*>(user);
    if (self == nullptr || self->dying_ || payload == nullptr)
        return GsUIF::ItemFormProc(item, message, payload, user);
    if (message == GsUIF::kMsgInitialFocus) {
        auto* offer = static_cast<GsUIF::SInitialFocusPayload*>(payload);
        const SPopupRecord* level = nullptr;
        // Level 0 has its ends in the container's record, and level k in that of open_[k - 1], the
        // entry that opened it. With focus last in the first submenu, that is open_[0]. If that
        // level is no longer open, no target is offered.
        if (self->currentLevel_ <= 0)
            level = RecordOf(self->container_);
        else if (static_cast<std::uint32_t>(self->currentLevel_) <= self->openCount_)
            level = RecordOf(self->open_[self->currentLevel_ - 1]);
        if (level != nullptr)
            offer->target = offer->backwards != 0 ? level->last : level->first;
        return 0;
    }
    if (message == GsUIF::kMsgNotify)
        return self->OnNotify(static_cast<GsUIF::SNotify*>(payload));
    return GsUIF::ItemFormProc(item, message, payload, user);
}

HRESULT CTWork_PopupMenu::Step() {
    if (closed_ || node_ == nullptr)
        return S_OK;
    const lib::CInputPlus& input = lib::GlobalInput();
    const std::uint32_t released = input.TestMouseButtons(0xFFFFFFFFu);
    const std::uint32_t pressed = input.KeyTriggered(0xFFFFFFFFu);
    std::uint32_t value = 0;
    // A release that chose an entry has closed the popup already; any other
    // (outside, or over a greyed entry or a submenu opener) asks the opener,
    // which decides whether the popup stays.
    if ((released & buttonMask_) != 0 && (highlightedOnce_ || openingPressReleased_))
        value = released & buttonMask_;
    else if ((pressed & kCancelOrMenu) != 0)
        value = pressed & kCancelOrMenu;
    else if (!rightButton_ && rightReleased_ && (released & GsUIF::kCmdRightButton) != 0)
        value = GsUIF::kCmdRightButton;
    if (value != 0) {
        TaskReport report{node_, kPopupCloseRequest, value};
        // The parent must answer exactly S_OK for the popup to close; any other result, even
        // another success code, keeps it open. The value tells it which button or command asked.
        if (node_->NotifyParent(TaskMessage::ChildReport, &report) == S_OK) {
            Close(0);
            PlaySound(2);
        }
    }
    // Updated after the test above, so the release of the opening press is itself ignored and only
    // later ones count. A popup opened with the right button held, and worked by the left alone,
    // skips the first right release and asks to close on the second.
    if ((released & buttonMask_) != 0)
        openingPressReleased_ = true;
    if ((released & GsUIF::kCmdRightButton) != 0)
        rightReleased_ = true;
    return S_OK;
}

bool CTWork_PopupMenu::HasFocus() const {
    const CItem* focus = control_ != nullptr ? control_->GetFocusItem() : nullptr;
    // Submenu widgets are children of the container as well, so this one comparison covers every
    // level.
    return focus != nullptr && container_ != nullptr && focus->GetParent() == container_;
}

HRESULT CTWork_PopupMenu::DrawWidget(const CItem* widget) {
    const SPopupRecord* r = RecordOf(widget);
    if (r == nullptr)
        return S_OK;
    const GsMenuEntry& e = r->entry;
    const std::int32_t x = widget->GetAbsoluteX();
    const std::int32_t y = widget->GetAbsoluteY();
    // The look indexes arrays of four cells, so it is kept within 0 to 3.
    const std::int32_t look = std::clamp(r->look, 0, 3);
    const auto sprite = [&](CTexture* texture, std::int32_t dx, std::int32_t dy,
                            GsMenuStyle::SCell c, std::int32_t w, std::int32_t h,
                            std::uint16_t alpha) {
        const gpu::Rect source{c.u, c.v, c.u + w, c.v + h};
        return draw2d::DrawSprite(&g_Graphics, nullptr, x + dx, y + dy, texture, &source, 0.0f,
                                  0.0f, 1.0f, 1.0f, 0.0f, kWhite, alpha, 0);
    };
    const auto mark = [&](const GsMenuStyle::SMark& m, std::uint16_t alpha) {
        return sprite(style_.image, m.x, m.y, m.cells[look], m.width, m.height, alpha);
    };
    const bool separator = (e.flags & kSeparator) != 0;
    const bool greyed = (e.flags & kGreyed) != 0;
    if (separator)
        return sprite(style_.image, 0, 0, style_.separatorCell, style_.separatorWidth,
                      style_.separatorHeight, 255);
    // A greyed entry under the pointer or focus has a background of its own, so it shows where the
    // highlight is without seeming selectable.
    const GsMenuStyle::SCell back =
        greyed && look == kLookHighlighted ? style_.greyedHighlightCell : style_.entryCells[look];
    HRESULT hr = sprite(style_.image, 0, 0, back, style_.entryWidth, style_.entryHeight, 255);
    const std::uint16_t alpha = greyed ? 128 : 255;
    // Painted from back to front, stopping at the first failure: background, check box, check
    // mark, then the entry's picture. An entry with a submenu shows the arrow box in place of a
    // check box, even if it is marked as checked.
    if (Succeeded(hr) && (e.flags & (kCheckable | kChecked)) != 0 && e.subMenu == nullptr) {
        hr = mark(style_.checkBox, alpha);
        if (Succeeded(hr) && (e.flags & kChecked) != 0)
            hr = mark(style_.checkMark, alpha);
    }
    if (Succeeded(hr) && e.subMenu != nullptr) {
        hr = mark(style_.subMenuBox, alpha);
        if (Succeeded(hr))
            hr = mark(style_.subMenuArrow, alpha);
    }
    // The record holds a copy of the entry but only a pointer to its picture, so the picture must
    // outlive the popup.
    if (Succeeded(hr) && e.image != nullptr) {
        const GsMenuEntry::SCell& c = e.cells[greyed ? kLookGreyed : look];
        hr = sprite(e.image, e.offsetX, e.offsetY, {c.u, c.v}, e.width, e.height, alpha);
    }
    return hr;
}

HRESULT CTWork_PopupMenu::Draw() {
    // Captured pictures never show a popup.
    if (GetDrawMode() == 2 || container_ == nullptr)
        return S_OK;
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.ResetViewport();
    HRESULT hr = g_Graphics.BeginScene();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    HRESULT drawn = S_OK;
    // Drawn from the last child to the first: where neighbours overlap through the negative
    // spacing, the one with the lower index ends up on top.
    for (std::size_t i = container_->GetChildCount(); i-- > 0 && Succeeded(drawn);) {
        const CItem* c = container_->GetChildAt(i);
        // Being disabled is also what hides a level, so closed submenus need no separate
        // visibility flag.
        if ((c->GetFlags() & GsUIF::kDisabled) == 0)
            drawn = DrawWidget(c);
    }
    // Reached after a failed widget too, since each BeginScene needs its EndScene. The drawing
    // error is then reported ahead of one from here.
    hr = g_Graphics.EndScene();
    if (Failed(drawn))
        return ReportFailedCall(SRCLOC, drawn);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

namespace {

CTWork_PopupMenu* PopupOf(CTaskInfo* node) {
    if (node == nullptr)
        return nullptr;
    CTWork_PopupMenu* work = nullptr;
    return Succeeded(GetTaskWork(node, &work)) ? work : nullptr;
}

}  // namespace

TaskResult PopupMenuMove(CTaskInfo* task) {
    return RunTaskWork<CTWork_PopupMenu>(task, SRCLOC,
                                         [](CTWork_PopupMenu& w) { return w.Step(); });
}

TaskResult PopupMenuDraw(CTaskInfo* task) {
    return RunTaskWork<CTWork_PopupMenu>(task, SRCLOC, [](CTWork_PopupMenu& w) {
        if (const HRESULT hr = w.Draw(); Failed(hr))
            ReportHResultError(SRCLOC, hr);  // a missed frame, not fatal
        return S_OK;
    });
}

HRESULT OpenPopupMenu(CTaskInfo** slot, CTaskInfo* parent, const GsMenuOpenParam* request) {
    if (request == nullptr || request->menu == nullptr || request->control == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    CTaskInfo* node = CreateTask(slot, "");
    CTaskWorkAlloc<CTWork_PopupMenu> alloc;
    auto* work =
        node ? dynamic_cast<CTWork_PopupMenu*>(AttachWork(node, &ReleaseWorkCallback, alloc))
             : nullptr;
    if (node == nullptr || work == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    node->SetMoveFunc(&PopupMenuMove, nullptr);
    node->SetDrawFunc(&PopupMenuDraw, nullptr);
    node->SetMovePriority(request->movePriority);
    node->SetDrawPriority(request->drawPriority);
    EnableTask(node);
    LinkTask(parent, node);
    if (g_MenuImage != nullptr) {
        const HRESULT hr = g_MenuImage->UpdateFromSystemTexture(true);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    // Open copies the style, so a local is enough. Without loaded resources the image is null and
    // Open refuses with E_INVALIDARG.
    const GsMenuStyle style = MakeMenuStyle(g_MenuImage);
    const HRESULT hr = work->Open(node, request, &style);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        DisableTask(node);
        return hr;
    }
    return S_OK;
}

void ClosePopupMenu(CTaskInfo* node) {
    if (node == nullptr)
        return;
    if (CTWork_PopupMenu* work = PopupOf(node))
        work->Close(0);
}

bool IsPopupMenu(CTaskInfo* node) {
    return PopupOf(node) != nullptr;
}

bool HasPopupMenuFocus(CTaskInfo* node) {
    const CTWork_PopupMenu* work = PopupOf(node);
    return work != nullptr && work->HasFocus();
}

HRESULT LoadMenuResources() {
    // Makes a repeated load start afresh instead of leaving the earlier video texture behind.
    ReleaseMenuResources();
    // A failure leaves nothing half made, so no opening uploads an empty image.
    const auto fail = [](const CSourceLocation& where, HRESULT hr) {
        ReleaseMenuResources();
        return ReportFailedCall(where, hr);
    };
    HRESULT hr = g_MenuSystemImage.CreateSystemTexture(&g_Graphics, kImageSize, 0);
    if (Failed(hr))
        return fail(SRCLOC, hr);
    CVTexture* video = nullptr;
    hr = g_Graphics.CreateTexture(&video, kImageSize, 1, 0, false, "");
    if (Failed(hr))
        return fail(SRCLOC, hr);
    // Stored at once, so that a failure in a later step lets ReleaseMenuResources delete it.
    g_MenuImage = video;
    CArchiveReader file;
    hr = OpenArchiveMember(&file, "wnd.arc", "MenuBase.png", nullptr);
    if (Failed(hr))
        return fail(SRCLOC, hr);
    hr = LoadPngFromHandle(&g_MenuSystemImage, nullptr, file.GetHandle(), 0, false, nullptr,
                           nullptr);
    if (Failed(hr))
        return fail(SRCLOC, ReportMemberFailure(SRCLOC, hr, "wnd.arc", "MenuBase.png"));
    // Attaching only ties the two textures together here; OpenPopupMenu calls the update from the
    // system texture at each opening.
    hr = g_MenuImage->AttachSystemTexture(&g_MenuSystemImage);
    if (Failed(hr))
        return fail(SRCLOC, hr);
    return S_OK;
}

// The video texture goes before the system texture it is attached to. Calling this with nothing
// loaded skips the deletion, which LoadMenuResources relies on.
void ReleaseMenuResources() {
    if (g_MenuImage != nullptr) {
        if (CGraphics* g = g_MenuImage->GetGraphics())
            (void)g->DeleteTexture(g_MenuImage);  // false only for a texture it does not know
        g_MenuImage = nullptr;
    }
    g_MenuSystemImage.Term();
}

CVTexture* GetMenuImage() {
    return g_MenuImage;
}

// Null brings back the system sound effects.
void SetMenuSoundFunc(MenuSoundFunc func) {
    g_Sound = func;
}

}  // namespace GsMenu
}  // namespace talvenia::engine
