/*
 * Carries out the script commands that create, delete and change objects, gives helpers for
 * setting up backgrounds, and registers the handlers, those for motions included. A script names
 * an object by type and local id, and MakeObjectId turns the pair into the manager's id through
 * the kTypes table. Most commands decode their parameters, pass an action to ForEachTarget, which
 * applies it to one object or to the type's whole range, and then advance the script. Image loads
 * are requested by some commands and waited for by another, whose handler polls until no target is
 * loading.
 */
#include "engine/gamecmd/ObjectCommands.h"

#include <cstdio>
#include <new>

#include "engine/advobject/Manager.h"
#include "engine/advobject/MotionModules.h"
#include "engine/graphics/Graphics.h"
#include "engine/scenario/ScriptCommandTable.h"
#include "engine/scenario/ScriptStd.h"
#include "engine/scenario/SkipState.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "platform/text/Cp932.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

namespace {

using AdvObject::CManager;
using AdvObject::CObject;

// One object type, whose number is its row in kTypes. The types share one id space, so the same
// object can have several names: bg 5 is also native 5, and bustup 3 is also native 13.
struct STypeRow {
    const char* name;
    std::uint32_t idBase;  // object id = local id + base
    std::uint32_t first;   // range of the all-objects form
    std::uint32_t end;
};
// The ranges are half open: bustup runs from id 11 to 110, its local ids 1 to 100. The native
// range takes in the other four, so its all-objects form reaches their objects too.
constexpr STypeRow kTypes[] = {
    {"native", 0, 1, 0xFFFFFFF1u},  {"bg", 0, 1, 11},
    {"bustup", 10, 11, 111},        {"filter", 110, 111, 121},
    {"environment", 120, 121, 131},
};
constexpr std::uint32_t kTypeCount = 5;

// Indexed by the result of LayerIndex. Entry 0 serves a refused layer, which thus gets the same
// zero flags and zero priority base as layer 1.
constexpr std::uint32_t kLayerFlags[] = {0, 0, 0x10, 0x20, 0x30};
constexpr std::uint32_t kLayerPriorityBase[] = {0, 0, 0x4000000, 0x6000000, 0xFE000000u};
// An image id is the bank times this step plus an index: index 25 in bank 1 is 10,000,025.
constexpr std::int32_t kImageBankStep = 10'000'000;
constexpr std::int32_t kBlankImage = 60'000'000;

// Indexed by the script's variant number, 1 to 3. Entry 0 only fills the place, because
// CmdObjectDrawVariant clears the bits itself for other numbers.
constexpr std::uint32_t kVariants[] = {0, 0x4000, 0x8000, 0x10000};

// Index into the layer tables; 0 for a refused layer (reported).
std::uint32_t LayerIndex(std::uint32_t layer, std::uint32_t defaultLayer) {
    // Callers pass an object type as the default, so type numbers double as layer numbers here. A
    // default of 0 is refused like any other bad layer.
    if (layer == 0)
        layer = defaultLayer;
    if (layer == 0 || layer > 4) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return 0;
    }
    return layer;
}

std::uint32_t U(CParamCtrl3& p, std::uint32_t i) {
    return static_cast<std::uint32_t>(p.GetValue(i));
}

HRESULT Decode(CTWork_Scenario* work, CParamCtrl3& params, std::uint32_t n) {
    return DecodeParams(work, params, n, n);
}

