/*
 * Builds an index of the chunks in a file section or a memory buffer and looks them up by tag.
 * ReadIndex and Parse differ in how they fetch the eight header bytes; IndexHeaders does the
 * walking and fills nodes_ for both. Find and FindNext then share cursor_ to step through the
 * matches, and SeekTo moves the file to a chunk found.
 */
#include "engine/render3d/ChunkList.h"

#include <cstring>
#include <new>

namespace talvenia::engine {

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

template <typename ReadHeader>
int CMMChankList::IndexHeaders(std::uint32_t count, ReadHeader read) {
    nodes_.clear();
    cursor_ = 0;
    std::uint64_t offset = 0;
    std::uint8_t header[8];
    while (count - offset >= 8 && read(offset, header)) {
        const std::uint32_t size = Le32(header + 4);
        // The last chunk may end without its pad byte; no other may.
        if (size > count - offset - 8) {
            nodes_.clear();
            return kChunkOverrun;
        }
        try {
            // The stored length includes the header. size + 8 cannot overflow, because the check
            // above keeps it within count.
            nodes_.push_back({Le32(header), size + 8, static_cast<std::uint32_t>(offset)});
        } catch (const std::bad_alloc&) {
            nodes_.clear();
            return kChunkNoMemory;
        }
        // An odd size is followed by a pad byte it does not count: size 5 at offset 0 puts the
        // next chunk at 14.
        offset += 8 + static_cast<std::uint64_t>(size) + (size & 1);
        // Keeps count - offset from wrapping: with count 27, a last chunk of size 5 at offset 14
        // moves offset to 28.
        if (offset >= count)
            break;
    }
    return kChunkOk;
}

int CMMChankList::ReadIndex(os::FileHandle file, std::uint32_t count) {
    Clear();
    file_ = file;
    if (!os::GetFilePointer(file, &start_))
        return kChunkNoBuffer;
    // Node offsets are relative to start_, the file position on entry, so each read adds it back.
    return IndexHeaders(count, [this](std::uint64_t offset, std::uint8_t* header) {
        std::uint32_t done = 0;
        return os::SetFilePointer(file_, static_cast<std::int64_t>(start_ + offset), os::kSeekBegin,
                                  nullptr) &&
               os::ReadFile(file_, header, 8, &done) && done == 8;
    });
}

const SChunkNode* CMMChankList::Find(std::uint32_t tag) {
    cursor_ = 0;
    return FindNext(tag);
}

// Tag 0 matches any chunk. After a miss cursor_ stays at the end until Find starts over. Returned
// pointers die when the list is cleared or rebuilt.
const SChunkNode* CMMChankList::FindNext(std::uint32_t tag) {
    for (std::size_t i = cursor_; i < nodes_.size(); ++i) {
        if (tag == 0 || nodes_[i].tag == tag) {
            cursor_ = i + 1;
            return &nodes_[i];
        }
    }
    cursor_ = nodes_.size();
    return nullptr;
}

// delta counts from the chunk's header: with start_ 100 and a node at 14, a delta of 8 goes to
// 122, just past the header.
os::FileHandle CMMChankList::SeekTo(const SChunkNode* node, std::uint32_t delta) const {
    if (node == nullptr || file_ == os::kInvalidFile)
        return os::kInvalidFile;
    if (!os::SetFilePointer(file_, static_cast<std::int64_t>(start_ + node->offset + delta),
                            os::kSeekBegin, nullptr))
        return os::kInvalidFile;
    return file_;
}

void CMMChankList::Clear() {
    nodes_.clear();
    cursor_ = 0;
}

int CMMChankCheck::Parse(const std::uint8_t* buffer, std::uint32_t count) {
    // Clears only the base part; the full Clear would free owned_, which buffer points to when
    // LoadChunk calls.
    CMMChankList::Clear();
    if (buffer == nullptr || count < 1)
        return kChunkNoBuffer;
    // A buffer from outside is not copied, so the caller must keep it alive while it is in use
    // here.
    if (buffer != owned_.get())
        owned_.reset();
    buffer_ = buffer;
    bufferSize_ = count;
    return IndexHeaders(count, [buffer](std::uint64_t offset, std::uint8_t* header) {
        std::memcpy(header, buffer + offset, 8);
        return true;
    });
}

int CMMChankCheck::LoadChunk(os::FileHandle file, std::uint32_t count) {
    Clear();
    if (count < 1)
        return kChunkNoBuffer;
    std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[count]);
    if (!data)
        return kChunkNoMemory;
    std::uint32_t done = 0;
    if (!os::ReadFile(file, data.get(), count, &done) || done != count)
        return kChunkOk;
    // Ownership has to move before Parse, which compares buffer with owned_ to decide whether to
    // free it.
    owned_ = std::move(data);
    return Parse(owned_.get(), count);
}

void CMMChankCheck::Clear() {
    CMMChankList::Clear();
    owned_.reset();
    buffer_ = nullptr;
    bufferSize_ = 0;
}

}  // namespace talvenia::engine
