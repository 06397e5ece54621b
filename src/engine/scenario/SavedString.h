#pragma once
// A bounded text the history keeps: at most 1024 characters.
#include <cstdint>
#include <memory>

namespace talvenia::engine {

class CSavedString {
public:
    static constexpr std::int32_t kMaxLength = 1024;

    // Null text, a negative length or one above 1024: reported, false, the
    // previous text kept.
    bool Assign(const char* text, std::int32_t length);
    bool AssignText(const char* text);
    void Release();
    std::uint32_t GetLength() const { return length_; }
    // Null when empty.
    const char* GetText() const { return text_.get(); }

private:
    std::uint32_t length_ = 0;
    std::unique_ptr<char[]> text_;
};

}  // namespace talvenia::engine
