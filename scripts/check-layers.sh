#!/usr/bin/env bash
# Only src/platform may include SDL2, FreeType, fontconfig, FFmpeg, iconv or
# POSIX-only headers.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
pattern='#[[:space:]]*include[[:space:]]*[<"](SDL|ft2build|freetype/|fontconfig/|libav|libsw|iconv\.h|unistd\.h|sys/|pthread\.h|dlfcn\.h|fcntl\.h|dirent\.h|poll\.h|signal\.h|termios\.h|semaphore\.h|spawn\.h|netinet/|arpa/|X11/|GL/)'
if leaks=$(grep -rnE "$pattern" src --include='*.h' --include='*.cpp' | grep -v '^src/platform/'); then
  echo "system headers outside src/platform:"
  echo "$leaks"
  exit 1
fi
echo "layer check: ok"
