#!/usr/bin/env bash
# Only src/platform may use the system directly: outside it, fails on an
# include of SDL2, FreeType, fontconfig, FFmpeg, iconv or a POSIX-only header,
# and on C and C++ file access (fopen, the fstreams, <filesystem>) or POSIX
# calls, which would bypass the platform's data-name mapping and last-error
# codes. Comments and string literals are not looked at.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

include='#[[:space:]]*include[[:space:]]*[<"](SDL|ft2build|freetype/|fontconfig/|libav|libsw|iconv\.h|unistd\.h|sys/|pthread\.h|dlfcn\.h|fcntl\.h|dirent\.h|poll\.h|signal\.h|termios\.h|semaphore\.h|spawn\.h|netinet/|arpa/|X11/|GL/|filesystem>|fstream>)'
# Names that are the system's whatever qualifies them.
posix_only='lseek|fstat|lstat|unlink|rmdir|opendir|readdir|closedir|fsync|fdatasync|fcntl|ioctl|dup2|fork|vfork|execv|execvp|execve|execl|execlp|waitpid|sigaction|getpid|getuid|setenv|unsetenv|putenv|usleep|nanosleep|clock_gettime|gettimeofday|mmap|munmap|isatty|getcwd|realpath|readlink|symlink|ftruncate|flock|lockf|dlopen|dlsym|dlclose|sysconf|uname|popen|pclose|pread|pwrite|fopen|freopen|fdopen|tmpfile|getenv|pthread_[a-z_]+|sem_[a-z_]+'
# Names that are the system's when called at global or std:: scope.
posix_global='open|close|read|write|stat|remove|rename|mkdir|access|chdir|kill|raise|signal|sleep|system|pipe|dup|truncate|wait|poll|select|socket|connect|bind|listen|accept'
call="(^|[^.>:[:alnum:]_])(std::|::)?($posix_only)[[:space:]]*\\(|(^|[^:[:alnum:]_])(std)?::($posix_global)[[:space:]]*\\("
stream='(^|[^[:alnum:]_])(std::)?(i|o)?fstream([^[:alnum:]_]|$)|std::filesystem'

# "file:line: text" of every source outside src/platform.
source_lines() {
  find src -path src/platform -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
    sort -z | xargs -0 -r grep -Hn '' | sed -E 's/^([^:]*:[0-9]+:)/\1 /'
}
# The same with string and character literals emptied and // and one-line
# /* */ comments removed.
code_lines() {
  source_lines |
    sed -E 's/"([^"\\]|\\.)*"/""/g; s/'"'"'([^'"'"'\\]|\\.)+'"'"'/'"''"'/g; s@/\*.*\*/@@g; s@//.*$@@'
}

failed=0
report() {
  echo "$1 outside src/platform:"
  echo "$2"
  failed=1
}
if hits=$(source_lines | grep -E "^[^:]*:[0-9]+:[[:space:]]*$include"); then
  report "system headers" "$hits"
fi
lines=$(code_lines)
if hits=$(grep -E "^[^:]*:[0-9]+:.*($call)" <<<"$lines"); then
  report "system calls" "$hits"
fi
if hits=$(grep -E "^[^:]*:[0-9]+:.*($stream)" <<<"$lines"); then
  report "C++ file streams or std::filesystem" "$hits"
fi
[ "$failed" -eq 0 ] || exit 1
echo "layer check: ok"
