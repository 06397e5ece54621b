# One place for build hygiene: every library, test and tool target of the
# project is created here, with the same warnings, sanitizer and coverage
# options, and with the layer rules checked at the end of configuration.
#
# Layers, lowest first. A target may depend only on targets of its own layer
# or lower ones; only platform targets may use system packages.
set(TALVENIA_LAYERS platform lib engine game app)
# The game layer's own order, lowest rank first: a game target may depend
# only on game targets of a lower rank, so parts of one rank never reach
# each other. Each part calls up only through an interface it defines.
set(TALVENIA_GAME_RANKS
  "game_data game_boot game_logo game_title"
  "game_world_model game_staffroll game_extras"
  "game_world_save game_screens"
  "game_battle_logic"
  "game_battle_ai game_battle_debug game_slg_windows"
  "game_battle_view"
  "game_adv"
  "game_slg_commands"
  "game_slg_main"
  "game_slg_display")
set(TALVENIA_INCLUDE_STAGE "${CMAKE_BINARY_DIR}/include-stage")
# The layers whose code is built with -Wconversion: they read outside data
# and pack pixels and samples, where a silent narrowing loses values.
set(TALVENIA_CONVERSION_LAYERS platform lib)

# talvenia_apply_options(target [LAYER layer]): the options of every target;
# a library of src names its layer.
function(talvenia_apply_options target)
  cmake_parse_arguments(AO "" "LAYER" "" ${ARGN})
  target_compile_features(${target} PRIVATE cxx_std_20)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wnon-virtual-dtor -Wold-style-cast
    # __FILE__ reaches the log: keep it relative to the source tree.
    "-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=")
  # Every test program links most of the tree with its debug information:
  # compressed, a build tree takes about half the disk.
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    target_link_options(${target} PRIVATE -Wl,--compress-debug-sections=zlib)
  endif()
  if(AO_LAYER)
    # A name hiding another in the program's own code; tests are left out, as
    # GoogleTest's macros name their own parameters.
    target_compile_options(${target} PRIVATE -Wshadow)
  endif()
  if(AO_LAYER IN_LIST TALVENIA_CONVERSION_LAYERS)
    target_compile_options(${target} PRIVATE -Wconversion)
    # clang's -Wconversion also counts sign changes, GCC's does not: both
    # compilers hold the same set.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_compile_options(${target} PRIVATE -Wno-sign-conversion)
    endif()
  endif()
  if(TALVENIA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 at -O2 reports std::string's own insert inside operator+ as an
  # overlapping copy (a known false positive of its -Wrestrict, fixed in 13),
  # from the library's header at every caller: the warning says nothing true
  # there and would fill a release build's output, so that compiler goes
  # without it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  # GCC's "undefined" leaves out float-cast-overflow (clang's has it): a
  # double out of an integer's range converted to it is undefined too.
  if(TALVENIA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined,float-cast-overflow)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined,float-cast-overflow)
    # Optimised with the instrumentation, GCC 12 takes libstdc++'s own
    # std::regex states for uninitialised (a known false report); the debug
    # and release builds keep the warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
  if(TALVENIA_TSAN)
    # -O1: unoptimised code under the thread sanitizer is too slow for the
    # whole-program runs of the suite.
    target_compile_options(${target} PRIVATE -fsanitize=thread,float-cast-overflow -fno-omit-frame-pointer -O1
      -fno-sanitize-recover=float-cast-overflow)
    target_link_options(${target} PRIVATE -fsanitize=thread,float-cast-overflow)
  endif()
  if(TALVENIA_COVERAGE)
    target_compile_options(${target} PRIVATE --coverage)
    target_link_options(${target} PRIVATE --coverage)
  endif()
  if(TALVENIA_FUZZ)
    # Undefined behaviour stops the fuzzer like a crash, so an input that
    # reaches it fails the run.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
      -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Derives layer and area from the calling folder: src/<layer>/<area>, or
