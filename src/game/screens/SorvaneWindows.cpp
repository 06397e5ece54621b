/*
 * Draws the sorvane screen's three windows: a character's profile pages, its learned sorvanes as
 * text lines, and the details of one skill. They share a base that adds the window's position and
 * colour to each part at draw time, and the two paged windows share a pager for arrows and page
 * numbers. Setup hands over textures and digits, then SetChara or Show fills in the content, and
 * Draw stops at the first failing part. The profile window needs two calls for a new character:
 * SetChara loads the pages and ShowFirstPage puts them on show.
 */
#include "game/screens/SorvaneWindows.h"

#include <algorithm>
#include <cstdio>

#include "engine/draw2d/VirtualScreen.h"
#include "engine/graphics/Graphics.h"
#include "engine/picture/KelTexture.h"
#include "game/data/GameTables.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/SkillPanel.h"
#include "game/screens/StatusValues.h"
#include "lib/input/Input.h"
#include "lib/report/ReportBox.h"
#include "platform/dialog/MessageBox.h"

namespace talvenia::game {

using engine::SKelRect;

namespace {

constexpr SKelRect kProfBack{248, 0, 495, 159}, kProfTitle{250, 159, 486, 192};
constexpr SKelRect kListBack{1, 0, 248, 278}, kListTitle{251, 197, 512, 233};
constexpr SKelRect kSkillBack{1, 278, 494, 412}, kSkillTitle{265, 233, 424, 276};
// Cells are picked by arrow state: 0 at rest, 1 hovered, 2 pressed. The fourth cell repeats the
// pressed one.
constexpr SKelRect kBackArrow[4] = {
    {3, 415, 11, 429}, {3, 431, 11, 445}, {3, 447, 11, 461}, {3, 447, 11, 461}};
constexpr SKelRect kForwardArrow[4] = {
    {85, 415, 93, 429}, {85, 431, 93, 445}, {85, 447, 93, 461}, {85, 447, 93, 461}};
constexpr SKelRect kCursor{0, 473, 24, 490};
constexpr std::int32_t kGlyphSeparator = 13;

// Offsets from the window's top left corner; Place adds the window position, so the pager itself
// holds no fixed screen coordinates.
constexpr SSorvPager::SLayout kProfPager{190, 136, 203, 137, 210, 136, 220, 137, 230, 136};
constexpr SSorvPager::SLayout kListPager{181, 253, 196, 254, 208, 252, 218, 254, 230, 253};

constexpr std::int32_t kLineX = 41, kLineY = 8, kLineStep = 20, kCursorLeft = 30;
constexpr std::int32_t kLineHeight = 16, kLineWeight = 500;

// The skill window's parts.
constexpr std::int32_t kBadgeX = 168, kNameY = 10, kTimingY = 25, kTargetY = 43, kIconY = 82,
                       kDurationKindY = 101;
constexpr std::int32_t kMaterialX = 226, kForceX = 252, kNumberY = 68, kDurationX = 188,
                       kDurationY = 104;
constexpr std::int32_t kTimingRows = 8, kTargetRows = 11, kDurationRows = 3;

// The badges stand in two runs on the sheet: rows 0 to 4 start at 1 and step by 26, so row 4
// starts at 105, while row 5 jumps to 399 and row 7 starts at 451.
constexpr SKelRect TimingBadge(std::int32_t row) {
    const std::int32_t top = row < 5 ? 1 + 26 * row : 399 + 26 * (row - 5);
    return {1, top, 171, top + 24};
}
constexpr SKelRect TargetBadge(std::int32_t row) {
    return {173, 1 + 27 * row, 318, 26 + 27 * row};
}
constexpr SKelRect DurationBadge(std::int32_t row) {
    return {356, 124 + 27 * row, 432, 149 + 27 * row};
}
static_assert(TimingBadge(5).top == 399 && TargetBadge(10).top == 271 &&
              DurationBadge(2).bottom == 203);

}  // namespace

// Abilities 0 and 1 share the first icon member, and ability 3 gives kSkillMemberAbility + 2. The
// sum is made in 64 bits so that a huge ability yields -1 instead of overflowing; callers take -1
// as no icon.
std::int32_t SorvIconMember(std::int32_t ability) {
    if (ability < 0)
        return -1;
    const std::int64_t member = std::int64_t{kSkillMemberAbility} + std::max(ability, 1) - 1;
    return member > 0x7FFFFFFF ? -1 : static_cast<std::int32_t>(member);
}

// --- the base ---

void CSorvWindow::SetupFrame(engine::CVTexture* parts, const SKelRect& back, const SKelRect& title,
                             std::int32_t titleX, std::int32_t titleY) {
    parts_ = parts;
    back_.SetTexture(parts);
    back_.SetSourceRectFromRect(back);
    title_.SetTexture(parts);
    title_.SetSourceRectFromRect(title);
    titleX_ = titleX;
    titleY_ = titleY;
}

// Offsets are relative to the window, and colour and position are set again on each call, so
// moving or fading the window carries its parts along. A part without a texture or hidden counts
// as success, which lets callers chain parts on the result without testing for absent ones.
HRESULT CSorvWindow::DrawPart(gpu::Device* device, engine::CKelTLSquareRender& part,
                              std::int32_t ox, std::int32_t oy) {
    if (!part.GetTexture() || !part.IsVisible())
        return S_OK;
    part.SetColour(colour_);
    part.SetPos(x_ + ox, y_ + oy);
    return part.Render(device);
}

HRESULT CSorvWindow::DrawNumber(gpu::Device* device, engine::CKelNumberRender& number,
                                std::int32_t ox, std::int32_t oy) {
    number.SetColour(colour_);
    number.SetPosition(x_ + ox, y_ + oy);
    return number.Render(device);
}

HRESULT CSorvWindow::DrawFrame(gpu::Device* device) {
    HRESULT hr = DrawPart(device, back_, 0, 0);
    if (Succeeded(hr))
        hr = DrawPart(device, title_, titleX_, titleY_);
    return hr;
}

// --- the page arrows ---

void SSorvPager::Setup(engine::CVTexture* parts, engine::CKelNumTexResouce* digits) {
    arrows[kBack].SetTexture(parts);
    arrows[kBack].SetCellTable(kBackArrow);
    arrows[kForward].SetTexture(parts);
    arrows[kForward].SetCellTable(kForwardArrow);
    for (std::int32_t i = 0; i < 2; ++i)
        arrows[i].SetSourceRectFromRect((i == kBack ? kBackArrow : kForwardArrow)[0]);
    ResetArrows();
    for (engine::CKelNumberRender* n : {&page, &count}) {
        n->SetResource(digits);
        n->SetAlign(1);
    }
    separator.SetGlyph(digits, kGlyphSeparator);
}

// Setting one arrow also puts the other back to rest, so at most one is lit; an index matching
// neither, such as -1, rests both.
void SSorvPager::SetArrowHover(std::int32_t i) {
    for (std::int32_t k = 0; k < 2; ++k)
        arrows[k].SetState(k == i ? 1 : 0);
}

void SSorvPager::SetArrowPressed(std::int32_t i) {
    for (std::int32_t k = 0; k < 2; ++k)
        arrows[k].SetState(k == i ? 2 : 0);
}

void SSorvPager::ResetArrows() {
    for (engine::CKelButtonRender<long>& a : arrows)
        a.SetState(0);
}

void SSorvPager::Place(const SLayout& at, std::int32_t x, std::int32_t y, std::uint32_t colour) {
    arrows[kBack].SetPos(x + at.backX, y + at.backY);
    arrows[kForward].SetPos(x + at.forwardX, y + at.forwardY);
    separator.SetPos(x + at.sepX, y + at.sepY);
    page.SetPosition(x + at.pageX, y + at.pageY);
    count.SetPosition(x + at.countX, y + at.countY);
    // The casts give the braced list a single element type, which the loop needs because arrows
    // and separator are different classes.
    for (engine::CKelTLSquareRender* q :
         {static_cast<engine::CKelTLSquareRender*>(&arrows[kBack]),
          static_cast<engine::CKelTLSquareRender*>(&arrows[kForward]),
          static_cast<engine::CKelTLSquareRender*>(&separator)})
        q->SetColour(colour);
    page.SetColour(colour);
    count.SetColour(colour);
}

HRESULT SSorvPager::Draw(gpu::Device* device) {
    HRESULT hr = arrows[kBack].Render(device);
    if (Succeeded(hr))
        hr = arrows[kForward].Render(device);
    if (Succeeded(hr))
        hr = count.Render(device);
    if (Succeeded(hr))
        hr = separator.Render(device);
    if (Succeeded(hr))
        hr = page.Render(device);
    return hr;
}

// --- the profile window ---

void CSorvProfWindow::Setup(engine::CVTexture* parts, engine::CKelNumTexResouce* digits) {
    SetupFrame(parts, kProfBack, kProfTitle, 50, -25);
    pictures_.Release();
    pager_.Setup(parts, digits);
}

// Changes the page data but not the quads, which go on showing the old character until
// ShowFirstPage. The pages of both characters are therefore held in list_ for a while. A null
// character ends with no pages.
void CSorvProfWindow::SetChara(CCharaInfo* chara) {
    chara_ = chara;
    page_ = 1;
    pageCount_ = chara ? static_cast<std::int32_t>(std::min<std::uint32_t>(
                             StatusBeastPictureCount(*chara), kSkillMaxPages))
                       : 0;
    own_.clear();
    generic_.clear();
    queued_.clear();
    char stem[64] = {};
    if (chara)
        chara->GetDataNameStem(stem, sizeof stem);
    // Each page has two candidate names, for page 2 "gbpr-<stem>-002.png" and "gbpr-000-002.png";
    // queued_ records the name that QueueOwnOrGeneric returned, which ShowFirstPage later needs to
    // decide what to unload.
    for (std::int32_t n = 1; n <= pageCount_; ++n) {
        char own[128], generic[64];
        (void)std::snprintf(own, sizeof own, "gbpr-%s-%03d.png", stem, n);
        (void)std::snprintf(generic, sizeof generic, "gbpr-000-%03d.png", n);
        own_.emplace_back(own);
        generic_.emplace_back(generic);
        queued_.push_back(
            QueueOwnOrGeneric(list_, kSkillPageArchive, own_.back(), generic_.back()));
    }
    (void)list_.LoadAll();  // a missing page shows as no picture
    pager_.page.SetNumber(1);
    pager_.count.SetNumber(pageCount_);
}

// Pages count from 1 while the name lists count from 0. Out of range numbers give null, and a page
// whose picture did not load must be expected as well.
engine::SKelTextureRequest* CSorvProfWindow::FindPage(std::int32_t n) {
    if (n < 1 || n > static_cast<std::int32_t>(own_.size()))
        return nullptr;
    return FindLoadedPicture(list_, kSkillPageArchive, own_[n - 1], generic_[n - 1]);
}

void CSorvProfWindow::ShowFirstPage() {
    // The quads let go of their pictures before list_ drops the old pages below, so no quad is
    // left pointing at a removed texture. A generic page used by both characters is in queued_ too
    // and stays loaded.
    pictures_.Release();
    pictures_.ResetReport();
    // The old character's pages go only now that the new ones have loaded.
    for (const std::string& name : shown_)
        if (std::find(queued_.begin(), queued_.end(), name) == queued_.end())
            list_.Remove(kSkillPageArchive, name.c_str());
    shown_ = queued_;
    if (pageCount_ > 0)
        pictures_.SetPicture(0, FindPage(1));
    // The second page is put in place now but kept hidden.
    if (pageCount_ > 1)
        pictures_.SetPicture(1, FindPage(2));
    pictures_.Quad(0).SetVisible(pageCount_ > 0);
    pictures_.Quad(1).SetVisible(false);
    page_ = 1;
    pager_.page.SetNumber(1);
}

// Pages do not wrap: at either end the current number comes back and no turn starts. A direction
// of 0 counts as backward. On a real turn the new page goes in first and the old one second, and
// StepWipe then has to be called to advance the motion.
std::int32_t CSorvProfWindow::TurnPage(std::int32_t direction) {
    const std::int32_t old = page_;
    const std::int32_t next = direction > 0 ? page_ + 1 : page_ - 1;
    if (next < 1 || next > pageCount_)
        return page_;
    page_ = next;
    pictures_.BeginTurn(FindPage(page_), FindPage(old));
    pager_.page.SetNumber(page_);
    return page_;
}

int CSorvProfWindow::StepWipe(std::uint32_t milliseconds) {
    return pictures_.Step(milliseconds);
}

bool CSorvProfWindow::IsArrowHit(std::int32_t i) {
    if (pageCount_ <= 1 || i < 0 || i > 1)
        return false;
    // Placing first makes the test use the window's current position, even when it has moved since
    // the last draw.
    pager_.Place(kProfPager, x_, y_, colour_);
    return pager_.IsArrowHit(i);
}

HRESULT CSorvProfWindow::Draw(engine::CGraphics* graphics) {
    gpu::Device* device = graphics->GetDevicePointer();
    HRESULT hr = DrawFrame(device);
    for (std::int32_t j = 0; j < 2 && Succeeded(hr); ++j) {
        engine::CKelTLSquareRender& q = pictures_.Quad(j);
        // The quad is shifted by the left edge of its source rectangle, so a partly wiped page
        // stays aligned: with a left edge of 40 it is drawn 40 to the right and its remaining
        // pixels keep their place.
        hr = DrawPart(device, q, q.GetSourceRect().left, 0);
    }
    if (pageCount_ > 1 && Succeeded(hr)) {
        pager_.Place(kProfPager, x_, y_, colour_);
        hr = pager_.Draw(device);
    }
    return hr;
}

void CSorvProfWindow::Release() {
    // Pictures go before the list that owns the loaded textures they show.
    pictures_.Release();
    list_.Release();
    shown_.clear();
    own_.clear();
    generic_.clear();
    queued_.clear();
    chara_ = nullptr;
}

// --- the list window ---

void CSorvListWindow::Setup(engine::CVTexture* parts, engine::CKelNumTexResouce* digits) {
    SetupFrame(parts, kListBack, kListTitle, 20, -32);
    cursorQuad_.SetTexture(parts);
    cursorQuad_.SetSourceRectFromRect(kCursor);
    pager_.Setup(parts, digits);
    for (std::unique_ptr<engine::IKelLineText>& t : texts_)
        t = engine::MakeKelLineText();
}

void CSorvListWindow::SetChara(CCharaInfo* chara) {
    chara_ = chara;
    const CGodBeastInfo* beast = chara ? chara->GetBeastInfo() : nullptr;
    const std::uint32_t n = beast ? beast->CountSorvanes() : 0;
    // Rounds up to whole pages, so kLines + 1 sorvanes make two. The count is capped at
    // kLearnedSorvanes, the size of the slot copy below, and an empty list still has one page.
    pageCount_ =
        n <= static_cast<std::uint32_t>(kLines)
            ? 1
            : static_cast<std::int32_t>((std::min(n, kLearnedSorvanes) + kLines - 1) / kLines);
    page_ = 1;
    // The slots are copied here, so a sorvane learned later appears only after another SetChara.
    for (std::uint32_t i = 0; i < kLearnedSorvanes; ++i)
        slots_[i] = beast ? static_cast<std::int32_t>(beast->GetSorvaneSlot(i)) : 0;
    cursor_ = n >= 1 ? 0 : -1;
    pager_.count.SetNumber(pageCount_);
    pager_.page.SetNumber(1);
    FillPage();
}

// Rebuilds the lines of page_ from slots_; page 2 starts at slot kLines. Both arrays are cleared
// first, so a line left unfilled shows nothing of the previous page. A line can hold an entry and
// still have texted_ false, when its name is missing or could not be set; such a line is neither
// drawn nor hit.
void CSorvListWindow::FillPage() {
    std::fill(std::begin(entries_), std::end(entries_), 0);
    std::fill(std::begin(texted_), std::end(texted_), false);
    const std::int32_t first = kLines * (page_ - 1);
    for (std::int32_t i = first;
         i < first + kLines && i < static_cast<std::int32_t>(kLearnedSorvanes); ++i) {
        if (slots_[i] < 1)
            break;  // a gap ends the page
        entries_[i - first] = slots_[i];
    }
    for (std::int32_t line = 0; line < kLines; ++line) {
        // Sorvane numbers start at 1 and table records at 0, so number 1 reads record 0.
        const std::int32_t s = entries_[line];
        // A number past the sorvane table has no name to show.
        const CSorvane* record =
            s >= 1 ? SorvaneArray().GetAt(static_cast<std::uint32_t>(s - 1)) : nullptr;
        if (record && texts_[line])
            texted_[line] =
                Succeeded(texts_[line]->SetText(record->GetName(), kLineHeight, kLineWeight));
    }
}

void CSorvListWindow::TurnPage(std::int32_t direction) {
    if (direction < 0)
        page_ = std::max(page_ - 1, 1);
    else if (direction > 0)
        page_ = std::min(page_ + 1, pageCount_);
    // The cursor returns to the top line even when the page was already the first or last and did
    // not change.
    cursor_ = 0;
    FillPage();
    pager_.page.SetNumber(page_);
}

// Because FillPage stops at the first gap, the count is also the index of the first empty line.
std::int32_t CSorvListWindow::CountEntries() const {
    return static_cast<std::int32_t>(std::count_if(std::begin(entries_), std::end(entries_),
                                                   [](std::int32_t s) { return s > 0; }));
}

bool CSorvListWindow::IsEntryHit(std::int32_t line) const {
    if (line < 0 || line >= kLines || entries_[line] < 1 || !texted_[line])
        return false;
    std::int32_t w = 0, h = 0;
    texts_[line]->Measure(&w, &h);
    const lib::CInputPlus& in = lib::GlobalInput();
    return engine::CVFS::HitTest(engine::g_ScreenFit, in.MouseX(), in.MouseY(), x_ + kLineX,
                                 y_ + kLineY + kLineStep * line, w, h);
}

bool CSorvListWindow::IsArrowHit(std::int32_t i) {
    if (pageCount_ <= 1 || i < 0 || i > 1)
        return false;
    pager_.Place(kListPager, x_, y_, colour_);
    return pager_.IsArrowHit(i);
}

HRESULT CSorvListWindow::Draw(engine::CGraphics* graphics) {
    gpu::Device* device = graphics->GetDevicePointer();
    HRESULT hr = DrawFrame(device);
    for (std::int32_t line = 0; line < kLines && Succeeded(hr); ++line)
        if (texted_[line])
            hr = texts_[line]->Draw(graphics, x_ + kLineX, y_ + kLineY + kLineStep * line, 1.0f,
                                    1.0f, GetAlpha());
    if (pageCount_ > 1 && Succeeded(hr)) {
        pager_.Place(kListPager, x_, y_, colour_);
        hr = pager_.Draw(device);
    }
    // The cursor is drawn last, 11 from the window's left edge, on the same line step as the text;
    // -1 means no cursor.
    if (cursor_ >= 0 && cursor_ < kLines && Succeeded(hr))
        hr = DrawPart(device, cursorQuad_, kLineX - kCursorLeft, kLineY + kLineStep * cursor_);
    return hr;
}

void CSorvListWindow::Release() {
    for (std::unique_ptr<engine::IKelLineText>& t : texts_) {
        if (t)
            t->Release();
        t.reset();
    }
    // Clearing these flags is what keeps Draw and IsEntryHit away from the text objects just
    // destroyed, since both test texted_ and not the pointer.
    std::fill(std::begin(texted_), std::end(texted_), false);
    list_.Release();
    chara_ = nullptr;
}

// --- the skill window ---

void CSorvSkillWindow::Setup(engine::CVTexture* parts, engine::CVTexture* badges,
                             engine::CKelNumTexResouce* digits) {
    SetupFrame(parts, kSkillBack, kSkillTitle, -20, -32);
    badges_ = badges;
    for (engine::CKelTLSquareRender* q : {&timing_, &target_, &durationKind_})
        q->SetTexture(badges);
    material_.SetResource(digits);
    material_.SetAlign(0);
    duration_.SetResource(digits);
    duration_.SetAlign(0);
    force_.SetResource(digits);
    force_.SetAlign(1);
    name_ = engine::MakeKelLineText();
}

// Prepares all parts once so that Draw only has to place them. A null skill returns early and
// leaves the old parts as they are, which is harmless because Draw stops after the frame when
// skill_ is null.
void CSorvSkillWindow::Show(CCharaInfo*, const CSkillInfo* skill) {
    skill_ = skill;
    if (!skill)
        return;
    timingRow_ = SkillTimingRow(skill->GetTiming());
    timing_.SetVisible(timingRow_ >= 0 && timingRow_ < kTimingRows);
    if (timing_.IsVisible())
        timing_.SetSourceRectFromRect(TimingBadge(timingRow_));
    targetRow_ = GetTargetKindIndex(skill->GetEnemyTarget());
    // Rows beyond the sheet's 11 target badges become -1, the same as no target, and hide the
    // badge.
    if (targetRow_ >= kTargetRows)
        targetRow_ = -1;
    target_.SetVisible(targetRow_ >= 0);
    if (target_.IsVisible())
        target_.SetSourceRectFromRect(TargetBadge(targetRow_));
    const std::int64_t d = skill->GetEnemyDuration();
    durationRow_ = SkillDurationKind(d);
    durationKind_.SetVisible(durationRow_ >= 0 && durationRow_ < kDurationRows);
    // The rectangle is set even for a row outside 0 to 2, where it means nothing; the visibility
    // set above keeps it from being drawn.
    durationKind_.SetSourceRectFromRect(DurationBadge(durationRow_));
    // Shows the size without the sign, so -5 appears as 5, and caps it before narrowing to 32
    // bits.
    duration_.SetNumber(
        static_cast<std::int32_t>(std::min<std::int64_t>(d < 0 ? -d : d, 0x7FFFFFFF)));
    if (name_)
        (void)name_->SetText(skill->GetName(), 18, 500);
    material_.SetNumber(skill->GetMaterial());
    force_.SetNumber(skill->GetForce());
    // The old icon is released before the new one loads, and the quad's texture is cleared with
    // it. If the load fails or the ability has no icon, DrawPart then skips the quad instead of
    // using a released texture.
    engine::KelReleaseTextureEntry(&icon_);
    iconQuad_.SetTexture(nullptr);
    const std::int32_t member = SorvIconMember(skill->GetAbility());
    if (member >= 0 && Succeeded(engine::KelLoadArchiveTextureEntry(
                           &icon_, kExclArchive, static_cast<std::uint32_t>(member)))) {
        iconQuad_.SetTexture(icon_.video);
        iconQuad_.SetSourceRect(0, 0, PictureSide(icon_.size.width),
                                PictureSide(icon_.size.height));
    } else if (member >= 0 && !reported_) {
        reported_ = true;  // no picture: nothing drawn, said once
        lib::ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, nullptr, "%s", "");
    }
}