// Calls f(object, local id) for the single object (reporting a missing one
// when asked) or, for local id 0, every object of the type's range. The
// objects are taken first, so f may delete the one it is given.
template <class F>
HRESULT ForEachTarget(std::uint32_t type, std::uint32_t localId, bool reportMissing, F f) {
    CManager& manager = AdvObject::GetObjectManager();
    if (localId != 0) {
        const std::uint32_t id = MakeObjectId(type, localId);
        CObject* object = manager.FindObject(id);
        // A missing object is no failure, so the calling command still advances the script.
        if (object == nullptr) {
            if (reportMissing)
                ReportObjectMissing(id, type, localId);
            return S_OK;
        }
        return f(object, localId);
    }
    std::uint32_t first = 0, end = 0;
    // Only the all-objects form needs a known type. With a single object an unknown type becomes
    // kNoObjectId and is looked up like any other id.
    if (!GetObjectIdRange(type, &first, &end))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    for (CObject* object : manager.Objects()) {
        const std::uint32_t id = object->GetId();
        if (id < first || id >= end)
            continue;
        // The first failure ends the loop, and objects handled before it keep their changes.
        if (const HRESULT hr = f(object, id - first); Failed(hr))
            return hr;
    }
    return S_OK;
}

// The commands that set a pair relative or absolute: offset, position, scale.
// The pair is read by value: the saved parameter block is packed.
struct SPair {
    std::int32_t x, y;
};
SPair Offset(const AdvObject::SObjectParam& p) {
    return {p.offsetX, p.offsetY};
}
SPair Position(const AdvObject::SObjectParam& p) {
    return {p.x, p.y};
}
SPair Scale(const AdvObject::SObjectParam& p) {
    return {p.scaleX, p.scaleY};
}
template <void (CObject::*Set)(std::int32_t, std::int32_t),
          SPair (*Get)(const AdvObject::SObjectParam&)>
HRESULT CmdPair(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Decode(work, params, 5); Failed(hr))
        return hr;
    // Types and switches are cut to their low byte, so 256 counts as off here and a type of 257 is
    // read as 1.
    const bool relative = (U(params, 2) & 0xFF) != 0;
    const std::int32_t x = params.GetValue(3), y = params.GetValue(4);
    const HRESULT hr =
        ForEachTarget(U(params, 0) & 0xFF, U(params, 1), true, [&](CObject* o, std::uint32_t) {
            // Read anew for each object, so a relative change starts from that object's own
            // values: x = 10 takes objects at 0 and 50 to 10 and 60.
            const SPair now = Get(o->Param());
            (o->*Set)(relative ? now.x + x : x, relative ? now.y + y : y);
            return S_OK;
        });
    if (Failed(hr))
        return hr;
    return AdvanceAndContinue(node, proceed);
}

// The commands with one action per object and nothing else to check.
template <class F>
HRESULT SimpleCommand(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed,
                      std::uint32_t n, F f) {
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Decode(work, params, n); Failed(hr))
        return hr;
    const HRESULT hr = ForEachTarget(U(params, 0) & 0xFF, U(params, 1), true,
                                     [&](CObject* o, std::uint32_t) { return f(o, params); });
    if (Failed(hr))
        return hr;
    return AdvanceAndContinue(node, proceed);
}

// Runs until no target is loading. Missing objects are not reported, as the command has done so
// once and this may run many times; an object deleted in the meantime simply ends its part of the
// wait.
HRESULT ObjectImageLoadWaitHandler(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    auto* wait = dynamic_cast<CLumoWork_ObjectImageLoadWait*>(work->GetCommandWork());
    if (wait == nullptr)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    // The skip flag asks for a blocking poll even when the script did not.
    const bool block = wait->wait != 0 || GetSkipFlag();
    bool pending = false;
    const HRESULT hr =
        ForEachTarget(wait->type, wait->localId, false, [&](CObject* o, std::uint32_t) {
            // The poll comes before the pending test, so each object is polled even when an
            // earlier one is still loading.
            if (const HRESULT polled = o->PollImageLoad(block); Failed(polled))
                return polled;
            pending = pending || o->IsLoading();
            return S_OK;
        });
    if (Failed(hr))
        return hr;
    if (pending)
        return S_OK;
    return AdvanceAndContinue(node, proceed);
}

}  // namespace

