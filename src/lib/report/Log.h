#pragma once
// The binary log: the only persistent record of what went wrong on a
// player's machine. Recreated at every start, never read back by the program.
//
// Layout (integers little-endian; each CRC is the CRC-16 of lib/hash over the
// unit, stored high byte first):
//   header, 26 bytes:  "LOG " | u32 0 | SystemTime (8 x u16) | CRC over 0..23
//   record, per report: "DATA" | u32 level << 16 | SystemTime |
//                       string file | u32 line | u32 thread id |
//                       string message | CRC over all before it
//   string:            u32 length n (at most 1024) | n bytes, each XORed with
//                       format::kLogStringXor
// Once the file holds 10 MiB (0xA00000 bytes) further records are dropped.
// The file is opened and closed for every record, so it is complete on disk
// after each report.
#include <cstdint>

#include "lib/report/Report.h"

namespace talvenia::lib {

constexpr std::uint32_t kLogSizeLimit = 0xA00000;
constexpr std::uint32_t kLogStringLimit = 1024;
constexpr std::uint32_t kLogHeaderSize = 26;

// Creates the log lock; first thing at start-up.
void LogInit();
// Remembers the path, removes any old file (or link) there and writes a new
// header. Records are never written through a link at the path.
// True when the header was written.
bool LogOpen(const char* path);
// Appends one record whose message is formatted from format once.
void LogWrite(const char* file, std::uint32_t line, ReportLevel level, const char* format, ...)
    TV_PRINTF(4, 5);
// Appends one record with message stored as given ("%" and all).
void LogWriteText(const char* file, std::uint32_t line, ReportLevel level, const char* message);
// Forgets the path; reports after it reach the sinks only.
void LogTerm();

}  // namespace talvenia::lib