HRESULT CSorvSkillWindow::Draw(engine::CGraphics* graphics) {
    gpu::Device* device = graphics->GetDevicePointer();
    HRESULT hr = DrawFrame(device);
    // A failed frame and a missing skill both end here; with no skill the result is the frame's
    // success.
    if (!skill_ || Failed(hr))
        return hr;
    if (name_)
        hr = name_->Draw(graphics, x_ + kBadgeX, y_ + kNameY, 1.0f, 1.0f, GetAlpha());
    if (Succeeded(hr))
        hr = DrawPart(device, timing_, kBadgeX, kTimingY);
    if (Succeeded(hr))
        hr = DrawPart(device, target_, kBadgeX, kTargetY);
    if (Succeeded(hr))
        hr = DrawPart(device, iconQuad_, kBadgeX, kIconY);
    if (Succeeded(hr))
        hr = DrawPart(device, durationKind_, kBadgeX, kDurationKindY);
    if (Succeeded(hr))
        hr = DrawNumber(device, material_, kMaterialX, kNumberY);
    if (Succeeded(hr))
        hr = DrawNumber(device, force_, kForceX, kNumberY);
    // The number belongs to duration row 1 alone; the other rows show just their badge, although
    // Show sets the number for them too.
    if (durationRow_ == 1 && Succeeded(hr))
        hr = DrawNumber(device, duration_, kDurationX, kDurationY);
    return hr;
}

void CSorvSkillWindow::Release() {
    engine::KelReleaseTextureEntry(&icon_);
    iconQuad_.SetTexture(nullptr);
    if (name_)
        name_->Release();
    name_.reset();
    list_.Release();
    // With skill_ null, a later Draw goes no further than the frame.
    skill_ = nullptr;
}

}  // namespace talvenia::game
