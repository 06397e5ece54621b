// The scene bytes: a presets header and records, an objects header and
// records; and the "AdvM" chunk that wraps them in a save file.
#include <algorithm>
#include <cstring>
#include <new>

#include "engine/advobject/Manager.h"
#include "lib/file/CrcIo.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"

namespace talvenia::engine::AdvObject {

namespace {

// The tags are four bytes without a terminator, so they are compared by length with memcmp. They
// count towards the CRC of their record.
constexpr char kPresetsTag[4] = {'A', 'd', 'P', 'r'};
constexpr char kObjectsTag[4] = {'A', 'd', 'v', 'O'};
constexpr char kObjcTag[4] = {'O', 'B', 'J', 'C'};
constexpr char kOmodTag[4] = {'O', 'M', 'o', 'd'};
constexpr char kChunkTag[4] = {'A', 'd', 'v', 'M'};

// The high byte goes first so that a reader running the same CRC over the data and these two bytes
// ends at 0. The null argument keeps the stored bytes out of the writer's own sum.
bool PutCrc(std::uint8_t** cursor, std::uint32_t* remaining, std::uint16_t crc) {
    std::uint8_t stored[2];
    StoreBigEndian16(stored, crc);
    return WriteFieldToBuffer(cursor, remaining, stored, 2, nullptr);
}

// Reads the two stored CRC bytes into the running value; true when it is 0.
bool CheckCrc(const std::uint8_t** cursor, std::uint32_t* remaining, std::uint16_t* crc) {
    std::uint8_t stored[2];
    return ReadFieldFromBuffer(cursor, remaining, stored, 2, crc) && *crc == 0;
}

HRESULT WriteHeader(std::uint8_t** cursor, std::uint32_t* remaining, const char tag[4],
                    std::uint32_t count) {
    // Tag, count and CRC take 4 + 4 + 2 = 10 bytes, and the CRC covers the first eight.
    std::uint16_t crc = 0;
    if (!WriteFieldToBuffer(cursor, remaining, tag, 4, &crc) ||
        !WriteFieldToBuffer(cursor, remaining, &count, 4, &crc) || !PutCrc(cursor, remaining, crc))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

HRESULT WriteRecords(const CObject& object, std::uint8_t** cursor, std::uint32_t* remaining) {
    // The object chunk must come first: it holds the module count that the reader needs for the
    // chunks after it.
    if (const HRESULT hr = object.WriteObjcChunk(cursor, remaining); Failed(hr))
        return hr;
    return object.WriteModuleChunks(cursor, remaining);
}

}  // namespace

// ---- object records ---------------------------------------------------------

bool CObject::ShouldSave() const {
    // Bank 0 covers image ids 0 to 9,999,999, and objects showing one are left out. An id of -1
    // becomes 4,294,967,295 when unsigned, which gives bank 429, so an object without an image can
    // still be saved.
    if ((param_.flags & kFlagNeverSaved) != 0 || ImageBank(param_.imageId) == 0)
        return false;
    // A single module marked kNotSaved keeps the whole object out of the scene, not just that
    // module.
    for (const CModule* m : byId_) {
        if ((m->GetAttributes() & CModule::kNotSaved) != 0)
            return false;
    }
    return true;
}

// Must equal what WriteObjcChunk and WriteModuleChunks produce, because SaveScene sizes its buffer
// by it. Two modules of 20 and 30 bytes give 137 + 27 + 37 = 201.
std::uint32_t CObject::GetSaveSize() const {
    std::uint32_t size = kObjcSize;
    for (const CModule* m : byId_)
        size += kOmodSize + m->GetSaveSize();
    return size;
}

HRESULT CObject::WriteObjcChunk(std::uint8_t** cursor, std::uint32_t* remaining) const {
    std::uint16_t crc = 0;
    if (!WriteFieldToBuffer(cursor, remaining, kObjcTag, 4, &crc))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    if (remaining == nullptr || *remaining < sizeof param_ + kSavedNameBytes)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    // Longer names keep their first 31 bytes.
    char name[kSavedNameBytes] = {};
    // The buffer starts zeroed, so the bytes after a short name are zero and a cut name still has
    // its terminator.
    std::memcpy(name, name_.data(), std::min(name_.size(), kSavedNameBytes - 1));
    const auto count = static_cast<std::uint32_t>(byId_.size());
    // The parameters go out as they lie in memory, so a change to SObjectParam changes the saved
    // format. The cell id goes with them, though the reader discards it.
    if (!WriteFieldToBuffer(cursor, remaining, &param_, sizeof param_, &crc) ||
        !WriteFieldToBuffer(cursor, remaining, name, sizeof name, &crc) ||
        !WriteFieldToBuffer(cursor, remaining, &count, 4, &crc) || !PutCrc(cursor, remaining, crc))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

HRESULT CObject::ReadObjcChunk(const std::uint8_t** cursor, std::uint32_t* remaining,
                               std::uint32_t* moduleCount) {
    if (cursor == nullptr || *cursor == nullptr || remaining == nullptr || moduleCount == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // The size is tested first so that the CRC cannot read past the input. The sum includes the
    // stored CRC, so an intact block gives 0. Nothing in the object or the cursor has changed yet
    // if this fails.
    if (*remaining < kObjcSize || Crc16Update(*cursor, kObjcSize, nullptr) != 0 ||
        std::memcmp(*cursor, kObjcTag, 4) != 0)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    const std::uint8_t* p = *cursor + 4;
    std::memcpy(&param_, p, sizeof param_);
    p += sizeof param_;
    // One byte longer than the saved field, so a name that fills all 32 bytes is still terminated.
    char name[kSavedNameBytes + 1] = {};
    std::memcpy(name, p, kSavedNameBytes);
    name_ = name;
    p += kSavedNameBytes;
    *moduleCount = ReadU32LE(p);
    // The saved id named an allocation of the atlas the scene was saved
    // with; here it may be another object's. The cells are retaken at the
    // saved page, column and row.
    param_.cellId = kNoCell;
    *cursor += kObjcSize;
    *remaining -= kObjcSize;
    return S_OK;
}

HRESULT CObject::WriteModuleChunks(std::uint8_t** cursor, std::uint32_t* remaining) const {
    if (manager_ == nullptr)
        return ReportHr(HR_NOT_READY, SRCLOC, ReportLevel::Error, "error");
    // The tag and type have a CRC of their own, because the reader must know the type before it
    // can create the module that reads the rest.
    for (const CModule* m : byId_) {
        std::uint16_t crc = 0;
        const std::uint8_t type = m->GetTypeId();
        if (!WriteFieldToBuffer(cursor, remaining, kOmodTag, 4, &crc) ||
            !WriteFieldToBuffer(cursor, remaining, &type, 1, &crc) ||
            !PutCrc(cursor, remaining, crc))
            return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
        if (const HRESULT hr = m->WriteChunk(cursor, remaining); Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CObject::ReadModuleChunks(const std::uint8_t** cursor, std::uint32_t* remaining,
                                  std::uint32_t count) {
    if (manager_ == nullptr)
        return ReportHr(HR_NOT_READY, SRCLOC, ReportLevel::Error, "error");
    // The old modules go before the first record is read. If a later record fails, the new modules
    // added up to then stay with the object.
    DeleteAllModules();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t crc = 0;
        char tag[4];
        std::uint8_t type = 0;
        // The type is checked against kModuleTypeLimit before CreateModule sees it. The CRC comes
        // last, since its two bytes follow the type in the stream.
        if (!ReadFieldFromBuffer(cursor, remaining, tag, 4, &crc) ||
            std::memcmp(tag, kOmodTag, 4) != 0 ||
            !ReadFieldFromBuffer(cursor, remaining, &type, 1, &crc) || type >= kModuleTypeLimit ||
            !CheckCrc(cursor, remaining, &crc))
            return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
        CModule* module = manager_->CreateModule(type);
        if (module == nullptr)
            return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
        // Until AddModule succeeds the module belongs to this loop, so both failure paths must
        // hand it back to its factory.
        if (const HRESULT hr = module->ReadChunk(cursor, remaining); Failed(hr)) {
            module->DestroyViaFactory();
            return hr;
        }
        if (!AddModule(module->GetId(), module)) {
            module->DestroyViaFactory();
            return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
        }
    }
    return S_OK;
}

// ---- the manager's scene ----------------------------------------------------

HRESULT CManager::SaveScene(std::vector<std::uint8_t>* bytes) {
    if (bytes == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // An inactive manager has its scene only as bytes, so these are copied out unparsed.
    if (!IsActive()) {
        *bytes = storedScene_;
        return S_OK;
    }
    std::vector<const CObject*> presets, objects;
    // First pass: collect what will be written and add up its size. The sum is 64 bits wide so
    // that it cannot wrap before the 32-bit limit is tested below.
    std::uint64_t size = 2 * kSceneHeaderSize;
    // The list is circular and the manager's own node is its end mark, so an empty list stops at
    // once. Presets are taken without asking ShouldSave.
    for (ObjectNode* n = presets_.Next(); n != &presets_; n = n->Next()) {
        presets.push_back(n->value);
        size += n->value->GetSaveSize();
    }
    for (ObjectNode* n = objects_.Next(); n != &objects_; n = n->Next()) {
        if (!n->value->ShouldSave())
            continue;
        // The header count is taken from this vector, so skipped objects are missing from both the
        // count and the records.
        objects.push_back(n->value);
        size += n->value->GetSaveSize();
    }
    if (size > 0xFFFFFFFFu)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    // Second pass, into a separate buffer: the caller's bytes are replaced only when each record
    // has been written.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size));
    std::uint8_t* cursor = out.data();
    auto remaining = static_cast<std::uint32_t>(size);
    HRESULT hr =
        WriteHeader(&cursor, &remaining, kPresetsTag, static_cast<std::uint32_t>(presets.size()));
    for (std::size_t i = 0; Succeeded(hr) && i < presets.size(); ++i)
        hr = WriteRecords(*presets[i], &cursor, &remaining);
    if (Succeeded(hr))
        hr = WriteHeader(&cursor, &remaining, kObjectsTag,
                         static_cast<std::uint32_t>(objects.size()));
    for (std::size_t i = 0; Succeeded(hr) && i < objects.size(); ++i)
        hr = WriteRecords(*objects[i], &cursor, &remaining);
    if (Failed(hr))
        return hr;
    *bytes = std::move(out);
    return S_OK;
}

HRESULT CManager::LoadScene(const std::vector<std::uint8_t>* bytes) {
    if (bytes == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // While inactive the bytes are only kept; their tags and CRCs are not checked here.
    if (!IsActive()) {
        storedScene_ = *bytes;
        return S_OK;
    }
    if (bytes->size() > 0xFFFFFFFFu)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    return LoadSceneBytes(bytes->data(), static_cast<std::uint32_t>(bytes->size()));
}

HRESULT CManager::ReadHeader(const std::uint8_t** cursor, std::uint32_t* remaining,
                             const char tag[4], std::uint32_t* count) {
    // Too few bytes give E_FAIL, while a wrong tag or CRC gives HR_DAMAGED_DATA. The count is
    // filled in before the CRC is checked, so callers may use it only on success.
    if (*remaining < kSceneHeaderSize)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    std::uint16_t crc = 0;
    char read[4];
    if (!ReadFieldFromBuffer(cursor, remaining, read, 4, &crc) ||
        !ReadFieldFromBuffer(cursor, remaining, count, 4, &crc) ||
        !CheckCrc(cursor, remaining, &crc) || std::memcmp(read, tag, 4) != 0)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

HRESULT CManager::ReadPresets(const std::uint8_t** cursor, std::uint32_t* remaining) {
    std::uint32_t count = 0;
    if (const HRESULT hr = ReadHeader(cursor, remaining, kPresetsTag, &count); Failed(hr))
        return hr;
    // Deleted only after the header has proved intact, so a damaged header leaves the present
    // presets in place.
    DeleteAllPresets();
    for (std::uint32_t i = 0; i < count; ++i) {
        auto* set = new (std::nothrow) CPresetModuleSet();
        if (set == nullptr)
            return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
        std::uint32_t modules = 0;
        HRESULT hr = set->ReadObjcChunk(cursor, remaining, &modules);
        // Two presets with the same id in one scene count as damage.
        if (Succeeded(hr) && FindPreset(set->GetId()) != nullptr)
            hr = ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
        // The set is not in the manager's list yet, so it is deleted directly. Once added it stays
        // there, even if reading its modules fails.
        if (Failed(hr)) {
            delete set;
            return hr;
        }
        (void)AddPreset(set);  // not null: cannot fail
        // Has to follow AddPreset, because ReadModuleChunks refuses to work without a manager.
        if (hr = set->ReadModuleChunks(cursor, remaining, modules); Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CManager::ReadObjects(const std::uint8_t** cursor, std::uint32_t* remaining) {
    std::uint32_t count = 0;
    if (const HRESULT hr = ReadHeader(cursor, remaining, kObjectsTag, &count); Failed(hr))
        return hr;
    DeleteAllObjects();
    for (std::uint32_t i = 0; i < count; ++i) {
        auto* object = new (std::nothrow) CObject();
        if (object == nullptr)
            return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
        // Marks the object so that its cells are taken at the saved place. RestartFromSave clears
        // the bit once the image has been remade.
        object->SetStateBits(kStateRestoring);
        std::uint32_t modules = 0;
        HRESULT hr = object->ReadObjcChunk(cursor, remaining, &modules);
        if (Succeeded(hr) && FindObject(object->GetId()) != nullptr)
            hr = ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
        if (Succeeded(hr))
            hr = RegisterObject(object);
        // One exit for a bad record, a duplicate id and a failed registration. After this point
        // the object stays with the manager, even if its modules cannot be read.
        if (Failed(hr)) {
            DestroyObject(object);
            return hr;
        }
        if (hr = object->ReadModuleChunks(cursor, remaining, modules); Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CManager::LoadSceneBytes(const std::uint8_t* data, std::uint32_t size) {
    if (size < kSceneHeaderSize)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    const std::uint8_t* cursor = data;
    std::uint32_t remaining = size;
    // The object section has no offset of its own; it starts where ReadPresets left the cursor.
    // Nothing is rolled back, so a bad object header leaves the new presets beside the old
    // objects.
    if (const HRESULT hr = ReadPresets(&cursor, &remaining); Failed(hr))
        return hr;
    return ReadObjects(&cursor, &remaining);
}

// ---- the save chunk ---------------------------------------------------------

HRESULT CManager::WriteSaveChunk(IRWFile* file) {
    if (file == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    std::vector<std::uint8_t> scene;
    if (const HRESULT hr = SaveScene(&scene); Failed(hr))
        return hr;
    // The chunk is tag, length, CRC of those eight bytes, scene, and a second CRC. A scene of 500
    // bytes takes 10 + 500 + 2 = 512 bytes.
    std::uint8_t head[8];
    std::memcpy(head, kChunkTag, 4);
    WriteU32LE(head + 4, static_cast<std::uint32_t>(scene.size()));
    std::uint8_t crcBytes[2];
    StoreBigEndian16(crcBytes, Crc16Update(head, 8, nullptr));
    if (const HRESULT hr = file->Write(head, 8); Failed(hr))
        return hr;
    if (const HRESULT hr = file->Write(crcBytes, 2); Failed(hr))
        return hr;
    // The second CRC starts from the tag although the tag is not written again, so ReadSaveChunk
    // has to start its sum the same way.
    std::uint16_t crc = Crc16Update(kChunkTag, 4, nullptr);
    if (const HRESULT hr =
            file->WriteWithCrc(scene.data(), static_cast<std::uint32_t>(scene.size()), &crc);
        Failed(hr))
        return hr;
    StoreBigEndian16(crcBytes, crc);
    return file->Write(crcBytes, 2);
}

HRESULT CManager::ReadSaveChunk(IRFile* file) {
    if (file == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // The present scene goes before anything is read, so a failed read leaves the manager without
    // objects and presets.
    DeleteAllObjects();
    DeleteAllPresets();
    std::uint8_t head[10];
    std::uint16_t crc = 0;
    // Reads the stored CRC along with the eight bytes it covers, so an intact head leaves crc at
    // 0.
    if (const HRESULT hr = file->ReadWithCrc(head, sizeof head, &crc); Failed(hr))
        return hr;
    if (std::memcmp(head, kChunkTag, 4) != 0 || crc != 0)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    const std::uint32_t length = ReadU32LE(head + 4);
    // The length is outside input: it must fit in what the file still holds
    // (the scene and its closing CRC) before anything is sized by it.
    std::uint64_t size = 0, position = 0;
    if (const HRESULT hr = file->GetSize(&size); Failed(hr))
        return hr;
    if (const HRESULT hr = file->GetPosition(&position); Failed(hr))
        return hr;
    // The first test keeps the subtraction from wrapping. The sum needs 64 bits: a length of
    // 0xFFFFFFFF plus 2 would be 1 in 32 bits and would pass.
    if (position > size || size - position < std::uint64_t{length} + 2)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    std::vector<std::uint8_t> scene(length);
    crc = Crc16Update(kChunkTag, 4, nullptr);
    if (const HRESULT hr = file->ReadWithCrc(scene.data(), length, &crc); Failed(hr))
        return hr;
    std::uint8_t stored[2];
    if (const HRESULT hr = file->ReadWithCrc(stored, 2, &crc); Failed(hr))
        return hr;
    if (crc != 0)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    // Reached only after both CRCs agree, so a damaged chunk does not replace the stored scene.
    if (!IsActive()) {
        storedScene_ = std::move(scene);
        return S_OK;
    }
    return LoadSceneBytes(scene.data(), length);
}

HRESULT CManager::CopySceneFrom(CManager* other) {
    if (other == nullptr || other == this)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // An active manager takes only the stored scene of an inactive one; two active managers are
    // refused. An inactive manager accepts either kind, as SaveScene returns stored or freshly
    // written bytes.
    if (IsActive()) {
        if (other->IsActive())
            return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
        return LoadScene(&other->storedScene_);
    }
    // Goes through a local vector so that a failed save leaves this manager's stored scene as it
    // was.
    std::vector<std::uint8_t> scene;
    if (const HRESULT hr = other->SaveScene(&scene); Failed(hr))
        return hr;
    storedScene_ = std::move(scene);
    return S_OK;
}

HRESULT CObject::Restart() {
    // ReadObjcChunk copies the flags straight into the parameters, so the saved visibility has to
    // go through the setter once.
    SetVisible((param_.flags & kFlagVisible) != 0);
    // Forces RequestImage to remake the image even when the image id has not changed.
    state_ |= kStateReload;
    if (const HRESULT hr = RequestImage(); Failed(hr))
        return hr;
    // Waits for the worker, so the load is finished before the modules start.
    if (const HRESULT hr = PollImageLoad(true); Failed(hr))
        return hr;
    for (CModule* m : byId_) {
        // The first module that fails ends the restart, and those with later ids are not started.
        if (const HRESULT hr = m->Start(); Failed(hr))
            return hr;
    }
    // Takes up what has been marked dirty so far, including by the modules just started.
    if ((state_ & (kStateDirty | kStateReplaced)) != 0)
        RebuildDirtyArea();
    return S_OK;
}

HRESULT CObject::RestartFromSave() {
    // The bit must be set for the whole of Restart, where the cells are taken, and is cleared on
    // failure too, so that later allocations are not tied to the saved place.
    state_ |= kStateRestoring;
    const HRESULT hr = Restart();
    state_ &= ~kStateRestoring;
    return hr;
}

// Loading a scene fills in parameters and modules but starts nothing; images and modules come to
// life here. The first failure ends the loop with the remaining objects not restarted.
HRESULT CManager::RestartAllObjects() {
    for (ObjectNode* n = objects_.Next(); n != &objects_; n = n->Next()) {
        if (const HRESULT hr = n->value->RestartFromSave(); Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CManager::ResetStoredObjectScene() {
    // Only for an inactive manager, since an active one saves from its live lists and not from
    // storedScene_.
    if (IsActive())
        return ReportHr(HR_NOT_READY, SRCLOC, ReportLevel::Error, "error");
    // What an active manager without objects or presets writes.
    std::vector<std::uint8_t> empty(2 * kSceneHeaderSize);
    // Two headers with count 0 are needed because LoadSceneBytes refuses anything shorter than a
    // header, so an empty vector would not load.
    std::uint8_t* cursor = empty.data();
    auto remaining = static_cast<std::uint32_t>(empty.size());
    if (const HRESULT hr = WriteHeader(&cursor, &remaining, kPresetsTag, 0); Failed(hr))
        return hr;
    if (const HRESULT hr = WriteHeader(&cursor, &remaining, kObjectsTag, 0); Failed(hr))
        return hr;
    storedScene_ = std::move(empty);
    return S_OK;
}

}  // namespace talvenia::engine::AdvObject
