#pragma once
// The plug-in base of scene object modules: filters that rewrite an object's
// pixels when it is composed, motions that move it from frame to frame. Each
// type has one factory function that creates a module when given null and
// destroys the module it is given; the module remembers its factory so that
// whoever holds it can destroy it without knowing its type.
#include <cstddef>
#include <cstdint>

#include "lib/base/HResult.h"
#include "lib/util/DirtyArea.h"

namespace talvenia::engine {
class CVTexture;
}  // namespace talvenia::engine

namespace talvenia::engine::AdvObject {

class CModule;
class CObject;

using ModuleCreator = CModule* (*)(CModule* module);

// The merged dirty rectangles of an object, handed to filter modules.
struct SDirtyRecord {
    std::uint32_t count = 0;
    SDirtyRect bounds{};
    const SDirtyRect* rects = nullptr;
};

// Saved type ids are below this; the factory table holds the known ones.
constexpr std::uint32_t kModuleTypeLimit = 106;

// Damaged scene data: a wrong tag, a bad CRC, a bad count or length.

class CModule {
public:
    static constexpr std::uint32_t kStateFinished = 0x02;
    // Attribute bits.
    static constexpr std::uint32_t kMotion = 0x01;
    static constexpr std::uint32_t kNotSaved = 0x02;
    static constexpr std::uint32_t kFilterModule = 0x04;
    // What GetDirtyRect names.
    static constexpr int kDirtyRect = 0;
    static constexpr int kDirtyWhole = 1;
    static constexpr int kDirtyNothing = 2;
    // Tag, id, filter order, update order and the CRC around the parameters.
    static constexpr std::uint32_t kChunkOverhead = 18;

    CModule() = default;
    virtual ~CModule() = default;
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;

    // Size of the saved parameter block.
    virtual std::uint32_t GetParamSize() const = 0;
    virtual HRESULT ReadParams(const std::uint8_t** cursor, std::uint32_t* remaining,
                               std::uint16_t* crc) = 0;
    virtual HRESULT WriteParams(std::uint8_t** cursor, std::uint32_t* remaining,
                                std::uint16_t* crc) const = 0;
    // (Re)starts against the owner's current state after a scene load.
    virtual HRESULT Start() = 0;
    virtual bool GetDescription(char* buffer, std::size_t size) const = 0;
    virtual std::uint8_t GetTypeId() const = 0;
    virtual const char* GetName() const = 0;
    virtual std::uint32_t GetAttributes() const = 0;
    virtual int GetDirtyRect(SDirtyRect* rect) const = 0;
    // The in-memory parameter record; size must be the record's.
    virtual bool SetParams(const void* data, std::size_t size) = 0;
    virtual bool GetParams(void* data, std::size_t size) const = 0;
    virtual bool Filter(CVTexture* page, void* reserved, const SDirtyRect& rect,
                        const SDirtyRecord* dirty);
    virtual bool Update(std::uint32_t frameTime);
    virtual bool IsPlaying() const;
    virtual bool Finish();

    void DestroyViaFactory();
    bool IsFinished() const { return (state_ & kStateFinished) != 0; }
    void SetFinished() { state_ |= kStateFinished; }
    std::uint32_t GetSaveSize() const { return GetParamSize() + kChunkOverhead; }
    // The "Modl" record.
    HRESULT WriteChunk(std::uint8_t** cursor, std::uint32_t* remaining) const;
    HRESULT ReadChunk(const std::uint8_t** cursor, std::uint32_t* remaining);

    std::uint32_t GetState() const { return state_; }
    std::uint32_t GetId() const { return id_; }
    void SetId(std::uint32_t id) { id_ = id; }
    std::uint32_t GetFilterOrder() const { return filterOrder_; }
    void SetFilterOrder(std::uint32_t order) { filterOrder_ = order; }
    std::uint32_t GetUpdateOrder() const { return updateOrder_; }
    ModuleCreator GetFactory() const { return factory_; }
    void SetFactory(ModuleCreator factory) { factory_ = factory; }
    CObject* GetOwner() const { return owner_; }
    void SetOwner(CObject* owner) { owner_ = owner; }

protected:
    std::uint32_t state_ = 0;

private:
    std::uint32_t id_ = 0;
    std::uint32_t filterOrder_ = 0;
    std::uint32_t updateOrder_ = 0;
    ModuleCreator factory_ = nullptr;
    CObject* owner_ = nullptr;
};

// Type 0: does nothing and saves no parameters.
class CModule_Null : public CModule {
public:
    static constexpr std::uint8_t kTypeId = 0;
    static CModule* Creator(CModule* module);

    std::uint32_t GetParamSize() const override { return 0; }
    HRESULT ReadParams(const std::uint8_t**, std::uint32_t*, std::uint16_t*) override {
        return S_OK;
    }
    HRESULT WriteParams(std::uint8_t**, std::uint32_t*, std::uint16_t*) const override {
        return S_OK;
    }
    HRESULT Start() override { return S_OK; }
    bool GetDescription(char*, std::size_t) const override { return true; }
    std::uint8_t GetTypeId() const override { return kTypeId; }
    const char* GetName() const override { return "null"; }
    std::uint32_t GetAttributes() const override { return 0; }
    int GetDirtyRect(SDirtyRect*) const override { return kDirtyNothing; }
    bool SetParams(const void*, std::size_t) override { return true; }
    bool GetParams(void*, std::size_t) const override { return true; }
};

// The factory of a module class T: creates with null, destroys otherwise.
template <class T>
CModule* ModuleFactory(CModule* module) {
    if (module == nullptr)
        return new (std::nothrow) T();
    delete module;
    return nullptr;
}

}  // namespace talvenia::engine::AdvObject
