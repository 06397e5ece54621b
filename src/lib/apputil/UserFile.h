#pragma once
// Files below the per-user documents folder.
#include <cstddef>
#include <cstdint>

namespace talvenia::lib {

// Attribute bits as the program tests them.
namespace fileattr {
constexpr std::uint32_t Directory = 0x10;
constexpr std::uint32_t Normal = 0x80;
constexpr std::uint32_t Temporary = 0x100;
constexpr std::uint32_t Offline = 0x1000;
constexpr std::uint32_t Device = 0x40;
// What makes a path no plain file.
constexpr std::uint32_t NotPlainFile = Offline | Temporary | Device | Directory;
}  // namespace fileattr

// -1 when the path does not exist, else 1 when (attributes & mask) == value,
// else 0.
int TestFileAttributes(const char* path, std::uint32_t mask, std::uint32_t value);

// 0 when "<documents folder><relative>" is an existing plain file, else 1
// (also without a documents folder, or for a name that climbs out of it).
// The joined path (at most 260 bytes with its NUL) is copied to out when
// one is given.
int GetUserFilePath(void* ignored, const char* relative, char* out, std::size_t size);

}  // namespace talvenia::lib
