#pragma once
// The software graphics device: one back buffer (with an optional automatic
// depth buffer), the resources it creates, the whole fixed-function state,
// state blocks, scenes, clears, copies between surfaces and presentation.
//
// Drawing is done by a rasteriser plugged in with SetRasteriser; without one
// the draw calls check their arguments and draw nothing.
//
// Device loss is scripted, never spontaneous: LoseDevice makes the next
// cooperative-level tests answer kDeviceLost a given number of times, then
// kDeviceNotReset until a Reset succeeds. Reset refuses (kInvalidCall) while
// any default-pool resource lives, and puts every state back to its default.
//
// Every call takes the device's recursive lock, so the device may be used
// from several threads (the engine creates it multithreaded).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/gpu/Resource.h"
#include "platform/gpu/States.h"
#include "platform/gpu/Types.h"

namespace talvenia::gpu {

class Device;

// A compiled pixel shader. Its code is kept as given and never looked into:
// the software device runs one pixel program for every shader, which turns
// each fragment grey (docs/graphics.md).
class PixelShader {
public:
    explicit PixelShader(std::vector<std::uint8_t> code) : code_(std::move(code)) {}
    const std::vector<std::uint8_t>& Code() const { return code_; }

private:
    std::vector<std::uint8_t> code_;
};
using PixelShaderPtr = std::shared_ptr<PixelShader>;

// The last presented image, always 0xAARRGGBB, tightly packed rows.
struct PresentedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint64_t frame = 0;  // number of presents so far
    // Rows [changedTop, changedBottom) hold every pixel that differs from
    // frame - 1 (all of them when that frame is not at hand to compare or
    // had another size); none when the two are equal.
    std::uint32_t changedTop = 0, changedBottom = 0;
};

// Where Present sends a finished frame (the window layer). Headless
// devices have none and only keep the image.
class PresentSink {
public:
    virtual ~PresentSink() = default;
    virtual Result Show(WindowId window, const PresentedImage& image, bool vsync) = 0;
};

// The drawing half of the device. It reads the device's state and writes
// into its render target; the device has already checked the scene and the
// argument pointers.
class Rasteriser {
public:
    virtual ~Rasteriser() = default;
    virtual Result DrawPrimitiveUP(Device& device, Primitive type, std::uint32_t count,
                                   const void* vertices, std::uint32_t stride) = 0;
    virtual Result DrawIndexedPrimitiveUP(Device& device, Primitive type, std::uint32_t minIndex,
                                          std::uint32_t vertexCount, std::uint32_t count,
                                          const void* indices, Format indexFormat,
                                          const void* vertices, std::uint32_t stride) = 0;
};

// A block holds a copy of the parts of the state its mask names. It keeps
// no device alive; once its device is gone it refuses with kInvalidCall.
class StateBlock {
public:
    StateBlock(std::weak_ptr<Device> device, const StateMask& mask);
    Result Capture();
    Result Apply();
    const StateMask& Mask() const { return mask_; }
    const DeviceState& State() const { return state_; }

private:
    friend class Device;
    std::weak_ptr<Device> device_;
    StateMask mask_;
    DeviceState state_;
};
using StateBlockPtr = std::shared_ptr<StateBlock>;

struct DeviceConfig {
    std::uint32_t adapter = 0;
    Caps caps;
    DisplayMode desktop;  // adapter's current mode
    std::vector<DisplayMode> fullScreenModes;
    std::uint64_t videoMemory = 256ull << 20;
};

