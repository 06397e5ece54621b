#pragma once
// The one graphics device object of the program. Every subsystem reaches
// the device through it: scenes, present, clear, the default state block,
// the 800x600 viewport, default transforms, sampler filters, creation of
// video textures and surfaces, copies of the screen, and device loss and
// reset with the registry of video-memory resources.
//
// Every operation takes the object's recursive owner lock. Drawing-side
// operations are refused off the device thread (the thread that called
// Create) with HR_REFUSED, touching nothing; creation and deletion of
// textures and surfaces may come from any thread.
#include <cstdint>
#include <functional>
#include <list>
#include <set>

#include "engine/graphics/OwnerLock.h"
#include "engine/graphics/Surface.h"
#include "engine/graphics/Texture.h"
#include "lib/base/HResult.h"
#include "lib/base/SourceLocation.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Runtime.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

class CGraphics;

// Before-reset and after-reset callbacks; true lets the reset go on.
using GraphicsResetCallback = bool (*)(CGraphics* graphics, void* user);

// The window geometry the graphics object asks the window layer for.
struct SWindowPlacement {
    std::uint32_t mode = 0;  // 0 windowed, 1 full screen
    std::int32_t x = 0, y = 0;
    std::uint32_t width = 0, height = 0;  // client size; 0 x 0 covers the screen
    std::uint32_t style = 0, exStyle = 0;
    bool show = false;
    bool topmost = false;
};
using WindowPlacer = std::function<void(gpu::WindowId window, const SWindowPlacement&)>;

// Hands out the surface that stands for "the screen" in screen copies (the
// virtual screen installs its render texture's level 0); without one the
// back buffer serves.
using ScreenSource = std::function<HRESULT(gpu::SurfacePtr* out)>;

struct SWindowStyle {
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
};

constexpr std::uint32_t kWsExTopmost = 0x8;

class CGraphics {
public:
    enum StateFlag : std::uint32_t {
        kResetting = 1,
        kDeviceLost = 2,
        kResetCompleted = 4,
        kTemporaryReleasePending = 8,
    };

    CGraphics();
    virtual ~CGraphics();
    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;

    HRESULT Create(gpu::Runtime* runtime, std::uint32_t adapter, gpu::DeviceType type,
                   gpu::WindowId window, std::uint32_t behaviour, gpu::PresentParams* params,
                   gpu::Format fullScreenFormat, gpu::Format defaultTextureFormat,
                   std::uint32_t filterMode, std::uint32_t fullScreenWidth,
                   std::uint32_t fullScreenHeight, std::uint32_t windowedWidth,
                   std::uint32_t windowedHeight, bool mipmap);
    void Release();
    bool IsDeviceThread();

    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Present(const gpu::Rect* source, const gpu::Rect* dest, gpu::WindowId window,
                    const void* dirtyRegion);
    HRESULT Clear();
    void SetClearColor(std::uint32_t rgb);
    std::uint32_t GetClearColor() const { return clearColor_; }
    void ApplyDefaultStateBlock();
    bool ResetViewport();
    HRESULT SetFullViewport();
    void SetDefaultTransforms();
    HRESULT ApplyTextureFilter(std::uint32_t stage);
    HRESULT SetPointFilter(std::uint32_t stage);
    HRESULT SetMipmapEnable(std::uint32_t stage, bool enable);
    bool IsSoftwareVertexProcessingAllowed() const { return softwareVpAllowed_; }
    HRESULT SetSoftwareVertexProcessing(bool enable);
    bool IsVSyncEnabled() const;
    bool SetWindowStyles(std::uint32_t mode, const SWindowStyle& style);
    void SetWindowPosition(std::int32_t x, std::int32_t y);
    void ApplyWindowMode(gpu::WindowId window, std::uint32_t mode, std::uint32_t width,
                         std::uint32_t height, bool show);
    void FillPresentParameters(std::uint32_t mode, gpu::PresentParams* params);
    void PaintWindowBackground();
    HRESULT DrawDebugText(std::int32_t x, std::int32_t y, std::uint32_t textColor,
                          std::uint32_t backColor, const char* text);
    HRESULT CopyScreenToTexture(CTexture* texture);
    HRESULT CopyScreenToSurface(gpu::Surface* destination);
    HRESULT LoadScreenIntoSurface(gpu::Surface* destination);
    // The screen for copies (see ScreenSource).
    HRESULT GetScreenSurface(gpu::SurfacePtr* out);

    HRESULT CreateTexture(CVTexture** out, std::uint32_t size, std::uint32_t levels,
                          std::int32_t formatCode, bool renderTarget, const char* name);
    HRESULT CreateManagedTexture(CVTexture** out, std::uint32_t size, std::int32_t formatCode,
                                 const char* name);
    bool DeleteTexture(CVTexture* texture);
    HRESULT CreateSurface(CVSurface** out, std::uint32_t width, std::uint32_t height,
                          std::int32_t formatCode, bool renderTarget, bool lockable,
                          const char* name);
    bool DeleteSurface(CVSurface* surface);

    // Device loss and reset.
    HRESULT TestDeviceLost();
    HRESULT RecoverDevice(bool force);
    HRESULT Reset(std::uint32_t mode, bool keepWindow);
    bool OnLostDevice();
    bool OnResetDevice();
    bool SetResetCallbacks(GraphicsResetCallback before, GraphicsResetCallback after, void* user);
    static bool DefaultResetCallback(CGraphics*, void*) { return true; }
    bool IsDeviceLost() const { return (flags_ & kDeviceLost) != 0; }
    void ClearResetNotice() { flags_ &= ~kResetCompleted; }
    bool IsResetCompleted() const { return (flags_ & kResetCompleted) != 0; }
    bool IsResetting() const { return (flags_ & kResetting) != 0; }
    void SetPendingReleaseFlag(bool flag);
    bool IsTemporaryReleasePending() const { return (flags_ & kTemporaryReleasePending) != 0; }
    HRESULT ProcessTemporaryReleases();
    bool RemoveFromRegistry(IVideoResource* resource);
    void ClearRegistry();
    void DeleteAllTextures();
    void DeleteAllSurfaces();

