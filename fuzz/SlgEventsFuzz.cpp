// Event registrations come from the scenario scripts (outside input), with
// texts and counts of the script's choosing. The input is a run of
// registrations, each {u32 kind, u32 fanction, u8 element count, operands},
// an operand {u32 flags, i32 value, u8 text length, text}; after every
// registration the five tests run on a small map with one unit.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzReports.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgUnitCtrl.h"

namespace talvenia::game::slg {

namespace {

// A cursor over the input that has no failure result: a value the remaining bytes can't fill reads
// as zero, so a truncated input still decodes to a registration.
class CReader {
public:
    CReader(const std::uint8_t* data, std::size_t size) : at_(data), end_(data + size) {}
    bool More() const { return at_ < end_; }
    template <class T>
    T Get() {
        T v{};
        if (static_cast<std::size_t>(end_ - at_) >= sizeof v) {
            // Texts of any length leave the cursor unaligned, so the bytes are copied rather than
            // read through a cast pointer.
            std::memcpy(&v, at_, sizeof v);
            at_ += sizeof v;
        } else {
            // A short tail is used up, not kept: with 3 bytes left, a 32-bit read gives 0 and
            // More() turns false, which ends the loops below.
            at_ = end_;
        }
        return v;
    }
    SSLGEventFactor Factor() {
        SSLGEventFactor f;
        f.flags = Get<std::uint32_t>();
        f.value = Get<std::int32_t>();
        const std::size_t n = std::min<std::size_t>(Get<std::uint8_t>(), end_ - at_);
        f.text.assign(reinterpret_cast<const char*>(at_), n);
        at_ += n;
        return f;
    }

private:
    const std::uint8_t* at_;
    const std::uint8_t* end_;
};

struct SWorld {
    SWorld() {
        SMapScene scene;
        scene.name = "fuzz";
        for (const char* name : {"gate", "hill"}) {
            SScenePoint p;
            p.name = name;
            // Taken before the push, so the number equals the index: gate is 0, hill is 1.
            p.pointNumber = static_cast<std::uint16_t>(scene.points.size());
            p.kindOwner = 1u << 16;
            scene.points.push_back(p);
        }
        (void)SLGPlaceCtrl().MakePlaceList(scene);
        gate = SLGPlaceCtrl().FindPlace("gate");
        auto* c = new CSLGCharacter;
        c->SetNumber(1);
        SLGUnitCtrl().AddCharacterToSide(false, c, "hero");
        (void)SLGUnitCtrl().MakeUnit("party", false, gate, nullptr, 0, 0, kPlayerOwner, c, nullptr,
                                     nullptr, 0, &unit);
    }
    CSLGPlace* gate = nullptr;
    CSLGUnit* unit = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input and kept for the whole process, so later inputs share the same unit
    // and place.
    static SWorld world;
    CSLGEventStack& events = SLGEventStack();
    CReader in(data, size);
    for (int n = 0; n < 32 && in.More(); ++n) {
        const auto kind = in.Get<std::uint32_t>();
        const auto fanction = in.Get<std::uint32_t>();
        const int count = in.Get<std::uint8_t>();
        // The primary operand is not part of the count: a count of 2 reads three operands.
        SSLGEventFactor primary = in.Factor();
        std::vector<SSLGEventFactor> elements;
        // The count byte may promise up to 255 operands; the loop ends with the input, and the
        // registration gets the number decoded.
        for (int i = 0; i < count && in.More(); ++i) {
            elements.push_back(in.Factor());
        }
        (void)events.SLGEventStackRegistory(kind, fanction, &primary,
                                            static_cast<int>(elements.size()), elements.data(),
                                            "label", "scenario");
        (void)events.CheckIT();
        (void)events.CheckMove(world.unit, world.gate);
        // Set before the after-battle test, with no second unit.
        events.SetBattleUnits(world.unit, nullptr);
        (void)events.CheckAfterBattle(world.unit, world.gate);
        (void)events.CheckMoveEnd(world.unit, world.gate, 1);
        (void)events.CheckLevelUp();
        if (events.Count(CSLGEventStack::kWait) > 64) {
            (void)events.NextEventStack();
        }
    }
    // The stack outlives this call, so registrations left in it would make the next input's result
    // depend on this one.
    events.ClearAll();
    return 0;
}

}  // namespace talvenia::game::slg
