#pragma once
namespace talvenia::engine {

// What the graphics object's video-memory registry knows of a resource:
// release before a device reset, restore after it.
class IVideoResource {
public:
    virtual ~IVideoResource() = default;
    virtual bool ReleaseVideoMemory() = 0;
    virtual bool RestoreVideoMemory() = 0;
};

}  // namespace talvenia::engine