    // Accessors without lock.
    gpu::Device* GetDevicePointer() const { return device_.get(); }
    const gpu::Caps& GetCaps() const { return caps_; }
    const gpu::AdapterIdentifier& GetAdapterIdentifier() const { return identifier_; }
    gpu::Format GetBackBufferFormat() const { return present_.backBufferFormat; }
    const gpu::PresentParams& GetPresentParams() const { return present_; }
    gpu::Format GetDefaultTextureFormat() const { return defaultTextureFormat_; }
    std::uint32_t GetMagFilter() const { return magFilter_; }
    std::uint32_t GetMinFilter() const { return minFilter_; }
    std::uint32_t GetMaxAnisotropy() const { return maxAnisotropy_; }
    std::uint32_t IsMipmapDisabled() const { return mipmap_ ? 0 : 1; }
    bool IsMipmapEnabled() const { return mipmap_; }
    // The level count textures are made with: 0 (the whole chain) while
    // mip-mapping is on, else 1.
    std::uint32_t GetTextureLevels() const { return mipmap_ ? 0u : 1u; }
    HRESULT GetAvailableTextureMem(std::uint32_t* out) const;
    std::uint32_t GetDisplayMode() const { return displayMode_; }
    std::uint32_t GetDeviceThread() const { return deviceThread_; }
    std::size_t TextureCount() const { return textures_.size(); }
    std::size_t SurfaceCount() const { return surfaces_.size(); }
    std::size_t RegistrySize() const { return registry_.size(); }
    gpu::StateBlock* GetDefaultStateBlock() const { return defaultStateBlock_.get(); }

    // Platform hooks: where window geometry goes, what the screen is, and
    // the colour the window background is painted with (0x00BBGGRR).
    void SetWindowPlacer(WindowPlacer placer) { placer_ = std::move(placer); }
    void SetScreenSource(ScreenSource source) { screenSource_ = std::move(source); }
    void SetWindowBackground(std::uint32_t rgb) { background_ = rgb; }

private:
    // Guards one operation: takes the lock, then checks the device thread
    // (and a device) when asked.
    HRESULT Enter(COwnerScope& scope, bool deviceThread, bool needDevice,
                  const CSourceLocation& at);
    // The common refusals of CreateTexture and CreateSurface.
    HRESULT CanCreate(COwnerScope& scope, bool haveOut, const CSourceLocation& at);
    // The one body of the two creations and deletions: create(object) makes
    // the registered object, describe() reports the request when video
    // memory ran out.
    template <class T, class MakeFn, class DescribeFn>
    HRESULT CreateOwned(std::set<T*>& owned, T** out, const CSourceLocation& at, MakeFn create,
                        DescribeFn describe);
    template <class T>
    bool DeleteOwned(std::set<T*>& owned, T* object, const CSourceLocation& at);
    void PlaceOnAdapterMonitor(std::uint32_t mode);
    HRESULT ResetDevice(std::uint32_t mode, bool keepWindow);

    COwnerLock lock_;
    gpu::WindowId window_ = nullptr;
    std::uint32_t deviceThread_ = 0xFFFFFFFF;
    std::uint32_t fullScreenWidth_ = 0, fullScreenHeight_ = 0;
    std::uint32_t windowedWidth_ = 0, windowedHeight_ = 0;
    gpu::Runtime* runtime_ = nullptr;
    gpu::DevicePtr device_;
    gpu::PresentParams present_;
    gpu::PresentParams creationParams_;
    gpu::Format fullScreenFormat_ = 0;
    std::uint32_t adapter_ = 0xFFFFFFFF;
    bool softwareVpAllowed_ = false;
    bool mipmap_ = false;
    SWindowStyle styles_[2];
    std::int32_t windowX_ = 0, windowY_ = 0;
    std::uint32_t displayMode_ = 0;
    gpu::AdapterIdentifier identifier_;
    gpu::Caps caps_;
    std::uint32_t flags_ = 0;
    gpu::Format defaultTextureFormat_ = 0;
    std::uint32_t magFilter_ = 0, minFilter_ = 0, maxAnisotropy_ = 0;
    std::set<CVTexture*> textures_;
    std::set<CVSurface*> surfaces_;
    std::list<IVideoResource*> registry_;
    GraphicsResetCallback beforeReset_ = DefaultResetCallback;
    GraphicsResetCallback afterReset_ = DefaultResetCallback;
    void* callbackUser_ = nullptr;
    gpu::StateBlockPtr defaultStateBlock_;
    std::uint32_t clearColor_ = 0xFF000000;
    WindowPlacer placer_;
    ScreenSource screenSource_;
    std::uint32_t background_ = 0;
};

extern CGraphics g_Graphics;

// Resolves a texture format code: 0 the default texture format, -1 the
// back-buffer format, anything else as it is.
gpu::Format ResolveTextureFormat(const CGraphics& graphics, std::int32_t code);
// Resolves a surface format code: 0 and -1 the back-buffer format.
gpu::Format ResolveSurfaceFormat(const CGraphics& graphics, std::int32_t code);

}  // namespace talvenia::engine
