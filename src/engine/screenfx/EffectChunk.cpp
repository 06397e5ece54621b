/*
 * Saves and loads effect parameter records as tagged, checksummed chunks. Each record type has one
 * field list, a lambda that builds pointer and size pairs and hands them to whatever io it is
 * given. SaveFrom passes it WriteChunk and LoadInto passes it ReadChunk, so both directions walk
 * the same fields in the same order. The public functions only pair a record type with its tag and
 * list.
 */
#include "engine/screenfx/EffectChunk.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "lib/file/File.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

// A view of one record member; it owns nothing, so the record must outlive the transfer.
struct Field {
    void* data;
    std::uint32_t size;
};

template <class T>
Field F(T& value) {
    // The size comes from the member's type, so padding never reaches the file: SShakeParam takes
    // 5 * 4 + 1 = 21 bytes, and its chunk 27 with tag and CRC.
    return {&value, sizeof(T)};
}

HRESULT WriteChunk(IRWFile* file, const char (&tag)[5], std::initializer_list<Field> fields) {
    std::uint16_t crc = 0;
    HRESULT hr = file->WriteWithCrc(tag, 4, &crc);
    // The first failure ends the loop and skips the checksum; what was written before it stays in
    // the file.
    for (auto it = fields.begin(); Succeeded(hr) && it != fields.end(); ++it)
        hr = file->WriteWithCrc(it->data, it->size, &crc);
    if (Succeeded(hr)) {
        // High byte first, so 0x1234 is stored as 12 34. That order lets ReadChunk run the two
        // bytes through its CRC and expect 0.
        const std::uint8_t tail[2] = {static_cast<std::uint8_t>(crc >> 8),
                                      static_cast<std::uint8_t>(crc & 0xFF)};
        hr = file->Write(tail, 2);
    }
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT ReadChunk(IRFile* file, const char (&tag)[5], std::initializer_list<Field> fields) {
    std::uint16_t crc = 0;
    char read[4];
    HRESULT hr = file->ReadWithCrc(read, 4, &crc);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (std::memcmp(read, tag, 4) != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    // The bytes go straight to their targets before the checksum is known, which is why LoadInto
    // passes the fields of a copy.
    for (const Field& f : fields) {
        hr = file->ReadWithCrc(f.data, f.size, &crc);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    std::uint8_t tail[2];
    hr = file->ReadWithCrc(tail, 2, &crc);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (crc != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    return S_OK;
}

// Reads into a copy, so a refused chunk leaves the caller's record alone.
template <class T, class Fields>
HRESULT LoadInto(IRFile* file, T* record, const char (&tag)[5], Fields fields) {
    if (!file || !record)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    T copy{};
    const HRESULT hr =
        fields(copy, [&](std::initializer_list<Field> list) { return ReadChunk(file, tag, list); });
    if (Succeeded(hr))
        *record = copy;
    return hr;
}

template <class T, class Fields>
HRESULT SaveFrom(IRWFile* file, const T* record, const char (&tag)[5], Fields fields) {
    if (!file || !record)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // The shared field lists take a mutable reference, so a const record is written from a copy.
    T copy = *record;
    return fields(copy,
                  [&](std::initializer_list<Field> list) { return WriteChunk(file, tag, list); });
}

// One field list per record, shared by its reader and writer.
constexpr auto kVibrateFields = [](SVibrateBParam& r, auto io) {
    // The order and types here are the file format: a change makes existing chunks fail their CRC
    // or load into the wrong members.
    return io({F(r.amplitudeX), F(r.amplitudeXRate), F(r.amplitudeY), F(r.amplitudeYRate),
               F(r.scaleX), F(r.scaleXRate), F(r.scaleY), F(r.scaleYRate), F(r.rotation),
               F(r.rotationRate), F(r.speed), F(r.duration), F(r.minimumSteps)});
};
constexpr auto kShakeFields = [](SShakeParam& r, auto io) {
    return io({F(r.amplitudeX), F(r.amplitudeY), F(r.period), F(r.count), F(r.wave), F(r.dying)});
};
constexpr auto kFocusLineFields = [](SFocusLineParam& r, auto io) {
    // The one-byte alpha and blur are stored as single bytes, giving 46 bytes of fields and a
    // chunk of 52.
    return io({F(r.flags), F(r.centreX), F(r.centreY), F(r.interval), F(r.perInterval), F(r.life),
               F(r.lengthMin), F(r.lengthMax), F(r.widthMin), F(r.widthMax), F(r.alpha),
               F(r.colour), F(r.blur)});
};
constexpr auto kSmoothFields = [](SSmoothParam& r, auto io) {
    return io({F(r.level), F(r.distance), F(r.alpha)});
};

}  // namespace

HRESULT SaveVibrateB(IRWFile* file, const SVibrateBParam* record) {
    return SaveFrom(file, record, "VIBB", kVibrateFields);
}
HRESULT LoadVibrateB(IRFile* file, SVibrateBParam* record) {
    return LoadInto(file, record, "VIBB", kVibrateFields);
}
HRESULT SaveShake(IRWFile* file, const SShakeParam* record) {
    return SaveFrom(file, record, "SHAK", kShakeFields);
}
HRESULT LoadShake(IRFile* file, SShakeParam* record) {
    return LoadInto(file, record, "SHAK", kShakeFields);
}
HRESULT SaveFocusLine(IRWFile* file, const SFocusLineParam* record) {
    return SaveFrom(file, record, "FCSL", kFocusLineFields);
}
HRESULT LoadFocusLine(IRFile* file, SFocusLineParam* record) {
    return LoadInto(file, record, "FCSL", kFocusLineFields);
}
HRESULT SaveSmooth(IRWFile* file, const SSmoothParam* record) {
    return SaveFrom(file, record, "SMTH", kSmoothFields);
}
HRESULT LoadSmooth(IRFile* file, SSmoothParam* record) {
    return LoadInto(file, record, "SMTH", kSmoothFields);
}

}  // namespace talvenia::engine
