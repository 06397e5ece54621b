/*
 * Provides a small module type whose saved parameters, attributes and finishing are under a test's
 * control, and a base class that holds a live manager which knows that type. The modules append
 * what happens to them to one shared journal, which the base class empties when it is built, so a
 * test reads just its own entries. Tests create modules through AddParamModule(), which sets the
 * parameters before the object receives the module.
 */
#pragma once
// A module type with a saved parameter block for the scene object tests,
// and a live manager on a headless task controller.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/advobject/Manager.h"
#include "engine/graphics/Graphics.h"
#include "engine/task/TaskTestSupport.h"
#include "lib/file/CrcIo.h"

namespace talvenia::engine {

namespace scenetest {

using namespace talvenia::engine::AdvObject;

// What the test modules did, in order.
inline std::vector<std::string>& ModuleJournal() {
    // A static inside an inline function is one object for the whole program, so each test source
    // that includes this header sees the same list.
    static std::vector<std::string> journal;
    return journal;
}

// Saved parameters: u32 value, u8 attributes, u8 finish-on-update.
class ParamModule final : public CModule {
public:
    static constexpr std::uint8_t kTypeId = 50;
    static constexpr std::uint32_t kParamSize = 6;
    // In memory the struct is usually padded to 8 bytes while the saved block has 6. SetParams()
    // and GetParams() therefore go by sizeof, and the file functions list the fields one by one.
    struct Params {
        std::uint32_t value = 0;
        std::uint8_t attributes = 0;
        std::uint8_t finishOnUpdate = 0;
    };
    Params p;

    ~ParamModule() override { ModuleJournal().push_back("free " + std::to_string(GetId())); }
    std::uint32_t GetParamSize() const override { return kParamSize; }
    HRESULT ReadParams(const std::uint8_t** c, std::uint32_t* r, std::uint16_t* crc) override {
        // The order of this table is the order in the file, 4 + 1 + 1 = 6 bytes; WriteParams() has
        // to keep the same order.
        const SCrcField f[] = {{&p.value, 4}, {&p.attributes, 1}, {&p.finishOnUpdate, 1}};
        return ReadFieldsFromBuffer(f, 3, c, r, crc) ? S_OK : HR_DAMAGED_DATA;
    }
    HRESULT WriteParams(std::uint8_t** c, std::uint32_t* r, std::uint16_t* crc) const override {
        // The method is const, but the field table takes the pointers that ReadParams() writes
        // through, so it points at a copy.
        Params copy = p;
        const SCrcField f[] = {{&copy.value, 4}, {&copy.attributes, 1}, {&copy.finishOnUpdate, 1}};
        return WriteFieldsToBuffer(f, 3, c, r, crc) ? S_OK : E_FAIL;
    }
    HRESULT Start() override { return S_OK; }
    bool GetDescription(char*, std::size_t) const override { return true; }
    std::uint8_t GetTypeId() const override { return kTypeId; }
    const char* GetName() const override { return "test-param"; }
    // Taken from the saved block, so a test can turn on an attribute such as kNotSaved for a
    // single module.
    std::uint32_t GetAttributes() const override { return p.attributes; }
    int GetDirtyRect(SDirtyRect*) const override { return kDirtyNothing; }
    bool SetParams(const void* d, std::size_t n) override {
        if (n != sizeof p)
            return false;
        std::memcpy(&p, d, n);
        return true;
    }
    bool GetParams(void* d, std::size_t n) const override {
        if (n != sizeof p)
            return false;
        std::memcpy(d, &p, n);
        return true;
    }
    bool Filter(CVTexture*, void*, const SDirtyRect&, const SDirtyRecord*) override {
        ModuleJournal().push_back("filter " + std::to_string(GetId()));
        return true;
    }
    bool Update(std::uint32_t) override {
        ModuleJournal().push_back("update " + std::to_string(GetId()));
        // Lets a test choose through the parameters whether a module ends at its first update or
        // goes on running.
        if (p.finishOnUpdate)
            SetFinished();
        return true;
    }
};

// A live manager with the test type registered beside the built-in ones.
class LiveManager : public tasktest::ControllerFixture {
public:
    // The type is registered before a test can create or load a module of it; loading an
    // unregistered type fails with E_FAIL. EXPECT is used because the ASSERT macros cannot be used
    // in a constructor.
    LiveManager() {
        ModuleJournal().clear();
        EXPECT_EQ(manager.Initialize(800, 600, &controller, &graphics, 10), S_OK);
        EXPECT_EQ(manager.RegisterModuleCreator(ParamModule::kTypeId, &ModuleFactory<ParamModule>),
                  S_OK);
    }
    // Runs while the graphics object and the controller of the base class still exist, both of
    // which the manager was given by address.
    ~LiveManager() { manager.Reset(); }

    ParamModule* AddParamModule(CObject* o, std::uint32_t id, ParamModule::Params p = {},
                                std::uint32_t filterOrder = 0) {
        auto* m = static_cast<ParamModule*>(manager.CreateModule(ParamModule::kTypeId));
        m->p = p;
        m->SetFilterOrder(filterOrder);
        EXPECT_TRUE(o->AddModule(id, m));
        return m;
    }

    // Declared before the manager so that it is destroyed after it.
    CGraphics graphics;
    CManager manager;
};

}  // namespace scenetest

}  // namespace talvenia::engine
