#!/usr/bin/env bash
# Only src/platform may use the system directly: outside it, fails on an
# include of SDL2, FreeType, fontconfig, FFmpeg, iconv, Dear ImGui, <stdio.h> or a
# POSIX-only header, and on C and C++ file access (the C streams, the
# fstreams and file buffers, <filesystem>) or POSIX calls, which would bypass
# the platform's data-name mapping and last-error codes. <cstdio> stays
# allowed for its formatting into memory (snprintf, vsnprintf, sscanf); each of
# its stream names is refused, and so is a #define that names a refused
# function. Comments and string literals are not looked at. A separate block
# below refuses non-ASCII string literals that bypass text::Cp932.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

include='#[[:space:]]*include[[:space:]]*[<"](SDL|imgui|imstb_|ft2build|freetype/|fontconfig/|libav|libsw|iconv\.h|unistd\.h|sys/|pthread\.h|dlfcn\.h|fcntl\.h|dirent\.h|poll\.h|signal\.h|termios\.h|semaphore\.h|spawn\.h|netinet/|arpa/|X11/|GL/|stdio\.h|filesystem>|fstream>)'
# Names that are the system's whatever qualifies them: refused wherever they
# stand but behind a member access or another namespace.
posix_only='lseek|fstat|lstat|unlink|rmdir|opendir|readdir|closedir|fsync|fdatasync|fcntl|ioctl|dup2|fork|vfork|execv|execvp|execve|execl|execlp|waitpid|sigaction|getpid|getuid|setenv|unsetenv|putenv|usleep|nanosleep|clock_gettime|gettimeofday|mmap|munmap|isatty|getcwd|realpath|readlink|symlink|ftruncate|flock|lockf|dlopen|dlsym|dlclose|sysconf|uname|popen|pclose|pread|pwrite|mkstemp|mkostemp|mkdtemp|mktemp|tmpnam|tempnam|tmpfile|getenv|pthread_[a-z_]+|sem_[a-z_]+'
# The stream half of <cstdio>: its objects and types wherever they stand, its
# functions as calls (a callback may be called rewind).
c_object='FILE|fpos_t|stdin|stdout|stderr'
c_stream='fopen|freopen|fdopen|fileno|fclose|fflush|setbuf|setvbuf|fread|fwrite|fgetc|getc|fgets|fputc|putc|fputs|getchar|putchar|puts|ungetc|fprintf|vfprintf|printf|vprintf|fscanf|vfscanf|scanf|vscanf|fseek|fseeko|ftell|ftello|rewind|fgetpos|fsetpos|clearerr|feof|ferror|perror'
word="(^|[^.>:[:alnum:]_])(std::|::)?($posix_only|$c_object)([^[:alnum:]_]|$)"
# Names that are the system's at global or std:: scope: refused so qualified,
# called or not (&::write is a call later).
posix_global='open|close|read|write|stat|remove|rename|mkdir|access|chdir|kill|raise|signal|sleep|system|pipe|dup|truncate|wait|poll|select|socket|connect|listen|accept'
# And those of them that are the system's also when called bare with
# arguments; behind a member access (x.open(, stream.write() they are not.
posix_bare='open|close|write|remove|rename'
call="(^|[^:[:alnum:]_])(std)?::($posix_global|$c_stream)([^[:alnum:]_]|$)|(^|[^.>:[:alnum:]_])($c_stream)[[:space:]]*\\(|(^|[^.>:[:alnum:]_~])($posix_bare)[[:space:]]*\\([[:space:]]*([^)[:space:]]|$)"
# A macro that names a refused function calls it later under another name
# (the format attribute's printf is no call).
alias="[[:space:]]*#[[:space:]]*define[[:space:]].*(^|[^.>:[:alnum:]_])($posix_global|$c_stream)([^[:alnum:]_]|$)"
stream='(^|[^[:alnum:]_])(std::)?((basic_|w)?(i|o)?fstream|(basic_|w)?filebuf)([^[:alnum:]_]|$)|std::filesystem'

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
if hits=$(sed -E 's/__attribute__\(\(format\([a-z]+,/__attribute__((format(,/' <<<"$lines" |
  grep -E "^[^:]*:[0-9]+:.*($word|$call)|^[^:]*:[0-9]+:($alias)"); then
  report "system calls" "$hits"
fi
if hits=$(grep -E "^[^:]*:[0-9]+:.*($stream)" <<<"$lines"); then
  report "C++ file streams or std::filesystem" "$hits"
