#pragma once
// Two small file helpers: a compiled pixel shader from the shader archive
// "sh.bin", and a file opened by a formatted path.
#include "lib/base/HResult.h"
#include "lib/report/Report.h"
#include "platform/gpu/Device.h"
#include "platform/os/File.h"

namespace talvenia::game {

constexpr const char kShaderArchive[] = "sh.bin";

// The member name of "sh.bin" (a loose file in the data folder's "sh.bin"
// first), read whole and given to the device. Every failure is reported and
// returned; *out is set only on success.
HRESULT LoadPixelShader(gpu::Device* device, gpu::PixelShaderPtr* out, const char* name);

// Opens the file whose path is format with its arguments: for writing
// (created or truncated, not shared) or for reading (existing, shared
// reading). A path of no character or of more than 1023 is refused with
// E_FAIL; a file that cannot be opened gives the system error. Both are
// reported as "error" and leave *out untouched. The caller closes the handle.
HRESULT OpenFileFormatted(os::FileHandle* out, bool write, const char* format, ...) TV_PRINTF(3, 4);

}  // namespace talvenia::game