// The local id is added without a range test, so the same number can come from two types: bustup
// 101 and filter 1 are both id 111.
std::uint32_t MakeObjectId(std::uint32_t type, std::uint32_t localId) {
    return type < kTypeCount ? localId + kTypes[type].idBase : kNoObjectId;
}

const char* GetObjectTypeName(std::uint32_t type) {
    return type < kTypeCount ? kTypes[type].name : "unknown";
}

// For an unknown type both outputs keep their old values, so the result must be tested before they
// are used.
bool GetObjectIdRange(std::uint32_t type, std::uint32_t* first, std::uint32_t* end) {
    if (type >= kTypeCount)
        return false;
    *first = kTypes[type].first;
    *end = kTypes[type].end;
    return true;
}

std::uint32_t GetLayerFlags(std::uint32_t layer, std::uint32_t defaultLayer) {
    return kLayerFlags[LayerIndex(layer, defaultLayer)];
}

std::uint32_t GetObjectTypePriorityBase(std::uint32_t layer, std::uint32_t defaultLayer) {
    return kLayerPriorityBase[LayerIndex(layer, defaultLayer)];
}

void ReportObjectMissing(std::uint32_t objectId, std::uint32_t type, std::uint32_t localId) {
    (void)ReportBox(SRCLOC, nullptr, 0, nullptr,
                    text::Cp932("AdvObject %u ( type=%s, id=%u ) は存在していません。"), objectId,
                    GetObjectTypeName(type), localId);  // the box only reports
}

// ---- background set-up

HRESULT CreateBgObject(CManager* manager, std::uint32_t localId, std::uint8_t layer,
                       std::uint32_t priority, std::uint32_t kind, std::uint32_t value) {
    // Backgrounds have local ids 1 to 10. As the bg base is 0, the local id is also the object id
    // and goes to CreateObject unchanged.
    if (manager == nullptr || localId == 0 || localId > 10 || kind >= 3)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    char name[32];
    std::snprintf(name, sizeof name, "%s-%u", GetObjectTypeName(kObjectTypeBg), localId);
    // With kFlagReuse the object can be one already in use. That is why its modules, image, blend,
    // opacity and colour are all set below and not taken to have default values.
    CObject* o = manager->CreateObject(
        localId, priority, GetLayerFlags(layer, kObjectTypeBg) | AdvObject::kFlagReuse, name);
    if (o == nullptr)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    o->DeleteAllModules();
    AdvObject::CModule* filter = nullptr;
    // The meaning of value depends on kind. Kind 0 takes it as an image index in bank 1, and kind
    // 1 as four bytes for a colour filter over a screen-sized blank image. Kind 2 sets image 0 and
    // reads a size, width in the low half: 0x02D00500 is 1280 by 720.
    switch (kind) {
        case 0:
            (void)o->SetImage(kImageBankStep + static_cast<std::int32_t>(value), false);
            break;
        case 1: {
            using AdvObject::CModule_Filter_Color;
            // Looked up ahead of AttachModule because the report there does not say which module
            // type is lacking.
            if (manager->FindModuleCreator(CModule_Filter_Color::kTypeId) == nullptr) {
                Report(SRCLOC, ReportLevel::Error, "module creater is not found. : type=%u",
                       std::uint32_t{CModule_Filter_Color::kTypeId});
                return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
            }
            filter = AttachModule(manager, o, 0, CModule_Filter_Color::kTypeId, 0);
            if (filter == nullptr)
                return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
            (void)o->SetImage(kBlankImage, false);
            (void)o->SetSize(kVirtualScreenWidth, kVirtualScreenHeight);
            break;
        }
        default:
            (void)o->SetImage(0, false);
            (void)o->SetSize(static_cast<std::int32_t>(value & 0xFFFF),
                             static_cast<std::int32_t>(value >> 16));
            break;
    }
    (void)o->SetBlend(0);  // 0 is always a blend
    o->SetOpacity(255);
    o->SetColour(0xFFFFFF);
    if (const HRESULT hr = o->RequestImage(); Failed(hr))
        return hr;
    // The filter gets its parameters only after the image request has succeeded; for the other
    // kinds this stays null and the step is skipped.
    if (filter != nullptr) {
        // ReadParams takes a packed byte block, not a struct. The value goes in low byte first
        // whatever the machine's byte order: 0x80FF4020 is written as 20, 40, FF, 80.
        const std::uint8_t block[7] = {255,
                                       0,
                                       0,
                                       static_cast<std::uint8_t>(value),
                                       static_cast<std::uint8_t>(value >> 8),
                                       static_cast<std::uint8_t>(value >> 16),
                                       static_cast<std::uint8_t>(value >> 24)};
        // ReadParams is given the addresses of these three, so they must be variables of their
        // own, although what it leaves in them is not used.
        const std::uint8_t* cursor = block;
        std::uint32_t remaining = sizeof block;
        std::uint16_t crc = 0;
        if (const HRESULT hr = filter->ReadParams(&cursor, &remaining, &crc); Failed(hr))
            return hr;
        // Start comes after ReadParams so that the filter begins with its parameters in place.
        if (const HRESULT hr = filter->Start(); Failed(hr))
            return hr;
    }
    // Left to the end, when the size, image and filter that it may depend on are settled.
    if ((o->GetState() & AdvObject::kStateDirty) != 0)
        o->RebuildDirtyArea();
    return S_OK;
}