fi
# --- Texts: non-ASCII string literals -------------------------------------
# Boxes, reports and the log take code page 932 and the source is UTF-8, so
# every non-ASCII string literal outside src/platform (which hands UTF-8 to
# the system) must be the direct argument of text::Cp932 (adjacent literals
# and PRI* macros between them count as one). Comments are not looked at.
text_literals() {
  find src -path src/platform -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
    sort -z | xargs -0 -r perl -e '
my $bad = 0;
for my $file (@ARGV) {
  open my $fh, "<:raw", $file or die "$file: $!";
  local $/; my $src = <$fh>; close $fh;
  my @lits;  # [start, end, non-ASCII]
  while ($src =~ m{(//[^\n]*)|(/\*.*?\*/)|((?:u8|u|U|L)?R"([^(\s]{0,16})\((.*?)\)\4")|((?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*")|(\x27(?:[^\x27\\\n]|\\.)+\x27)}gs) {
    my ($s, $e) = ($-[0], $+[0]);
    next if defined $1 || defined $2 || defined $7;
    my $tok = defined $3 ? $3 : $6;
    push @lits, [$s, $e, $tok =~ /[^\x00-\x7F]/ ? 1 : 0];
  }
  my $i = 0;
  while ($i < @lits) {
    my $j = $i;
    while ($j + 1 < @lits) {
      my $gap = substr($src, $lits[$j][1], $lits[$j + 1][0] - $lits[$j][1]);
      $gap =~ s{//[^\n]*|/\*.*?\*/}{}gs;
      last unless $gap =~ /^\s*(?:PRI\w+\s*)?$/;
      $j++;
    }
    if (grep { $lits[$_][2] } $i .. $j) {
      my $before = substr($src, 0, $lits[$i][0]);
      unless ($before =~ /(?:^|[^\w:])(?:text::)?Cp932\s*\(\s*\z/ &&
              substr($src, $lits[$j][1]) =~ /^\s*\)/) {
        my $line = 1 + ($before =~ tr/\n//);
        my ($text) = split /\n/, substr($src, $lits[$i][0]);
        print "$file:$line: $text\n";
        $bad = 1;
      }
    }
    $i = $j + 1;
  }
}
exit $bad;' 
}
if ! hits=$(text_literals); then
  echo "non-ASCII string literals not written as text::Cp932(\"...\"):"
  echo "$hits"
  failed=1
fi
# --- end of the text check -------------------------------------------------

# --- The design's codec libraries and the build files -----------------------
# libpng, libjpeg and zlib are called by lib_image alone, libvorbisfile by
# lib_sound alone: their headers are refused elsewhere.
design_include='#[[:space:]]*include[[:space:]]*[<"]'
if hits=$(source_lines | grep -E "^[^:]*:[0-9]+:[[:space:]]*${design_include}(png\.h|pngconf\.h|jpeglib\.h|jconfig\.h|zlib\.h)" |
  grep -v '^src/lib/image/'); then
  report "libpng, libjpeg or zlib headers outside src/lib/image and" "$hits"
fi
if hits=$(source_lines | grep -E "^[^:]*:[0-9]+:[[:space:]]*${design_include}(vorbis/|ogg/)" |
  grep -v '^src/lib/sound/'); then
  report "libvorbisfile headers outside src/lib/sound and" "$hits"
fi
# A library of src is made by talvenia_library alone, which records its
# dependencies for the layer and rank checks: a raw target command would
# add sources or dependencies that no check sees.
hits=$(find src -path src/platform -prune -o -name CMakeLists.txt -print0 | sort -z |
  xargs -0 -r grep -HnE '^[^#]*(^|[^[:alnum:]_])(target_link_libraries|target_sources|target_include_directories|link_libraries|add_library|add_executable)[[:space:]]*\(' || true)
if [ -n "$hits" ]; then
  report "raw target commands (use talvenia_library)" "$hits"
fi

# --- Result codes by name -----------------------------------------------------
# Every code has its one name in lib/base/HResult.h (the platform's in
# platform/os/Result.h): a code written as a number elsewhere is refused, so
# no two places can spell one code differently.
hits=$(find src -type f \( -name '*.h' -o -name '*.cpp' \) ! -path 'src/lib/base/*' \
  ! -path src/platform/os/Result.h -print0 | sort -z | xargs -0 -r grep -Hn '' |
  sed -E 's@//.*$@@; s@/\*.*\*/@@g' |
  grep -E '(MakeHResult|MakeResult|static_cast<[[:space:]]*(HRESULT|(os::)?Result)[[:space:]]*>)[[:space:]]*\([[:space:]]*0[xX][0-9A-Fa-f]+' || true)
if [ -n "$hits" ]; then
  echo "result codes written as numbers (name them in src/lib/base/HResult.h):"
  echo "$hits"
  failed=1
fi

# --- Stand-ins -------------------------------------------------------------
# A part that is missing is installed or fails loudly; no source keeps a
# placeholder that says it is "not built".
if standins=$(grep -rIn --include='*.h' --include='*.cpp' 'not built' src); then
  echo "stand-ins left in src (the words \"not built\"):"
  echo "$standins"
  failed=1
fi

[ "$failed" -eq 0 ] || exit 1
echo "layer check: ok"
