#pragma once
// The 3D field behind the fighters: one scene of "bf.arc" chosen by the
// battle's place, drawn through the eso camera that also moves the
// fighters, with the optional bloom pass and the overlay that softens
// flashing by showing each frame half over the one before.
#include <cstdint>
#include <string>

#include "engine/graphics/VideoTextureHandle.h"
#include "engine/render3d/RenderScene.h"
#include "lib/base/HResult.h"
#include "lib/base/SourceLocation.h"
#include "platform/gpu/Math.h"

namespace talvenia::engine {
class CVTexture;
}

namespace talvenia::game::battle {

inline constexpr const char* kBattleFieldArchive = "bf.arc";
inline constexpr std::int32_t kBattleFieldCount = 60;
inline constexpr std::int32_t kFallbackBattleField = 2;
// The camera's distance from its target at rest, and where the fly-in starts.
inline constexpr float kFieldCameraDistance = 750.0f;
inline constexpr float kIntroCameraDistance = 1450.0f;
inline constexpr std::int32_t kIntroFlyMs = 500;
// Frames the overlay keeps being drawn after the last flashing object.
inline constexpr std::int32_t kFlashHoldFrames = 5;

// The scene file of a field number (1..59); E_INVALIDARG outside.
HRESULT BattleFieldName(std::int32_t field, std::string* out);

// Where a fighter stands when no animation places it (position 0..2, the
// set-up place standing at the attacker's), side 1 mirrored.
gpu::Vector3 StandingPoint(std::int32_t side, std::int32_t position);
// How far the second and later targets of a many-target skill stand apart.
gpu::Vector3 SpreadOffset(std::int32_t side, std::int32_t position);
// Added to a fighter's root position for its numbers and marks, by the
// battle character's character number.
gpu::Vector3 FocusOffset(std::uint32_t charaNumber);

// The fly-in's distance after ms (1450 down to 750 over 500 ms); 750 at
// once without the interface animation.
float IntroCameraDistance(std::int32_t ms, bool animate);
// Puts the eso camera at distance d from its target, at its home pitch.
void SetEsoCameraDistance(float d);
// The camera a battle starts with: the eso camera at home and its matrices.
void SetUpBattleCamera(gpu::Matrix* view, gpu::Matrix* projection);
// World point to 800x600 screen pixels (y downward).
gpu::Matrix BattleScreenTransform(const gpu::Matrix& view, const gpu::Matrix& projection);

class CBattleField {
public:
    CBattleField() = default;
    ~CBattleField();
    CBattleField(const CBattleField&) = delete;
    CBattleField& operator=(const CBattleField&) = delete;

    // Reads the scene and queues its pictures on the worker; nothing in
    // fast mode, where the battle runs without a field.
    HRESULT Load(std::int32_t field, bool fast);
    // Once the worker has the pictures: the video textures made. True when
    // the field can be drawn (also when there is none to wait for).
    bool PollTextures(HRESULT* error);
    // The overlay's texture, when the settings ask for flicker reduction; a
    // failure is reported and the battle goes on without it.
    void CreateOverlay();
    // Camera from the eso camera, fog, the untagged and the "a" objects,
    // bloom. False when the scene could not begin again after the bloom.
    bool DrawScene();
    // Called once per drawn frame after the eso objects: the overlay and the
    // screen copied into it; the field's animations advance a frame.
    void DrawOverlay();
    // An object that flashes was drawn: the overlay is kept for a while.
    void NoteFlash();
    bool DeviceLost();
    bool DeviceRestored(bool suspended);
    HRESULT Suspend();
    HRESULT Resume();
    void Release();

    bool Loaded() const { return loaded_; }
    bool Ready() const { return ready_; }
    bool HasOverlay() const { return static_cast<bool>(overlay_); }
    std::int32_t FlashFrames() const { return flashFrames_; }
    const engine::SSceneViewSettings& View() const { return view_; }
    const std::string& Name() const { return name_; }
    engine::CRenderScene& Scene() { return scene_; }

private:
    HRESULT FieldFailure(const CSourceLocation& where, HRESULT hr) const;

    engine::CRenderScene scene_;
    engine::SSceneViewSettings view_;
    std::string name_;
    engine::CVideoTextureHandle overlay_;
    std::int32_t flashFrames_ = 0;
    bool loaded_ = false;
    bool ready_ = false;
};

}  // namespace talvenia::game::battle
