/*
 * Keeps one skill reference for each skill of the player beasts' sets in a single block, and
 * applies the skills that sorvanes teach. Create has to run once the skill sets are loaded, since
 * it fixes each beast's start and length, through which the lookups, refills and saves find their
 * references. The sorvane functions do not use the block: they go from a sorvane entry to a skill
 * of the beast's set and from there to a cell of the character's beast.
 */
#include "game/data/SkillBullet.h"

#include <new>

#include "game/data/GameTables.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

// References stored for the first beast in a save of the old version, whatever the length of its
// set now.
constexpr std::uint32_t kOldFirstRun = 72;

HRESULT BadSorvaneIndex(std::int32_t n) {
    Report(SRCLOC, ReportLevel::Error, text::Cp932("ソルヴァーネデータのインデックスが不正です %d"),
           n);
    return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
}

}  // namespace

HRESULT CSkillBullet::Create() {
    Release();
    std::uint32_t total = 0;
    for (std::uint32_t b = 0; b < kPlayerBeasts; ++b) {
        // Running sum of the lengths: sets of 5, 3 and 4 skills start at 0, 5 and 8.
        start_[b] = total;
        length_[b] = SkillSet(b).GetCount();
        total += length_[b];
    }
    block_.reset(new (std::nothrow) CSkillRef[total]);
    if (block_ == nullptr && total > 0) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("メモリーの確保に失敗"));
        (void)ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
        // Sets the lengths back to 0, so that later loops and lookups do not reach into a block
        // that was not allocated.
        Release();
        return E_OUTOFMEMORY;
    }
    for (std::uint32_t b = 0; b < kPlayerBeasts; ++b)
        for (std::uint32_t i = 0; i < length_[b]; ++i)
            block_[start_[b] + i].Init(SkillSet(b).GetAt(i));
    return S_OK;
}

void CSkillBullet::Release() {
    block_.reset();
    for (std::uint32_t b = 0; b < kPlayerBeasts; ++b)
        start_[b] = length_[b] = 0;
}