# src/<layer>/<part>/<area> for a part with several libraries (the area is
# then "<part>_<area>" and its headers "<layer>/<part>/<area>/X.h").
function(_talvenia_layer_of_dir dir out_layer out_area)
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}/src" "${dir}")
  string(REPLACE "/" ";" parts "${rel}")
  list(LENGTH parts n)
  list(GET parts 0 layer)
  if(n EQUAL 1 AND layer STREQUAL "app")
    # The entry layer is one folder of its own.
    set(${out_layer} app PARENT_SCOPE)
    set(${out_area} "" PARENT_SCOPE)
    return()
  elseif(n EQUAL 3)
    list(GET parts 1 part)
    list(GET parts 2 sub)
    set(area "${part}_${sub}")
  elseif(n EQUAL 2)
    list(GET parts 1 area)
  else()
    message(FATAL_ERROR "library folders are src/<layer>/<area>: ${dir}")
  endif()
  if(NOT layer IN_LIST TALVENIA_LAYERS)
    message(FATAL_ERROR "unknown layer '${layer}' in ${dir}")
  endif()
  set(${out_layer} ${layer} PARENT_SCOPE)
  set(${out_area} ${area} PARENT_SCOPE)
endfunction()

# talvenia_library([SOURCES ...] [DEPS targets...] [SYSTEM_DEPS imported...]
#                  [DESIGN_LIBS imported...])
#
# Creates the target <layer>_<area> for the current folder. Its headers are
# reachable as "<layer>/<area>/X.h" only by targets that depend on it: each
# target publishes a staged include folder holding a link to its own sources.
# SYSTEM_DEPS are platform services (platform targets only); DESIGN_LIBS are
# the codec libraries of the design (libpng, libjpeg, zlib, libvorbisfile),
# which one library of the lib layer wraps. Both are linked privately.
function(talvenia_library)
  cmake_parse_arguments(TL "" "" "SOURCES;DEPS;SYSTEM_DEPS;DESIGN_LIBS" ${ARGN})
  _talvenia_layer_of_dir("${CMAKE_CURRENT_SOURCE_DIR}" layer area)
  if(area STREQUAL "")
    set(name "${layer}")
    set(link "${layer}")
  else()
    set(name "${layer}_${area}")
    file(RELATIVE_PATH link "${CMAKE_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(stage "${TALVENIA_INCLUDE_STAGE}/${name}")
  get_filename_component(link_parent "${stage}/${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_parent}")
  if(NOT EXISTS "${stage}/${link}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${stage}/${link}" SYMBOLIC)
  endif()
  if(TL_SYSTEM_DEPS AND NOT layer STREQUAL "platform")
    message(FATAL_ERROR "${name}: only platform targets may use system packages (${TL_SYSTEM_DEPS})")
  endif()
  if(TL_DESIGN_LIBS AND NOT layer MATCHES "^(platform|lib)$")
    message(FATAL_ERROR "${name}: only lib targets may link the design's libraries (${TL_DESIGN_LIBS})")
  endif()
  # A dependency whose headers this folder's headers include reaches every
  # dependent and is linked publicly; the others privately, so that a header
  # of a target a folder does not name is not found.
  _talvenia_included_targets("${CMAKE_CURRENT_SOURCE_DIR}" ${name} from_headers included)
  set_property(GLOBAL PROPERTY TALVENIA_INCLUDES_${name} "${included}")
  set(public_deps "")
  set(private_deps "")
  foreach(d IN LISTS TL_DEPS)
    if(d IN_LIST from_headers)
      list(APPEND public_deps ${d})
    else()
      list(APPEND private_deps ${d})
    endif()
  endforeach()
  if(TL_SOURCES)
    add_library(${name} STATIC ${TL_SOURCES})
    talvenia_apply_options(${name} LAYER ${layer})
    target_include_directories(${name} PUBLIC "${stage}")
    target_link_libraries(${name} PUBLIC ${public_deps}
      PRIVATE ${private_deps} ${TL_SYSTEM_DEPS} ${TL_DESIGN_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${stage}")
    target_link_libraries(${name} INTERFACE ${TL_DEPS} ${TL_SYSTEM_DEPS} ${TL_DESIGN_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY TALVENIA_TARGETS ${name})
  set_property(GLOBAL PROPERTY TALVENIA_DEPS_${name} "${TL_DEPS}")
  set_property(GLOBAL PROPERTY TALVENIA_LAYER_${name} "${layer}")
endfunction()

# The project targets whose headers the sources of a folder include
# ("layer/area/X.h" is target layer_area, "layer/part/sub/X.h" layer_part_sub):
# out_headers those its own headers include, out_all "target>file" of every
# include of another target, for the check that each is named in DEPS.
function(_talvenia_included_targets dir self out_headers out_all)
  file(GLOB files "${dir}/*.h" "${dir}/*.cpp" "${dir}/*.inl")
  set(headers "")
  set(all "")
  foreach(f IN LISTS files)
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(platform|lib|engine|game|app)/")
    get_filename_component(fname "${f}" NAME)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" path "${line}")
      get_filename_component(idir "${path}" DIRECTORY)
      string(REPLACE "/" "_" target "${idir}")
      if(NOT target STREQUAL self)
        list(APPEND all "${target}>${fname}")
        if(NOT fname MATCHES "\\.cpp$")
          list(APPEND headers ${target})
        endif()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES headers)
  list(REMOVE_DUPLICATES all)
  set(${out_headers} "${headers}" PARENT_SCOPE)
  set(${out_all} "${all}" PARENT_SCOPE)
endfunction()

# talvenia_executable(NAME name SOURCES ... DEPS ...): a program (the game of
# the app layer, a benchmark, a tool). DEPS may name project libraries and
# the packages a benchmark or tool measures against.
function(talvenia_executable)
  cmake_parse_arguments(TE "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${TE_NAME} ${TE_SOURCES})
  talvenia_apply_options(${TE_NAME})
  target_link_libraries(${TE_NAME} PRIVATE ${TE_DEPS})
endfunction()

# talvenia_tests(DEPS ... [EXCLUSIVE names...]): the *Test.cpp files of the
# calling folder become one test executable, test_<folder> (each program
# links the libraries it tests, so one a folder instead of one a file keeps
# the links and the sanitizer trees several times smaller), registered with
# CTest through gtest_discover_tests: every test still runs in a process of
# its own. An EXCLUSIVE file (its name without .cpp) runs on the real clock
# against outside programs, or the program for thousands of frames, and
# times out on a loaded machine: it is a
# program of its own, test_<folder>_<name>, whose tests carry the label
# "exclusive", which CI runs after its builds. Every test has a time limit,
# so that a run that hangs fails in minutes instead of holding CI to its end
# (the longest, a whole story played under the thread sanitizer, takes under
# three minutes alone).
function(talvenia_tests)
  cmake_parse_arguments(TT "" "" "DEPS;EXCLUSIVE" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp")
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE "/" "_" prefix "${rel}")
  set(shared "")
  foreach(src IN LISTS tests)
    get_filename_component(base "${src}" NAME_WE)
    if(base IN_LIST TT_EXCLUSIVE)
      _talvenia_test_program(test_${prefix}_${base} "${src}" exclusive)
    else()
      list(APPEND shared "${src}")
    endif()
  endforeach()
  if(shared)
    _talvenia_test_program(test_${prefix} "${shared}" "")
  endif()
endfunction()

function(_talvenia_test_program exe sources label)
  add_executable(${exe} ${sources})
  talvenia_apply_options(${exe})
  # Test folders share support headers ("engine/task/TaskTestSupport.h").
  target_include_directories(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${exe} PRIVATE ${TT_DEPS} fixtures_base GTest::gtest GTest::gmock
    GTest::gtest_main)
  if(label STREQUAL "exclusive")
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS exclusive TIMEOUT 600)
  else()
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 900)
  endif()
endfunction()

# talvenia_fuzzer(NAME name SOURCE file DEPS ...): a libFuzzer target.
function(talvenia_fuzzer)
  cmake_parse_arguments(TF "" "NAME;SOURCE" "DEPS" ${ARGN})
  set(exe "fuzz_${TF_NAME}")
  add_executable(${exe} "${TF_SOURCE}")
  talvenia_apply_options(${exe})
  target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${exe} PRIVATE ${TF_DEPS})
  set_property(GLOBAL APPEND PROPERTY TALVENIA_FUZZERS ${exe})
endfunction()

# Adds every src/<layer>/<area> folder that has a CMakeLists.txt.
function(talvenia_add_layer_folders layer)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

function(talvenia_add_test_folders)
  file(GLOB_RECURSE lists "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  list(SORT lists)
  foreach(l IN LISTS lists)
    get_filename_component(d "${l}" DIRECTORY)
    if(NOT d STREQUAL "${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
      add_subdirectory("${d}")
    endif()
  endforeach()
endfunction()

# The rank of a game target in TALVENIA_GAME_RANKS (0 lowest), or -1.
function(_talvenia_game_rank target out)
  set(rank 0)
  foreach(row IN LISTS TALVENIA_GAME_RANKS)
    string(REPLACE " " ";" names "${row}")
    if(target IN_LIST names)
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

# A target may not depend upwards: platform < lib < engine < game < app, and
# within the game layer, on a game target of its own rank or a higher one.
# With TALVENIA_PRINT_GAME_ORDER each game target's rank and game
# dependencies are printed (scripts/game-order.sh).
function(talvenia_check_layers)
  get_property(targets GLOBAL PROPERTY TALVENIA_TARGETS)
  foreach(t IN LISTS targets)
    get_property(layer GLOBAL PROPERTY TALVENIA_LAYER_${t})
    list(FIND TALVENIA_LAYERS "${layer}" li)
    get_property(deps GLOBAL PROPERTY TALVENIA_DEPS_${t})
    if(layer STREQUAL "game")
      _talvenia_game_rank(${t} rank)
      if(rank LESS 0)
        message(FATAL_ERROR "${t} has no rank in TALVENIA_GAME_RANKS (cmake/Talvenia.cmake)")
      endif()
    endif()
    get_property(included GLOBAL PROPERTY TALVENIA_INCLUDES_${t})
    foreach(pair IN LISTS included)
      string(REPLACE ">" ";" pair "${pair}")
      list(GET pair 0 it)
      list(GET pair 1 file)
      if(NOT it IN_LIST deps)
        message(FATAL_ERROR "${t}: ${file} includes a header of ${it}, which its DEPS do not name")
      endif()
    endforeach()
    set(game_deps "")
    foreach(d IN LISTS deps)
      get_property(dlayer GLOBAL PROPERTY TALVENIA_LAYER_${d})
      if(dlayer STREQUAL "")
        message(FATAL_ERROR "${t} depends on '${d}', which is not a project library")
      endif()
      list(FIND TALVENIA_LAYERS "${dlayer}" di)
      if(di GREATER li)
        message(FATAL_ERROR "${t} (${layer}) may not depend on ${d} (${dlayer})")
      endif()
      if(layer STREQUAL "game" AND dlayer STREQUAL "game")
        _talvenia_game_rank(${d} drank)
        if(NOT drank LESS rank)
          message(FATAL_ERROR "${t} (game rank ${rank}) may not depend on ${d} (game rank ${drank}): "
            "a game target depends only on lower ranks (TALVENIA_GAME_RANKS)")
        endif()
        list(APPEND game_deps "${d}(${drank})")
      endif()
    endforeach()
    if(TALVENIA_PRINT_GAME_ORDER AND layer STREQUAL "game")
      list(JOIN game_deps " " shown)
      message(STATUS "game order: ${rank} ${t}: ${shown}")
    endif()
  endforeach()
endfunction()