// The limit of 10 keeps the call within the background ids; id 11 would already be bustup 1.
void DeleteBgObject(CManager* manager, std::uint32_t localId) {
    if (manager == nullptr || localId == 0 || localId > 10) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    (void)manager->DeleteObjectById(localId);  // none there: nothing to delete
}

void DeleteAllBgObjects(CManager* manager) {
    if (manager == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    for (std::uint32_t id = 1; id <= 10; ++id)
        (void)manager->DeleteObjectById(id);  // a missing one is fine
}

// ---- commands 132-145 and 331

HRESULT CmdObjectCreate(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // The twelve parameters are, in order: type, local id, layer, priority, x, y, width, height,
    // blend, opacity, colour and visibility.
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Decode(work, params, 12); Failed(hr))
        return hr;
    const std::uint32_t type = U(params, 0) & 0xFF, localId = U(params, 1);
    // Local id 0 means all objects of a type in the commands that go through ForEachTarget, so a
    // single object could not be addressed by it.
    if (localId == 0) {
        (void)ReportBox(SRCLOC, nullptr, 0, nullptr, "%s",
                        text::Cp932("id=0 を指定してオブジェクトを作成することはできません。\n"));
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    }
    // A type above 4 makes object kNoObjectId ("unknown-n"), which the
    // single-object forms of the other commands address the same way.
    const std::uint32_t id = MakeObjectId(type, localId);
    char name[64];
    std::snprintf(name, sizeof name, "%s-%u", GetObjectTypeName(type), localId);
    CObject* o = AdvObject::GetObjectManager().CreateObject(
        id, U(params, 3),
        GetLayerFlags(U(params, 2) & 0xFF, kObjectTypeBustup) | AdvObject::kFlagReuse, name);
    if (o == nullptr)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    // A reused object may still carry a motion or filter from its earlier use, which would go on
    // acting on the new one.
    o->DeleteAllModules();
    (void)o->SetImage(-1, false);  // no image: always taken
    (void)o->SetSize(static_cast<std::int32_t>(U(params, 6) & 0xFFFF),
                     static_cast<std::int32_t>(U(params, 7) & 0xFFFF));  // never negative
    // Coordinates keep only their low 16 bits, read as signed: 65535 places the object at -1.
    o->SetPosition(static_cast<std::int16_t>(params.GetValue(4)),
                   static_cast<std::int16_t>(params.GetValue(5)));
    (void)o->SetBlend(U(params, 8) & 0xFF);  // a refused blend keeps the old one
    o->SetOpacity(static_cast<std::int32_t>(U(params, 9) & 0xFFFF));
    o->SetColour(U(params, 10));
    o->SetVisible((U(params, 11) & 0xFF) != 0);
    if (const HRESULT hr = o->RequestImage(); Failed(hr))
        return hr;
    return AdvanceAndContinue(node, proceed);
}

