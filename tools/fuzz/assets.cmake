# libFuzzer targets of the asset readers; included by this folder's CMakeLists.txt after
# METRONOME_ROOT and FUZZ_FLAGS are set.

# The bitmap and icon readers.
add_executable(fuzz_bmp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_fuzz.cpp
  ${METRONOME_ROOT}/toolkit/formats/BmpReader.cpp
  ${METRONOME_ROOT}/toolkit/formats/IconReader.cpp
  ${METRONOME_ROOT}/toolkit/resources/Resources.cpp
  ${METRONOME_ROOT}/toolkit/core/NameCase.cpp)
target_include_directories(fuzz_bmp PRIVATE ${METRONOME_ROOT})
target_compile_options(fuzz_bmp PRIVATE ${FUZZ_FLAGS})
target_link_options(fuzz_bmp PRIVATE ${FUZZ_FLAGS})

# The sound reader.
add_executable(fuzz_wave
  ${CMAKE_CURRENT_LIST_DIR}/wave_fuzz.cpp
  ${METRONOME_ROOT}/toolkit/formats/WaveReader.cpp
  ${METRONOME_ROOT}/toolkit/resources/Resources.cpp
  ${METRONOME_ROOT}/toolkit/core/NameCase.cpp)
target_include_directories(fuzz_wave PRIVATE ${METRONOME_ROOT})
target_compile_options(fuzz_wave PRIVATE ${FUZZ_FLAGS})
target_link_options(fuzz_wave PRIVATE ${FUZZ_FLAGS})
