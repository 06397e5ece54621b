#pragma once
// What the party edit screen may do with a picked character and how a drop
// changes the strategy model. A position is (group, item): group 0-5 is
// player party group + 1 and item its role; group -1 is the reserve list and
// item a visible row. Every change goes to the live model at once; the
// screen shows the model's state after each drop.
#include <cstdint>

namespace talvenia::game {

namespace slg {
class CSLGCharacter;
class CSLGPlace;
class CSLGUnit;
}  // namespace slg

inline constexpr std::int32_t kPartyEditUnits = 6;
inline constexpr std::int32_t kPartyEditReserve = -1;

// Character flags word A: fixed in its party, may not go to the reserve list.
inline constexpr std::uint32_t kPartyCharaFixed = 8;
inline constexpr std::uint32_t kPartyCharaKeepsParty = 16;
// Unit state bits the screen reads beside the all-rounder bits.
inline constexpr std::uint32_t kPartyUnitDisabled = 0x100;
inline constexpr std::uint32_t kPartyUnitLocked = 0x20000000;

// A character is in a party while its unit id is 0 or more.
bool IsInParty(slg::CSLGCharacter* chara);
bool IsFixedChara(slg::CSLGCharacter* chara);
// Disabled or locked: such a unit takes part in no exchange.
bool IsUnitClosed(const slg::CSLGUnit* unit);

class CPartyEditRules {
public:
    // Party group + 1 of the unit control; a null unit shows nothing and
    // takes part in nothing.
    void LoadUnits();
    void SetUnit(std::int32_t group, slg::CSLGUnit* unit);
    slg::CSLGUnit* Unit(std::int32_t group) const;
    // The visible reserve rows (not owned); a row past them has no character.
    void SetRows(slg::CSLGCharacter* const* rows, std::int32_t count) {
        rows_ = rows;
        rowCount_ = count;
    }
    slg::CSLGCharacter* RowChara(std::int32_t row) const;
    // The request's map value; without one the map's selected place counts.
    void SetRequestPlace(slg::CSLGPlace* place) { requestPlace_ = place; }

    bool CanExchangeSlots(std::int32_t targetGroup, std::int32_t targetItem,
                          std::int32_t pickedGroup, std::int32_t pickedItem) const;
    void ApplyDrop(std::int32_t targetGroup, std::int32_t targetItem, std::int32_t pickedGroup,
                   std::int32_t pickedItem);
    // True when the model was changed.
    bool MoveBetweenSlots(std::int32_t targetGroup, std::int32_t targetItem,
                          std::int32_t pickedGroup, std::int32_t pickedItem);
    // Every party with characters off the map goes to the selected place
    // with IP 0.
    void PlaceUnplacedUnits();

    // The request's place, else the selected place, else null.
    slg::CSLGPlace* ScreenPlace() const;

private:
    // False for row onto row or a closed or missing unit; else the units
    // of the two positions (null for the reserve list).
    bool TakePart(std::int32_t targetGroup, std::int32_t pickedGroup, slg::CSLGUnit** target,
                  slg::CSLGUnit** picked) const;
    bool UnitPlacesAllow(const slg::CSLGUnit* target, const slg::CSLGUnit* picked) const;
    bool ReserveMayEnter(const slg::CSLGUnit* target, std::int32_t role,
                         slg::CSLGCharacter* reserve) const;

    slg::CSLGUnit* units_[kPartyEditUnits] = {};
    slg::CSLGCharacter* const* rows_ = nullptr;
    std::int32_t rowCount_ = 0;
    slg::CSLGPlace* requestPlace_ = nullptr;
};

}  // namespace talvenia::game