HRESULT CmdObjectDelete(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Decode(work, params, 2); Failed(hr))
        return hr;
    const std::uint32_t type = U(params, 0) & 0xFF;
    CManager& manager = AdvObject::GetObjectManager();
    const HRESULT hr =
        ForEachTarget(type, U(params, 1), false, [&](CObject* o, std::uint32_t local) {
            // Copied before the deletion, since the object must not be read after it.
            const std::uint32_t id = o->GetId();
            // A failed deletion is reported but not returned, so the loop goes on to the other
            // objects and the script still advances.
            if (!manager.DeleteObjectById(id)) {
                Report(SRCLOC, ReportLevel::Error, "error");
                (void)ReportBox(SRCLOC, nullptr, 0, "script ObjectDelete",
                                text::Cp932("オブジェクト %u( %u, %u ) の削除に失敗しました。"), id,
                                type, local);
            }
            return S_OK;
        });
    if (Failed(hr))
        return hr;
    return AdvanceAndContinue(node, proceed);
}

HRESULT CmdObjectShow(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return SimpleCommand(node, work, proceed, 3, [](CObject* o, CParamCtrl3& p) {
        // Polled before the visibility changes, so an object is not shown ahead of its image. The
        // same happens when hiding, and a failed load leaves the visibility as it was.
        if (const HRESULT hr = o->PollImageLoad(true); Failed(hr))
            return hr;
        o->SetVisible((U(p, 2) & 0xFF) != 0);
        return S_OK;
    });
}

HRESULT CmdObjectAnchor(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Decode(work, params, 4); Failed(hr))
        return hr;
    const std::uint32_t h = U(params, 2) & 0xFF, v = U(params, 3) & 0xFF;
    // Tested before the loop, so a bad value changes no object.
    if (h > 2 || v > 2)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    const HRESULT hr =
        ForEachTarget(U(params, 0) & 0xFF, U(params, 1), true, [&](CObject* o, std::uint32_t) {
            // The horizontal part takes the low two bits and the vertical part the next two: h = 1
            // and v = 2 give mode 9.
            o->SetAnchorMode(h + 4 * v);
            return S_OK;
        });
    if (Failed(hr))
        return hr;
    return AdvanceAndContinue(node, proceed);
}

HRESULT CmdObjectOffset(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return CmdPair<&CObject::SetOffset, &Offset>(node, work, proceed);
}

HRESULT CmdObjectPosition(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return CmdPair<&CObject::SetPosition, &Position>(node, work, proceed);
}

// The relative form adds to the current scale and does not multiply it.
HRESULT CmdObjectScale(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return CmdPair<&CObject::SetScale, &Scale>(node, work, proceed);
}

HRESULT CmdObjectRotation(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return SimpleCommand(node, work, proceed, 4, [](CObject* o, CParamCtrl3& p) {
        // Held in 64 bits so that adding the current rotation to a very large script value cannot
        // overflow.
        std::int64_t angle = p.GetValue(3);
        if ((U(p, 2) & 0xFF) != 0)
            angle += o->Param().rotation;
        // A full turn is 3600, and the remainder keeps its sign: 3700 becomes 100, while -100
        // stays -100. The result lies between -3599 and 3599 and so fits in 16 bits.
        o->SetRotation(static_cast<std::int16_t>(angle % 3600));
        return S_OK;
    });
}

