#pragma once
// Plug-ins that act on a sound object every frame and are saved with it.
// Each module type has one creator function: called with null it makes a
// module, called with a module it destroys it. The module keeps the creator
// that made it, so whoever holds it can release it without knowing its type.
#include <cstddef>
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::engine::AdvSound {

class CSndModule;
class CSndObject;

using SndModuleCreator = CSndModule* (*)(CSndModule* module);

class CSndModule {
public:
    static constexpr std::uint32_t kEnded = 0x10;
    // GetEndAction: the module stops its object when it ends.
    static constexpr std::uint32_t kStopsObject = 0x01;

    CSndModule() = default;
    virtual ~CSndModule() = default;
    CSndModule(const CSndModule&) = delete;
    CSndModule& operator=(const CSndModule&) = delete;

    // Feeds only the snapshot size estimate (18 + this per "Modl" record).
    virtual std::uint32_t GetParamSize() const = 0;
    // The saved parameters, under the record's running CRC.
    virtual HRESULT ReadParams(const std::uint8_t** cursor, std::uint32_t* remaining,
                               std::uint16_t* crc) = 0;
    virtual HRESULT WriteParams(std::uint8_t** cursor, std::uint32_t* remaining,
                                std::uint16_t* crc) const = 0;
    virtual HRESULT Start() = 0;
    virtual bool GetDescription(char* buffer, std::size_t size) const = 0;
    virtual std::uint8_t GetTypeId() const = 0;
    virtual const char* GetName() const = 0;
    virtual std::uint32_t GetEndAction() const = 0;
    virtual bool GetRunState() const = 0;
    virtual bool Update(std::uint32_t elapsedMs);

    // Destroys the module through its creator (once).
    void Release();

    std::uint32_t GetFlags() const { return flags_; }
    bool IsEnded() const { return (flags_ & kEnded) != 0; }
    std::uint32_t GetKey() const { return key_; }
    void SetKey(std::uint32_t key) { key_ = key; }
    std::uint32_t GetOrder() const { return order_; }
    void SetOrder(std::uint32_t order) { order_ = order; }
    void SetReleaseFunction(SndModuleCreator creator) { release_ = creator; }
    CSndObject* GetOwner() const { return owner_; }
    void SetOwner(CSndObject* owner) { owner_ = owner; }

protected:
    std::uint32_t flags_ = 0;

private:
    std::uint32_t key_ = 0;
    std::uint32_t order_ = 0;
    SndModuleCreator release_ = nullptr;
    CSndObject* owner_ = nullptr;
};

// Type 0: stands for a module type without effect; saves nothing.
class CSndModule_Null final : public CSndModule {
public:
    static constexpr std::uint8_t kTypeId = 0;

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
    std::uint32_t GetEndAction() const override { return 0; }
    bool GetRunState() const override { return false; }
};

// Type 100: moves the object volume from begin to end over time ms, and
// optionally stops the object at the end. Saved: begin, end, time, flags
// (16 bytes; the progress is not saved). GetParamSize announces 12, which
// with the estimate's 18 is exactly the 30 bytes of its "Modl" record.
class CSndModule_FX_Fade final : public CSndModule {
public:
    static constexpr std::uint8_t kTypeId = 100;
    static constexpr std::uint32_t kSavedBytes = 16;

    std::uint32_t GetParamSize() const override { return 12; }
    // A short buffer: E_FAIL.
    HRESULT ReadParams(const std::uint8_t** cursor, std::uint32_t* remaining,
                       std::uint16_t* crc) override;
    HRESULT WriteParams(std::uint8_t** cursor, std::uint32_t* remaining,
                        std::uint16_t* crc) const override;
    // HR_NOT_READY without an owner; else progress and flags 0 and the
    // owner's volume set to begin.
    HRESULT Start() override;
    // "Begin=%d, End=%d, Time=%u, Progress=%u".
    bool GetDescription(char* buffer, std::size_t size) const override;
    std::uint8_t GetTypeId() const override { return kTypeId; }
    const char* GetName() const override { return "FX_Fade"; }
    std::uint32_t GetEndAction() const override { return fadeFlags_ & kStopsObject; }
    bool GetRunState() const override { return progress_ < time_; }
    bool Update(std::uint32_t elapsedMs) override;

    std::int32_t Begin() const { return begin_; }
    std::int32_t End() const { return end_; }
    std::uint32_t Time() const { return time_; }
    std::uint32_t Progress() const { return progress_; }

private:
    std::int32_t begin_ = 0;
    std::int32_t end_ = 0;
    std::uint32_t time_ = 0;
    std::uint32_t fadeFlags_ = 0;
    std::uint32_t progress_ = 0;
};

CSndModule* CreateNullModule(CSndModule* module);
CSndModule* CreateFadeModule(CSndModule* module);

}  // namespace talvenia::engine::AdvSound