class Device : public std::enable_shared_from_this<Device> {
public:
    // Use Runtime::CreateDevice.
    Device(const DeviceConfig& config, std::uint32_t behaviour);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Creates the back buffer for the parameters (completed in place: an
    // unknown windowed format becomes the desktop's).
    Result Initialise(PresentParams& params);

    // Cooperative level and reset.
    Result TestCooperativeLevel();
    Result Reset(PresentParams& params);
    std::uint32_t GetAvailableTextureMem() const;
    const Caps& GetDeviceCaps() const { return config_.caps; }
    const PresentParams& GetPresentParams() const { return params_; }
    std::uint32_t Behaviour() const { return behaviour_; }

    // Resources.
    Result CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                         std::uint32_t usage, Format format, Pool pool, TexturePtr* out);
    Result CreateRenderTarget(std::uint32_t width, std::uint32_t height, Format format,
                              std::uint32_t multiSample, std::uint32_t quality, bool lockable,
                              SurfacePtr* out);
    Result CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, Format format,
                                     SurfacePtr* out);
    Result CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, Format format,
                                       Pool pool, SurfacePtr* out);
    Result GetBackBuffer(std::uint32_t index, SurfacePtr* out);
    Result UpdateTexture(Texture* source, Texture* destination);
    Result UpdateSurface(Surface* source, const Rect* sourceRect, Surface* destination,
                         std::int32_t x, std::int32_t y);
    Result StretchRect(Surface* source, const Rect* sourceRect, Surface* destination,
                       const Rect* destRect, std::uint32_t filter);
    Result ColorFill(Surface* surface, const Rect* rect, std::uint32_t argb);
    Result GetRenderTargetData(Surface* renderTarget, Surface* destination);

    // Render targets.
    Result SetRenderTarget(std::uint32_t index, const SurfacePtr& surface);
    Result GetRenderTarget(std::uint32_t index, SurfacePtr* out);
    Result SetDepthStencilSurface(const SurfacePtr& surface);
    Result GetDepthStencilSurface(SurfacePtr* out);

    // State. The fixed-function setters cannot fail: their numbers are the
    // code's own constants (rs::, tss::, ss::, ts::), and a number outside
    // the tables is ignored. The getters answer kInvalidCall for one.
    void SetRenderState(std::uint32_t state, std::uint32_t value);
    Result GetRenderState(std::uint32_t state, std::uint32_t* out);
    void SetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t value);
    Result GetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t* out);
    void SetSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t value);
    Result GetSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t* out);
    Result SetTexture(std::uint32_t stage, const TexturePtr& texture);
    Result GetTexture(std::uint32_t stage, TexturePtr* out);
    void SetTransform(std::uint32_t transform, const Matrix& m);
    Result GetTransform(std::uint32_t transform, Matrix* out);
    void MultiplyTransform(std::uint32_t transform, const Matrix& m);
    Result SetViewport(const Viewport& viewport);
    Result GetViewport(Viewport* out);
    void SetMaterial(const Material& material);
    Result GetMaterial(Material* out);
    Result SetLight(std::uint32_t index, const Light& light);
    Result GetLight(std::uint32_t index, Light* out);
    void LightEnable(std::uint32_t index, bool enable);
    Result GetLightEnable(std::uint32_t index, bool* out);
    void SetFVF(std::uint32_t fvf);
    Result GetFVF(std::uint32_t* out);
    Result SetScissorRect(const Rect& rect);
    Result GetScissorRect(Rect* out);
    // kInvalidCall for no code or an empty one. A null shader restores the
    // fixed-function pixels.
    Result CreatePixelShader(const void* code, std::size_t size, PixelShaderPtr* out);
    void SetPixelShader(const PixelShaderPtr& shader);
    Result GetPixelShader(PixelShaderPtr* out);
    Result SetSoftwareVertexProcessing(bool enable);
    bool GetSoftwareVertexProcessing() const;

    // State blocks.
    Result CreateStateBlock(StateBlockType type, StateBlockPtr* out);
    Result BeginStateBlock();
    Result EndStateBlock(StateBlockPtr* out);

    // Frames.
    Result BeginScene();
    Result EndScene();
    bool InScene() const;
    // While hidden, draws, clears and stretch copies are checked and answer
    // as always but write no pixel: for what the caller knows a later draw
    // covers entirely. States still change as the calls ask.
    void SetDrawsHidden(bool hidden);
    bool DrawsHidden() const;
    Result Clear(std::uint32_t count, const Rect* rects, std::uint32_t flags, std::uint32_t argb,
                 float z, std::uint32_t stencil);
    Result DrawPrimitiveUP(Primitive type, std::uint32_t count, const void* vertices,
                           std::uint32_t stride);
    Result DrawIndexedPrimitiveUP(Primitive type, std::uint32_t minIndex, std::uint32_t vertexCount,
                                  std::uint32_t count, const void* indices, Format indexFormat,
                                  const void* vertices, std::uint32_t stride);

    // Buffers (any pool: they live in system memory). Stream 0 only.
    Result CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                              Pool pool, VertexBufferPtr* out);
    Result CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, Format format, Pool pool,
                             IndexBufferPtr* out);
    Result SetStreamSource(std::uint32_t stream, const VertexBufferPtr& buffer,
                           std::uint32_t offset, std::uint32_t stride);
    Result SetIndices(const IndexBufferPtr& buffer);
    // From the stream's vertices: kInvalidCall when a range runs past a
    // buffer or a buffer is locked; the same pixels as the ...UP forms.
    Result DrawPrimitive(Primitive type, std::uint32_t startVertex, std::uint32_t count);
    Result DrawIndexedPrimitive(Primitive type, std::int32_t baseVertex, std::uint32_t minIndex,
                                std::uint32_t vertexCount, std::uint32_t startIndex,
                                std::uint32_t count);
    // Only sourceRect is honoured (the part of the back buffer shown); the
    // window scales the image itself.
    Result Present(const Rect* sourceRect, const Rect* destRect, WindowId window);

    // The state as the rasteriser reads it; valid under Lock().
    const DeviceState& State() const { return state_; }
    Surface* RenderTarget() const { return renderTarget_.get(); }
    Surface* DepthStencil() const { return depthStencil_.get(); }
    std::recursive_mutex& Lock() const { return mutex_; }

    // Plug-ins.
    void SetRasteriser(std::unique_ptr<Rasteriser> rasteriser);
    void SetPresentSink(std::shared_ptr<PresentSink> sink);
    // A copy of the last presented image (empty before the first present).
    PresentedImage LastPresented() const;

    // Scripting for tests: lose the device (lostAnswers tests answer
    // kDeviceLost, later ones kDeviceNotReset until a reset succeeds);
    // queue results that the next Reset calls return instead of resetting;
    // change the video memory left.
    void LoseDevice(std::uint32_t lostAnswers);
    void QueueResetResults(std::vector<Result> results);
    void SetVideoMemory(std::uint64_t bytes);
    std::uint32_t ResetAttempts() const;

