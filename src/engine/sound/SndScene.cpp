// The sound scene as bytes: the snapshot records and the "AdvM" chunk.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/sound/SndManager.h"
#include "lib/file/CrcIo.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"

namespace talvenia::engine::AdvSound {

namespace {

constexpr char kPresetsTag[4] = {'A', 'd', 'P', 'r'};
constexpr char kObjectsTag[4] = {'A', 'd', 'v', 'O'};
constexpr char kObjcTag[4] = {'O', 'B', 'J', 'C'};
constexpr char kOmodTag[4] = {'O', 'M', 'o', 'd'};
constexpr char kModlTag[4] = {'M', 'o', 'd', 'l'};
constexpr char kChunkTag[4] = {'A', 'd', 'v', 'M'};

// The CRC goes out high byte first because the reader runs its own CRC over the data and these two
// bytes together and expects 0. They are written with a null CRC pointer, so they do not change
// the caller's sum.
bool PutCrc(std::uint8_t** cursor, std::uint32_t* remaining, std::uint16_t crc) {
    std::uint8_t stored[2];
    lib::StoreBigEndian16(stored, crc);
    return lib::WriteFieldToBuffer(cursor, remaining, stored, 2, nullptr);
}

// Folds the two stored CRC bytes into the running value; true when it is 0.
bool CheckCrc(const std::uint8_t** cursor, std::uint32_t* remaining, std::uint16_t* crc) {
    std::uint8_t stored[2];
    return lib::ReadFieldFromBuffer(cursor, remaining, stored, 2, crc) && *crc == 0;
}

// A section starts with a tag, a 32-bit count of the entries that follow and a CRC over those 8
// bytes. The count is written as it lies in memory, and ReadHeader takes it back the same way.
HRESULT WriteHeader(std::uint8_t** cursor, std::uint32_t* remaining, const char tag[4],
                    std::uint32_t count) {
    std::uint16_t crc = 0;
    if (!lib::WriteFieldToBuffer(cursor, remaining, tag, 4, &crc) ||
        !lib::WriteFieldToBuffer(cursor, remaining, &count, 4, &crc) ||
        !PutCrc(cursor, remaining, crc))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

HRESULT ReadHeader(const std::uint8_t** cursor, std::uint32_t* remaining, const char tag[4],
                   std::uint32_t* count) {
    std::uint16_t crc = 0;
    char read[4];
    // The tag is compared before the count is read, so a section of the wrong kind or out of order
    // fails here. The caller may use count only after success, because it is already filled in
    // when the CRC check fails.
    if (*remaining < kSceneHeaderSize ||
        !lib::ReadFieldFromBuffer(cursor, remaining, read, 4, &crc) ||
        std::memcmp(read, tag, 4) != 0 ||
        !lib::ReadFieldFromBuffer(cursor, remaining, count, 4, &crc) ||
        !CheckCrc(cursor, remaining, &crc))
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

// The result must not be lower than what WriteEntry puts out, since WriteScene sizes the buffer
// from it and does not grow it later. A field added to a record therefore needs its bytes counted
// here as well.
std::uint32_t EntrySize(const std::vector<CSndModule*>& modules) {
    std::uint32_t size = kObjcSize;
    for (const CSndModule* m : modules)
        size += kOmodSize + kModlEstimate + m->GetParamSize();
    return size;
}

// An entry is one OBJC record followed by an OMod and a Modl record for each module, and each
// record carries its own CRC. The modules passed in must be the list that EntrySize measured.
HRESULT WriteEntry(CSndObject& object, const std::vector<CSndModule*>& modules,
                   std::uint8_t** cursor, std::uint32_t* remaining) {
    std::uint16_t crc = 0;
    if (!lib::WriteFieldToBuffer(cursor, remaining, kObjcTag, 4, &crc))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    // The 24 bytes are the six 4-byte fields from id to pan. The module count and the CRC are not
    // part of this check; the results of their own writes cover them.
    if (*remaining < 24 + kSavedNameBytes)
        return ReportHr(HR_INVALID_DATA, SRCLOC, ReportLevel::Error, "error");
    const CSndObject::SRecord r = object.GetRecord();
    // A short name is padded with zeros to the fixed width and a long one is cut. A name that
    // fills the field is stored without a terminator, which ReadEntry supplies from its larger
    // buffer.
    char name[kSavedNameBytes] = {};
    std::memcpy(name, object.GetName().data(),
                std::min<std::size_t>(object.GetName().size(), kSavedNameBytes));
    const auto count = static_cast<std::uint32_t>(modules.size());
    const lib::SCrcField fields[] = {{const_cast<std::uint32_t*>(&r.id), 4},
                                     {const_cast<std::uint32_t*>(&r.flags), 4},
                                     {const_cast<std::uint32_t*>(&r.number), 4},
                                     {const_cast<std::uint32_t*>(&r.chara), 4},
                                     {const_cast<std::int32_t*>(&r.volume), 4},
                                     {const_cast<std::int32_t*>(&r.pan), 4},
                                     {name, kSavedNameBytes}};
    if (!lib::WriteFieldsToBuffer(fields, 7, cursor, remaining, &crc) ||
        !lib::WriteFieldToBuffer(cursor, remaining, &count, 4, &crc) ||
        !PutCrc(cursor, remaining, crc))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    for (CSndModule* m : modules) {
        crc = 0;
        const std::uint8_t type = m->GetTypeId();
        if (!lib::WriteFieldToBuffer(cursor, remaining, kOmodTag, 4, &crc) ||
            !lib::WriteFieldToBuffer(cursor, remaining, &type, 1, &crc) ||
            !PutCrc(cursor, remaining, crc))
            return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
        // The CRC starts again so that the type can be checked alone: the reader has to know the
        // type is intact before it creates the module whose ReadParams interprets the rest. The
        // parameters are summed into the same CRC as key and order.
        crc = 0;
        const std::uint32_t key = m->GetKey(), order = m->GetOrder();
        if (!lib::WriteFieldToBuffer(cursor, remaining, kModlTag, 4, &crc) ||
            !lib::WriteFieldToBuffer(cursor, remaining, &key, 4, &crc) ||
            !lib::WriteFieldToBuffer(cursor, remaining, &order, 4, &crc))
            return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
        if (const HRESULT hr = m->WriteParams(cursor, remaining, &crc); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        if (!PutCrc(cursor, remaining, crc))
            return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    }
    return S_OK;
}

}  // namespace

// Works in two passes: the first gathers and measures, the second writes in the same order. The
// module lists are kept from the first pass, so both passes see the same modules. After a failed
// write the buffer holds an incomplete scene.
HRESULT CSndManager::WriteScene(std::vector<std::uint8_t>* buffer) {
    struct Entry {
        CSndObject* object;
        std::vector<CSndModule*> modules;
    };
    std::vector<Entry> presets, objects;
    // The sum is 64 bits wide so that the total can be compared with the 32-bit limit below, which
    // the remaining counter of the writers needs.
    std::uint64_t size = 2 * kSceneHeaderSize;
    for (auto* n = presets_.First(); n != presets_.End(); n = n->Next()) {
        presets.push_back({n->value, n->value->ModulesByKey()});
        size += EntrySize(presets.back().modules);
    }
    for (auto* n = objects_.First(); n != objects_.End(); n = n->Next()) {
        CSndObject* o = n->value;
        // Only looping objects that do not end with a stop are saved. The section header takes its
        // count from this filtered list: with five objects of which two qualify, it says 2 and two
        // entries follow.
        if (!o->IsLoop() || o->EndsWithStop())
            continue;
        objects.push_back({o, o->ModulesByKey()});
        size += EntrySize(objects.back().modules);
    }
    if (size > 0xFFFFFFFFu)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    // A reused buffer is zeroed: bytes the records leave (a Null module's
    // estimate exceeds its record) must not carry an older scene's bytes.
    buffer->assign(static_cast<std::size_t>(size), 0);
    std::uint8_t* cursor = buffer->data();
    auto remaining = static_cast<std::uint32_t>(size);
    HRESULT hr =
        WriteHeader(&cursor, &remaining, kPresetsTag, static_cast<std::uint32_t>(presets.size()));
    for (std::size_t i = 0; Succeeded(hr) && i < presets.size(); ++i)
        hr = WriteEntry(*presets[i].object, presets[i].modules, &cursor, &remaining);
    if (Succeeded(hr))
        hr = WriteHeader(&cursor, &remaining, kObjectsTag,
                         static_cast<std::uint32_t>(objects.size()));
    for (std::size_t i = 0; Succeeded(hr) && i < objects.size(); ++i)
        hr = WriteEntry(*objects[i].object, objects[i].modules, &cursor, &remaining);
    return hr;
}

// A manager that is not attached holds its state as bytes in snapshot_, which are copied out
// unchanged. An attached one is written afresh from its lists.
HRESULT CSndManager::SerializeInto(std::vector<std::uint8_t>* buffer) {
    if (buffer == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    if (!IsAttached()) {
        *buffer = snapshot_;
        return S_OK;
    }
    return WriteScene(buffer);
}

// Fills an object that the caller has created and still owns; after a failure it may be partly
// filled, and the caller deletes it. The cursor jumps past the OBJC record in one step and then
// moves field by field through the modules.
HRESULT CSndManager::ReadEntry(const std::uint8_t** cursor, std::uint32_t* remaining,
                               CSndObject* object) {
    if (*remaining < kObjcSize)
        return ReportHr(HR_INVALID_DATA, SRCLOC, ReportLevel::Error, "error");
    // One pass over the whole record, stored CRC included, must give 0. Nothing is set in the
    // object until the record is known to be intact.
    if (lib::Crc16Update(*cursor, kObjcSize, nullptr) != 0 ||
        std::memcmp(*cursor, kObjcTag, 4) != 0)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    const std::uint8_t* p = *cursor + 4;
    CSndObject::SRecord r{};
    r.id = lib::ReadU32LE(p);
    r.flags = lib::ReadU32LE(p + 4);
    r.number = lib::ReadU32LE(p + 8);
    r.chara = lib::ReadU32LE(p + 12);
    r.volume = static_cast<std::int32_t>(lib::ReadU32LE(p + 16));
    r.pan = static_cast<std::int32_t>(lib::ReadU32LE(p + 20));
    object->SetRecord(r);
    // The extra byte stays zero and ends a name that fills the whole field.
    char name[kSavedNameBytes + 1] = {};
    std::memcpy(name, p + 24, kSavedNameBytes);
    object->SetName(name);
    const std::uint32_t count = lib::ReadU32LE(p + 24 + kSavedNameBytes);
    *cursor += kObjcSize;
    *remaining -= kObjcSize;

    object->DeleteAllModules();
    // Nothing is reserved according to count. A count larger than the modules present ends in
    // HR_DAMAGED_DATA at the first record that is not there.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t crc = 0;
        char tag[4];
        std::uint8_t type = 0;
        if (!lib::ReadFieldFromBuffer(cursor, remaining, tag, 4, &crc) ||
            std::memcmp(tag, kOmodTag, 4) != 0 ||
            !lib::ReadFieldFromBuffer(cursor, remaining, &type, 1, &crc) ||
            type >= kModuleTypeLimit || !CheckCrc(cursor, remaining, &crc))
            return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
        CSndModule* module = CreateModule(type);
        if (module == nullptr)
            return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
        crc = 0;
        std::uint32_t key = 0, order = 0;
        HRESULT hr = S_OK;
        if (!lib::ReadFieldFromBuffer(cursor, remaining, tag, 4, &crc) ||
            std::memcmp(tag, kModlTag, 4) != 0 ||
            !lib::ReadFieldFromBuffer(cursor, remaining, &key, 4, &crc) ||
            !lib::ReadFieldFromBuffer(cursor, remaining, &order, 4, &crc))
            hr = ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
        // ReadParams has to consume what WriteParams wrote for this type and add it to the CRC. If
        // the two disagree, the check that follows fails and the entry is rejected.
        if (Succeeded(hr) && Failed(hr = module->ReadParams(cursor, remaining, &crc)))
            ReportHResultError(SRCLOC, hr);
        if (Succeeded(hr) && !CheckCrc(cursor, remaining, &crc))
            hr = ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
        module->SetOrder(order);
        if (Succeeded(hr) && object->AttachModule(key, module) == nullptr)
            hr = ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
        // Until AttachModule succeeds the module belongs to this loop, so each failure after its
        // creation is routed here to release it. A direct return from one of the steps above would
        // leak it.
        if (Failed(hr)) {
            module->Release();
            return hr;
        }
    }
    return S_OK;
}

// Without merge, the section replaces the whole list. With merge, the callback first decides on
// each saved entry and then on each live object the section did not mention. Entries taken over
// before a failure stay in the list.
HRESULT CSndManager::ReadSection(const std::uint8_t** cursor, std::uint32_t* remaining,
                                 bool presets, SoundMergeCallback merge, void* user) {
    std::uint32_t count = 0;
    if (const HRESULT hr =
            ReadHeader(cursor, remaining, presets ? kPresetsTag : kObjectsTag, &count);
        Failed(hr))
        return hr;
    ObjectList& list = presets ? presets_ : objects_;
    const std::uint32_t kind = presets ? 0 : 1;
    auto find = [&](std::uint32_t id) { return presets ? FindPreset(id) : FindObject(id); };
    auto drop = [&](CSndObject* o) {
        if (presets)
            (void)DeletePreset(o->GetId());  // false only for no preset of that id
        else
            (void)DeleteObject(o);  // listed just now: deleted
    };
    auto add = [&](CSndObject* o) {
        return presets ? AddPreset(static_cast<CPresetModuleSet*>(o)) : AddObject(o);
    };
    // The kept mark shows that an object has been decided on, so the second round with merge
    // passes it by. The task is suspended whether the survivor was just loaded or was already
    // live; an object may also have no task.
    auto hold = [&](CSndObject* o) {
        o->SetKept(true);
        if (o->GetTask() != nullptr)
            o->GetTask()->Suspend();
    };
    if (merge == nullptr) {
        if (presets)
            DeleteAllPresets();
        else
            DeleteAllObjects();
    } else {
        // A mark left over from before would hide an object from the second round, so all marks
        // are cleared first.
        for (auto* n = list.First(); n != list.End(); n = n->Next())
            n->value->SetKept(false);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        CSndObject* object =
            presets ? new (std::nothrow) CPresetModuleSet() : new (std::nothrow) CSndObject();
        if (object == nullptr)
            return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
        object->SetManager(this);
        if (const HRESULT hr = ReadEntry(cursor, remaining, object); Failed(hr)) {
            delete object;
            return hr;
        }
        CSndObject* live = find(object->GetId());
        CSndObject* survivor = object;
        if (merge == nullptr) {
            // The list was emptied above, so a hit here means the same id occurs twice in the
            // section.
            if (live != nullptr) {
                delete object;
                return ReportHr(HR_INVALID_DATA, SRCLOC, ReportLevel::Error, "error");
            }
        } else {
            // The callback gets the live object with the same id, or null, and the loaded one.
            // Returning the live one discards the loaded one, returning the loaded one replaces
            // the live one, and null or any other pointer removes both.
            CSndObject* keep = merge(this, kind, live, object, user);
            if (keep != nullptr && keep == live) {
                delete object;
                survivor = live;
            } else if (keep != nullptr && keep == object) {
                // The old object goes before the new one is added. Both have the same id, and
                // presets are deleted by id, so after the add the id would no longer tell them
                // apart.
                if (live != nullptr)
                    drop(live);
            } else {
                if (live != nullptr)
                    drop(live);
                delete object;
                continue;
            }
        }
        if (survivor == object) {
            if (const HRESULT hr = add(object); Failed(hr)) {
                RemoveObject(object);
                return hr;
            }
        }
        hold(survivor);
    }
    if (merge != nullptr) {
        // The undecided objects are collected first, because drop takes an object out of the list
        // that would otherwise still be walked.
        std::vector<CSndObject*> others;
        for (auto* n = list.First(); n != list.End(); n = n->Next())
            if (!n->value->IsKept())
                others.push_back(n->value);
        for (CSndObject* o : others) {
            // A null second object tells the callback that the scene has no entry with this id. A
            // null answer deletes the object; any other answer keeps it, suspended.
            if (merge(this, kind, o, nullptr, user) == nullptr)
                drop(o);
            else
                hold(o);
        }
        for (auto* n = list.First(); n != list.End(); n = n->Next())
            n->value->SetKept(false);
    }
    return S_OK;
}

// Presets come first, as WriteScene puts them, and a failure there returns before the objects are
// touched. Bytes left after the second section are ignored, which must stay so because the written
// size is an estimate.
HRESULT CSndManager::ReadScene(const std::uint8_t* data, std::uint32_t size,
                               SoundMergeCallback merge, void* user) {
    if (size < kSceneHeaderSize)
        return ReportHr(HR_INVALID_DATA, SRCLOC, ReportLevel::Error, "error");
    const std::uint8_t* cursor = data;
    std::uint32_t remaining = size;
    if (const HRESULT hr = ReadSection(&cursor, &remaining, true, merge, user); Failed(hr))
        return hr;
    return ReadSection(&cursor, &remaining, false, merge, user);
}

// Only an attached manager parses the bytes. Otherwise they are stored as they are, without any
// check of their content and without calling merge.
HRESULT CSndManager::RestoreFrom(const std::vector<std::uint8_t>* buffer, SoundMergeCallback merge,
                                 void* user) {
    if (buffer == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    EndWalk();
    if (!IsAttached()) {
        snapshot_ = *buffer;
        return S_OK;
    }
    if (buffer->size() > 0xFFFFFFFFu)
        return ReportHr(HR_INVALID_DATA, SRCLOC, ReportLevel::Error, "error");
    return ReadScene(buffer->data(), static_cast<std::uint32_t>(buffer->size()), merge, user);
}

// An attached target accepts only a source that is not attached and loads its snapshot. A target
// that is not attached accepts either kind and keeps the bytes, so there are no live objects to
// merge and a callback is refused.
HRESULT CSndManager::CopyState(CSndManager* source, SoundMergeCallback merge, void* user) {
    if (source == nullptr || source == this)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    if (IsAttached()) {
        if (source->IsAttached())
            return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
        return RestoreFrom(&source->snapshot_, merge, user);
    }
    if (merge != nullptr)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    // The source writes into a local buffer, so a failure leaves snapshot_ as it was.
    std::vector<std::uint8_t> bytes;
    if (const HRESULT hr = source->SerializeInto(&bytes); Failed(hr))
        return hr;
    snapshot_ = std::move(bytes);
    return S_OK;
}

HRESULT CSndManager::ResetSnapshot() {
    if (IsAttached())
        return ReportHr(HR_NOT_READY, SRCLOC, ReportLevel::Error, "error");
    // What an attached manager without presets or objects writes.
    CSndManager empty;
    // WriteScene is called directly because SerializeInto would only hand back snapshot_ for a
    // manager that is not attached. The result is two section headers, each with a count of 0.
    return empty.WriteScene(&snapshot_);
}

HRESULT CSndManager::WriteChunk(os::FileHandle file) {
    lib::CRWFile on(file);
    return WriteChunk(&on);
}

HRESULT CSndManager::ReadChunk(os::FileHandle file, SoundMergeCallback merge, void* user) {
    lib::CRWFile on(file);
    return ReadChunk(&on, merge, user);
}

// The chunk is a header of tag, little-endian length and a CRC over those 8 bytes, then the scene,
// then a second CRC. Without attachment the snapshot is written straight from the member, with no
// copy.
HRESULT CSndManager::WriteChunk(lib::IRWFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::vector<std::uint8_t> scene;
    const std::vector<std::uint8_t>* body = &snapshot_;
    if (IsAttached()) {
        if (const HRESULT hr = SerializeInto(&scene); Failed(hr))
            return hr;
        body = &scene;
    }
    std::uint8_t head[kChunkHeaderSize];
    std::memcpy(head, kChunkTag, 4);
    lib::WriteU32LE(head + 4, static_cast<std::uint32_t>(body->size()));
    lib::StoreBigEndian16(head + 8, lib::Crc16Update(head, 8, nullptr));
    // The body's CRC starts with the tag, although the tag is not written a second time. ReadChunk
    // has to seed its sum the same way, or an intact body would fail the check.
    std::uint16_t crc = lib::Crc16Update(kChunkTag, 4, nullptr);
    std::uint8_t tail[2];
    if (const HRESULT hr = file->Write(head, sizeof head); Failed(hr))
        return hr;
    if (const HRESULT hr =
            file->WriteWithCrc(body->data(), static_cast<std::uint32_t>(body->size()), &crc);
        Failed(hr))
        return hr;
    lib::StoreBigEndian16(tail, crc);
    return file->Write(tail, 2);
}

// Both lists are emptied before anything is checked, so a read that fails before RestoreFrom
// leaves a manager without presets or objects. For the same reason merge does not see objects from
// before the call.
HRESULT CSndManager::ReadChunk(lib::IRFile* file, SoundMergeCallback merge, void* user) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    DeleteAllObjects();
    DeleteAllPresets();
    if (!IsAttached() && merge != nullptr)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    std::uint8_t head[kChunkHeaderSize];
    std::uint16_t crc = 0;
    if (const HRESULT hr = file->ReadWithCrc(head, sizeof head, &crc); Failed(hr))
        return hr;
    if (std::memcmp(head, kChunkTag, 4) != 0 || crc != 0)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    const std::uint32_t length = lib::ReadU32LE(head + 4);
    // The length is outside input: nothing is sized by it before it is
    // known to fit in what the file still holds.
    std::uint64_t size = 0, position = 0;
    if (const HRESULT hr = file->GetSize(&size); Failed(hr))
        return hr;
    if (const HRESULT hr = file->GetPosition(&position); Failed(hr))
        return hr;
    // The position is tested first so that the unsigned subtraction cannot wrap. With a size of
    // 1000 and a position of 10, lengths up to 990 pass. The two CRC bytes after the body are not
    // part of this test.
    if (position > size || std::uint64_t{length} > size - position)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    std::vector<std::uint8_t> scene(length);
    crc = lib::Crc16Update(kChunkTag, 4, nullptr);
    std::uint8_t stored[2];
    if (const HRESULT hr = file->ReadWithCrc(scene.data(), length, &crc); Failed(hr))
        return hr;
    if (const HRESULT hr = file->ReadWithCrc(stored, 2, &crc); Failed(hr))
        return hr;
    if (crc != 0)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    // The old snapshot is replaced only now, after both CRCs have matched. An empty body is
    // accepted here, while on the attached path ReadScene refuses it as shorter than a section
    // header.
    if (!IsAttached()) {
        snapshot_ = std::move(scene);
        return S_OK;
    }
    return RestoreFrom(&scene, merge, user);
}

}  // namespace talvenia::engine::AdvSound