HRESULT CmdObjectOpacity(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Decode(work, params, 4); Failed(hr))
        return hr;
    const std::uint32_t method = U(params, 2) & 0xFF;
    std::int32_t value = static_cast<std::int16_t>(params.GetValue(3));
    constexpr const char* kCaption = "script ObjectOpacity";
    // Method 0 sets the opacity and 1 adds to it. Any other method is reported and the script goes
    // on with nothing changed.
    if (method > 1) {
        (void)ReportBox(SRCLOC, nullptr, 0, kCaption, "%s",
                        text::Cp932("値の指定方法が不正です。"));
        return AdvanceAndContinue(node, proceed);
    }
    const char* refused = text::Cp932("不透明度の指定が不正です。");
    // Below zero is refused only for method 0, because method 1 needs negative values to lower the
    // opacity. The upper limit of 256 holds for both.
    if (method == 0 && value < 0) {
        (void)ReportBox(SRCLOC, nullptr, 0, kCaption, "%s", refused);
        value = 0;
    } else if (value > 256) {
        (void)ReportBox(SRCLOC, nullptr, 0, kCaption, "%s", refused);
        value = 256;
    }
    const HRESULT hr =
        ForEachTarget(U(params, 0) & 0xFF, U(params, 1), true, [&](CObject* o, std::uint32_t) {
            // A copy for each object, as the sum depends on that object's own opacity and must not
            // carry over to the next.
            std::int32_t v = value;
            if (method == 1) {
                const auto sum = static_cast<std::int16_t>(v + o->Param().opacity);
                // The sum is held between 0 and 255. An opacity of 200 plus 100 gives 300 and ends
                // at 255; 200 minus 250 gives -50, whose sign bit is set, and ends at 0.
                v = (sum & 0x8000) != 0 ? 0 : (sum > 255 ? 255 : sum);
            }
            o->SetOpacity(v);
            return S_OK;
        });
    if (Failed(hr))
        return hr;
    return AdvanceAndContinue(node, proceed);
}

HRESULT CmdObjectColour(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return SimpleCommand(node, work, proceed, 3, [](CObject* o, CParamCtrl3& p) {
        o->SetColour(U(p, 2));
        return S_OK;
    });
}

HRESULT CmdObjectBlend(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return SimpleCommand(node, work, proceed, 3, [](CObject* o, CParamCtrl3& p) {
        // CmdObjectCreate ignores a refused blend, but here it fails the command and stops the
        // loop over the remaining objects.
        if (!o->SetBlend(U(p, 2) & 0xFF))
            return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
        return S_OK;
    });
}

HRESULT CmdObjectImage(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Decode(work, params, 5); Failed(hr))
        return hr;
    const std::uint32_t bank = U(params, 2) & 0xFF;
    std::uint32_t index = U(params, 3);
    // Scripts count images of these two banks from 1 and image ids count from 0, so 0 is refused
    // and others go down by one: bank 2 with index 5 is image 20,000,004. Other banks use the
    // index as given.
    if (bank == kObjectTypeBg || bank == kObjectTypeBustup) {
        if (index == 0) {
            (void)ReportBox(SRCLOC, nullptr, 0, "script ObjectImage", "%s",
                            text::Cp932("画像バンク「bg」と「bustup」は画像インデックスに 0 "
                                        "を指定することはできません。"));
            return AdvanceAndContinue(node, proceed);
        }
        --index;
    }
    // Multiplied as unsigned, since a bank of 215 or more would overflow a signed 32-bit product.
    const auto imageId = static_cast<std::int32_t>(bank * 10'000'000u + index);
    const std::int32_t frame = static_cast<std::int32_t>(U(params, 4) & 0xFF);
    const HRESULT hr =
        ForEachTarget(U(params, 0) & 0xFF, U(params, 1), true, [&](CObject* o, std::uint32_t) {
            // Cancelled before the id changes, so that a load begun for the previous image is not
            // still running when the new one is requested.
            o->CancelImageLoad();
            (void)o->SetImage(imageId, false);  // a new id is always taken
            (void)o->SetFrame(frame);           // false when the frame stays
            return o->RequestImage();
        });
    if (Failed(hr))
        return hr;
    return AdvanceAndContinue(node, proceed);
}

