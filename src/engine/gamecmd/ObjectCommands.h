#pragma once
// Script commands on scene objects: create, change and delete them, start
// timed motions on them and wait for those, and the background set-up the
// story's background commands use. Objects are named by a type and a local
// id; local id 0 means every object of the type's id range where a command
// accepts it.
#include <cstdint>

#include "engine/scenario/ScenarioTask.h"

namespace talvenia::engine::AdvObject {
class CManager;
class CModule;
class CObject;
struct SKeyFrameMotionKey;
}  // namespace talvenia::engine::AdvObject

namespace talvenia::engine {

// Object types of the scripts.
constexpr std::uint32_t kObjectTypeNative = 0;
constexpr std::uint32_t kObjectTypeBg = 1;
constexpr std::uint32_t kObjectTypeBustup = 2;
constexpr std::uint32_t kObjectTypeFilter = 3;
constexpr std::uint32_t kObjectTypeEnvironment = 4;
constexpr std::uint32_t kNoObjectId = 0xFFFFFFFFu;
// Motion n (1..10) is module n + 10 of its object.
constexpr std::uint32_t kMotionCount = 10;
constexpr std::uint32_t kMotionModuleBase = 10;

// kNoObjectId for a type above 4.
std::uint32_t MakeObjectId(std::uint32_t type, std::uint32_t localId);
// "unknown" for a type above 4.
const char* GetObjectTypeName(std::uint32_t type);
// First id of the type's range and one past its last; false for a type above 4.
bool GetObjectIdRange(std::uint32_t type, std::uint32_t* first, std::uint32_t* end);
// Layer 1..4 gives 0, 0x10, 0x20, 0x30; 0 takes the default layer; anything
// else is reported and gives 0.
std::uint32_t GetLayerFlags(std::uint32_t layer, std::uint32_t defaultLayer);
std::uint32_t GetObjectTypePriorityBase(std::uint32_t layer, std::uint32_t defaultLayer);
void ReportObjectMissing(std::uint32_t objectId, std::uint32_t type, std::uint32_t localId);

// Background set-up: kind 0 picture `value`, 1 a screen-sized plate of colour
// `value`, 2 a blank of (value & 0xFFFF) × (value >> 16).
HRESULT CreateBgObject(AdvObject::CManager* manager, std::uint32_t localId, std::uint8_t layer,
                       std::uint32_t priority, std::uint32_t kind, std::uint32_t value);
void DeleteBgObject(AdvObject::CManager* manager, std::uint32_t localId);
void DeleteAllBgObjects(AdvObject::CManager* manager);

// Motion set-up shared by the motion commands: motion 0 removes every motion;
// a motion running under the number jumps to its end before it is replaced.
HRESULT SetKeyFrameMotion(AdvObject::CManager* manager, AdvObject::CObject* object,
                          std::uint32_t motion, std::uint32_t option, std::uint32_t keyCount,
                          const AdvObject::SKeyFrameMotionKey* keys);
// Every problem is reported; any gives HR_INVALID_DATA.
HRESULT ValidateMotionTarget(std::uint32_t type, std::uint32_t localId, std::uint32_t motion,
                             std::uint32_t* objectId, std::uint32_t* moduleId);
void RemoveAllMotions(AdvObject::CObject* object);
// Re-uses a module of the type under the id, or replaces it with a new one.
AdvObject::CModule* AttachModule(AdvObject::CManager* manager, AdvObject::CObject* object,
                                 std::uint32_t moduleId, std::uint32_t type,
                                 std::uint32_t filterOrder);

class CLumoWork_ObjectImageLoadWait : public IScriptCommandWork {
public:
    CLumoWork_ObjectImageLoadWait(std::uint8_t imageType, std::uint32_t imageId,
                                  std::uint8_t waitMode)
        : type(imageType), localId(imageId), wait(waitMode) {}
    const char* GetClassName() const override { return "CLumoWork_ObjectImageLoadWait"; }
    std::uint8_t type;
    std::uint32_t localId;
    std::uint8_t wait;
};

class CLumoWork_ObjectMoveWait : public IScriptCommandWork {
public:
    CLumoWork_ObjectMoveWait(std::uint32_t object, std::uint32_t module, bool canSkip)
        : objectId(object), moduleId(module), skippable(canSkip) {}
    const char* GetClassName() const override { return "CLumoWork_ObjectMoveWait"; }
    std::uint32_t objectId;
    std::uint32_t moduleId;
    bool skippable;
};

// Commands 132-145 and 331.
HRESULT CmdObjectCreate(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdObjectDelete(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdObjectShow(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdObjectAnchor(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdObjectOffset(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdObjectPosition(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdObjectScale(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdObjectRotation(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdObjectOpacity(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdObjectColour(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdObjectBlend(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdObjectImage(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdObjectFrame(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdObjectImageLoadWait(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdObjectDrawVariant(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
// Commands 148, 149, 332 and 150.
HRESULT CmdObjectMove(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdObjectFade(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdObjectScaleRotateFade(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdObjectMotionWait(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);

// Puts the nineteen object commands into the command table.
HRESULT RegisterObjectScriptCommands();

}  // namespace talvenia::engine
