#pragma once
// The base of every fixed-record data table. A table file is a 16-byte
// header {tag, version, 8 reserved bytes} and then records, each closed by
// a CRC-16 (high byte first) over its plain field bytes. A derived class
// names its record size, its archives, its tag and version tests, and one
// field list that reads or writes a record through the primitives below;
// the same list puts the record into save data and reads it back.
//
// Inside a record the primitives fail by throwing an HRESULT (after a
// report); the record routine catches it, reports it and returns it.
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

#include "lib/base/HResult.h"
#include "lib/file/File.h"
#include "lib/report/Report.h"

namespace talvenia::lib {

constexpr std::uint32_t MakeTag(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24);
}

class ILsBinaryLoader {
public:
    virtual bool CheckTag(std::uint32_t) { return true; }
    virtual bool CheckVersion(std::uint32_t) { return true; }
    // Bytes of one record in the file, its CRC included; 0 for array loaders.
    virtual std::uint32_t GetRecordSize() = 0;
    virtual void SetDataSize(std::uint32_t) {}
    virtual const char* GetArchiveName() = 0;
    virtual const char* GetArchiveNameForNumber() = 0;
    virtual HRESULT ReadHeader(os::FileHandle h);
    virtual HRESULT ReadRecords(os::FileHandle h) = 0;
    // Reads record number index (array loaders: every record) of the table
    // the reader holds, from its start. E_INVALIDARG, unreported, for an
    // index beyond the table.
    virtual HRESULT Load(CArchiveReader& file, std::uint32_t index);
    virtual ~ILsBinaryLoader() = default;
    virtual HRESULT WriteToSave(os::FileHandle h) = 0;
    virtual HRESULT ReadFromSave(os::FileHandle h) = 0;
    virtual HRESULT Assign(const ILsBinaryLoader& other) = 0;
    virtual int Reserved() { return 0; }

    HRESULT LoadTableFromArchive(const char* member, std::uint32_t index);
    HRESULT LoadTableFromArchiveByNumber(std::uint32_t number, std::uint32_t index);

protected:
    void ResetCrc() { crc_ = 0; }
    void ReadThroughCrc(os::FileHandle h, void* destination, std::uint32_t size);
    void ReadString(os::FileHandle h, char* destination, std::uint32_t capacity);
    bool CheckCrc(os::FileHandle h);
    void WriteThroughCrc(os::FileHandle h, const void* source, std::uint32_t size);
    void WriteString(os::FileHandle h, const char* source);
    void PutCrc(os::FileHandle h);

    std::uint16_t crc_ = 0;

    friend class TableFieldReader;
    friend class TableFieldWriter;
};

// The two directions a record class's one field list runs in: reading
// (a table record or save data) and writing (save data). A class writes
//     template <class Io> HRESULT Serialize(Io io) {
//         return io.Record([&] { io(number_); io.String(name_); });
//     }
// Record resets the CRC, runs the fields, closes with the CRC and turns a
// failure into its reported HRESULT (0x8007049C for a CRC that differs).
class TableFieldReader {
public:
    TableFieldReader(ILsBinaryLoader& loader, os::FileHandle h) : loader_(loader), h_(h) {}
    template <class V>
    void operator()(V& value) {
        static_assert(std::is_trivially_copyable_v<V>);
        loader_.ReadThroughCrc(h_, &value, sizeof value);
    }
    template <std::uint32_t N>
    void String(char (&text)[N]) {
        loader_.ReadString(h_, text, N);
    }
    template <class Fields>
    HRESULT Record(Fields&& fields) {
        loader_.ResetCrc();
        try {
            fields();
            if (!loader_.CheckCrc(h_))
                return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
        } catch (HRESULT hr) {
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
        }
        return S_OK;
    }

private:
    ILsBinaryLoader& loader_;
    os::FileHandle h_;
};

class TableFieldWriter {
public:
    TableFieldWriter(ILsBinaryLoader& loader, os::FileHandle h) : loader_(loader), h_(h) {}
    template <class V>
    void operator()(const V& value) {
        static_assert(std::is_trivially_copyable_v<V>);
        loader_.WriteThroughCrc(h_, &value, sizeof value);
    }
    template <std::uint32_t N>
    void String(const char (&text)[N]) {
        loader_.WriteString(h_, text);
    }
    template <class Fields>
    HRESULT Record(Fields&& fields) {
        loader_.ResetCrc();
        try {
            fields();
            loader_.PutCrc(h_);
        } catch (HRESULT hr) {
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
        }
        return S_OK;
    }

private:
    ILsBinaryLoader& loader_;
    os::FileHandle h_;
};

class ILsBinaryLoaderEx : public ILsBinaryLoader {
public:
    ~ILsBinaryLoaderEx() override = default;
};

HRESULT ReportBadTableSize(std::uint32_t dataSize, std::uint32_t elementSize);

template <class T>
class ILsBinaryLoaderArray : public ILsBinaryLoaderEx {
public:
    std::uint32_t GetRecordSize() override { return 0; }
    void SetDataSize(std::uint32_t size) override { dataSize_ = size; }
    HRESULT ReadRecords(os::FileHandle h) override {
        const std::uint32_t element = T().GetRecordSize();
        if (element == 0 || dataSize_ % element != 0)
            return ReportBadTableSize(dataSize_, element);
        const std::uint32_t count = dataSize_ / element;
        items_.reset(new (std::nothrow) T[count]);
        count_ = items_ != nullptr ? count : 0;
        if (items_ == nullptr)
            return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
        for (std::uint32_t i = 0; i < count; ++i)
            if (const HRESULT hr = items_[i].ReadRecords(h); Failed(hr))
                return hr;
        return S_OK;
    }
    HRESULT WriteToSave(os::FileHandle) override { return E_NOTIMPL; }
    HRESULT ReadFromSave(os::FileHandle) override { return E_NOTIMPL; }
    HRESULT Assign(const ILsBinaryLoader&) override { return E_NOTIMPL; }

    std::uint32_t GetCount() const { return count_; }
    // Null past the count: no such record.
    T* GetAt(std::uint32_t i) { return i < count_ ? &items_[i] : nullptr; }
    const T* GetAt(std::uint32_t i) const { return i < count_ ? &items_[i] : nullptr; }
    // Before a reload.
    void ReleaseData() {
        items_.reset();
        count_ = 0;
        dataSize_ = 0;
    }

private:
    std::uint32_t dataSize_ = 0;
    std::uint32_t count_ = 0;
    std::unique_ptr<T[]> items_;
};

}  // namespace talvenia::lib