private:
    friend class StateBlock;
    Result CreateBackBuffers(PresentParams& params);
    // The state a Set call writes: the recording block's while one records.
    DeviceState& Target();
    StateMask* RecordingMask();

    DeviceConfig config_;
    std::uint32_t behaviour_;
    std::shared_ptr<DeviceCore> core_;
    mutable std::recursive_mutex mutex_;
    PresentParams params_;
    SurfacePtr backBuffer_;
    SurfacePtr autoDepth_;
    SurfacePtr renderTarget_;
    SurfacePtr depthStencil_;
    DeviceState state_;
    std::unique_ptr<StateBlock> recording_;
    bool inScene_ = false;
    bool drawsHidden_ = false;
    VertexBufferPtr stream_;
    std::uint32_t streamOffset_ = 0, streamStride_ = 0;
    IndexBufferPtr indices_;
    bool softwareVertexProcessing_ = false;
    bool lost_ = false;
    std::uint32_t lostAnswers_ = 0;
    std::deque<Result> resetScript_;
    std::uint32_t resetAttempts_ = 0;
    std::unique_ptr<Rasteriser> rasteriser_;
    std::shared_ptr<PresentSink> sink_;
    // The last presented image first; a sink showing an image holds it, so
    // that Present writes the other one.
    std::shared_ptr<PresentedImage> images_[2];
    std::uint64_t presents_ = 0;
};

using DevicePtr = std::shared_ptr<Device>;

}  // namespace talvenia::gpu