HRESULT CmdObjectFrame(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return SimpleCommand(node, work, proceed, 3, [](CObject* o, CParamCtrl3& p) {
        (void)o->SetFrame(static_cast<std::int32_t>(U(p, 2) & 0xFF));  // false when it stays
        return S_OK;
    });
}

HRESULT CmdObjectImageLoadWait(CTaskInfo*, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Decode(work, params, 3); Failed(hr))
        return hr;
    const auto type = static_cast<std::uint8_t>(U(params, 0));
    const std::uint32_t localId = U(params, 1);
    // A missing object is reported once here but does not stop the command. The wait is still set
    // up, and its handler then finds nothing loading and advances.
    if (localId != 0) {
        const std::uint32_t id = MakeObjectId(type, localId);
        if (AdvObject::GetObjectManager().FindObject(id) == nullptr)
            ReportObjectMissing(id, type, localId);
    }
    auto* wait = new (std::nothrow)
        CLumoWork_ObjectImageLoadWait(type, localId, static_cast<std::uint8_t>(U(params, 2)));
    if (wait == nullptr)
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    work->SetCommandWork(wait);
    // No poll is made here; even when nothing is loading, it is the handler that advances the
    // script.
    work->SetHandler(&ObjectImageLoadWaitHandler, nullptr);
    *proceed = 1;
    return S_OK;
}

HRESULT CmdObjectDrawVariant(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 params(&work->Params());
    // Accepts three parameters or more, of which only the first three are used; fewer than three
    // are below the minimum.
    if (const HRESULT hr = DecodeParams(work, params, 3, work->Params().GetParamCount());
        Failed(hr))
        return hr;
    const std::uint32_t localId = U(params, 1);
    const std::uint32_t id = MakeObjectId(U(params, 0) & 0xFF, localId);
    // Local id 0 does not stand for all objects in this command. It changes nothing, and a missing
    // object is passed over without a report.
    CObject* o = localId != 0 ? AdvObject::GetObjectManager().FindObject(id) : nullptr;
    if (o != nullptr) {
        const std::uint32_t variant = U(params, 2);
        // Numbers outside 1 to 3 take the object back to no variant by clearing all the variant
        // bits.
        if (variant >= 1 && variant <= 3)
            (void)o->SetDrawVariant(kVariants[variant]);  // one of the three: taken
        else
            o->MutableParam().flags &= ~AdvObject::kFlagVariantMask;
    }
    return AdvanceAndContinue(node, proceed);
}

HRESULT RegisterObjectScriptCommands() {
    // Commands 148 to 150 and 332 have their handlers in MotionCommands.cpp; they are listed here
    // so that one call registers both groups.
    static constexpr struct {
        std::uint32_t id;
        ScriptCommandHandler handler;
    } kCommands[] = {
        {132, &CmdObjectCreate},
        {133, &CmdObjectDelete},
        {134, &CmdObjectShow},
        {135, &CmdObjectAnchor},
        {136, &CmdObjectOffset},
        {137, &CmdObjectPosition},
        {138, &CmdObjectScale},
        {139, &CmdObjectRotation},
        {140, &CmdObjectOpacity},
        {141, &CmdObjectColour},
        {142, &CmdObjectBlend},
        {143, &CmdObjectImage},
        {144, &CmdObjectFrame},
        {145, &CmdObjectImageLoadWait},
        {148, &CmdObjectMove},
        {149, &CmdObjectFade},
        {150, &CmdObjectMotionWait},
        {331, &CmdObjectDrawVariant},
        {332, &CmdObjectScaleRotateFade},
    };
    for (const auto& c : kCommands) {
        // The first failure ends the registration, and the commands entered before it are not
        // taken out again.
        if (const HRESULT hr = RegisterScriptCommand(c.id, c.handler); Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
    }
    return S_OK;
}

}  // namespace talvenia::engine