// The beast is counted from 1 and the index from 0. The pointer leads into the block and ends with
// the next Create or Release.
CSkillRef* CSkillBullet::GetSkil(std::int32_t beastId, std::int32_t index) {
    if (beastId < 1 || beastId > static_cast<std::int32_t>(kPlayerBeasts)) {
        Report(SRCLOC, ReportLevel::Error, text::Cp932("神獣のＩＤが不正です %d"), beastId);
        (void)ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    const std::uint32_t b = static_cast<std::uint32_t>(beastId - 1);
    if (index < 0 || static_cast<std::uint32_t>(index) >= length_[b]) {
        Report(SRCLOC, ReportLevel::Error, text::Cp932("スキルの参照インデックスが不正です %d"),
               index);
        (void)ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    return &block_[start_[b] + static_cast<std::uint32_t>(index)];
}

std::uint32_t CSkillBullet::GetRunLength(std::uint32_t beastId) const {
    return beastId >= 1 && beastId <= kPlayerBeasts ? length_[beastId - 1] : 0;
}

void CSkillBullet::RefillAll() {
    for (std::uint32_t b = 0; b < kPlayerBeasts; ++b)
        for (std::uint32_t i = 0; i < length_[b]; ++i) {
            block_[start_[b] + i].Refill();
            block_[start_[b] + i].ClearFraction();
        }
}

// Writes neither a version nor the lengths, so the reader must know the version and have sets of
// matching length.
HRESULT CSkillBullet::WriteSave(os::FileHandle h) const {
    for (std::uint32_t b = 0; b < kPlayerBeasts; ++b)
        for (std::uint32_t i = 0; i < length_[b]; ++i)
            if (const HRESULT hr = block_[start_[b] + i].WriteSave(h); Failed(hr))
                return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

HRESULT CSkillBullet::ReadSave(os::FileHandle h, std::uint32_t version) {
    if (version != kSkillBulletVersion && version != kSkillBulletVersionOld)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error : version=0x%08X",
                        version);
    for (std::uint32_t b = 0; b < kPlayerBeasts; ++b) {
        const bool old = b == 0 && version == kSkillBulletVersionOld;
        const std::uint32_t stored = old ? kOldFirstRun : length_[b];
        for (std::uint32_t i = 0; i < stored; ++i) {
            CSkillRef spare;
            // With 72 stored and a set of 70, the last two are read into spare so that the next
            // beast starts at the right place in the file.
            CSkillRef& ref = i < length_[b] ? block_[start_[b] + i] : spare;
            if (const HRESULT hr = ref.ReadSave(h, b + 1); Failed(hr))
                return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
        }
        // With 72 stored and a set of 80, references 72 to 79 have no saved state and are
        // refilled. For the current version stored equals the length and the loop does nothing.
        for (std::uint32_t i = stored; i < length_[b]; ++i)
            block_[start_[b] + i].Refill();
    }
    return S_OK;
}

CSkillBullet& SkillBullet() {
    static CSkillBullet bullet;
    return bullet;
}

const CSkillInfo* GetSorvaneSkill(const CGodBeastInfo& beast, std::int32_t n) {
    if (n < 1) {
        (void)BadSorvaneIndex(n);
        return nullptr;
    }
    const std::uint32_t number = beast.GetNumber();
    // A beast outside the player range gives null without a report, unlike an n below 1.
    if (number < 1 || number > kPlayerBeasts)
        return nullptr;
    const CSkillSorvane* entry =
        SkillSorvaneList(number - 1).GetAt(static_cast<std::uint32_t>(n - 1));
    if (entry == nullptr || entry->GetLocalSkill() < 1)
        return nullptr;
    // The entry's skill id counts from 1, while FindSkill is given an index from 0.
    return FindSkill(number, entry->GetLocalSkill() - 1);
}

const CSkillInfo* TUtilityGetLearningSkill(CCharaInfo& character, std::int32_t n) {
    return GetSorvaneSkill(*character.GetBeastInfoAddress(), n);
}

HRESULT TUtilityLearningSkill(CCharaInfo& character, std::int32_t n, std::int32_t column) {
    if (n < 1)
        return BadSorvaneIndex(n);
    CGodBeastInfo& beast = *character.GetBeastInfoAddress();
    const CSkillInfo* skill = GetSorvaneSkill(beast, n);
    if (skill == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error : sorvane=%d", n);
    const std::int32_t row = GetSkillTypeColumn(*skill);
    if (row < 0)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error : type=%d",
                        skill->GetType());
    // The cell is filled before the sorvane is recorded, so a failure here leaves the learned list
    // as it was.
    if (const HRESULT hr = beast.SetCell(row, column, skill->GetLocalId() - 1); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error : column=%d", column);
    (void)beast.AddSorvane(static_cast<std::uint32_t>(n));
    return S_OK;
}

HRESULT SetBeastSkillCell(CCharaInfo& character, std::int32_t row, std::int32_t column,
                          std::int32_t localIndex) {
    return character.GetBeastInfoAddress()->SetCell(row, column, localIndex);
}

bool CanLearnSorvane(CCharaInfo& character, std::int32_t n) {
    // n is tested first because a negative number cast to unsigned would become a huge sorvane
    // number.
    return n >= 1 &&
           character.GetBeastInfoAddress()->CanLearnSorvane(static_cast<std::uint32_t>(n));
}

const COrihalconName* GetEquippedOrihalcon(CCharaInfo& character, std::uint32_t slot) {
    return character.GetOrihalconName(slot);
}

void GiveOrihalconNameChecked(CCharaInfo& character, std::uint32_t slot, std::int32_t number) {
    // Zero and below are only reported; the caller gets no result to check.
    if (number <= 0) {
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("指定されたオリハルコンネーム番号 %d は不正です。"), number);
        return;
    }
    character.GiveOrihalconName(slot, static_cast<std::uint16_t>(number));
}

}  // namespace talvenia::game
