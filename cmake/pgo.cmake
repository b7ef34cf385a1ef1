# Profile-guided optimisation of the core library (GCC, Release builds).
#
# A training copy of the core library and of morvane-bench is compiled with
# profile instrumentation; pgo-train.cmake runs that bench (fixed positions,
# depths and keys, so the counts are the same on every run: only the files'
# time stamps and the high bits of the pointer-alignment counters, which
# address randomisation moves, differ, and GCC reads only the low bits of
# those), moves each
# training object's .gcda to the name where the compile of the matching real
# object looks for it (beside the object, for want of -fprofile-dir), and
# touches a stamp. Every real core object depends on the stamp: a change to
# any source or header retrains first, then rebuilds the library on the new
# profile.
#
# Included from CMakeLists.txt after the core library and the tools are
# defined; uses core_sources from there.

set(morvane_pgo_active OFF)
if(MORVANE_PGO)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(morvane_pgo_why "the compiler is not GCC")
  elseif(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    set(morvane_pgo_why "the build type is not Release")
  elseif(MORVANE_SANITIZE OR MORVANE_TSAN)
    set(morvane_pgo_why "sanitizers are on")
  elseif(CMAKE_CROSSCOMPILING)
    set(morvane_pgo_why "cross-compiling (the training bench cannot run here)")
  elseif(NOT TARGET morvane-bench)
    set(morvane_pgo_why "there is no tools/bench.cpp to train on")
  else()
    set(morvane_pgo_active ON)
  endif()
  if(morvane_pgo_active)
    message(STATUS "Profile-guided optimisation: on (trained on morvane-bench)")
  else()
    message(STATUS "Profile-guided optimisation: off, ${morvane_pgo_why}")
  endif()
endif()

if(morvane_pgo_active)
  set(pgo_dir ${CMAKE_BINARY_DIR}/pgo)
  # The profile names a function by its number in the translation unit:
  # GCC's default name for a function local to it (an anonymous namespace,
  # static) includes the object's path, which differs between the training
  # object and the real one, so those functions would find no counts.
  set(pgo_id_flag --param=profile-func-internal-id=1)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/pgo ${pgo_dir})

  # The two object lists, in the same source order, for the training script.
  file(GENERATE OUTPUT ${pgo_dir}/objects.cmake CONTENT
"set(train_objects \"$<TARGET_OBJECTS:morvane_core_pgo_train>\")
set(real_objects \"$<TARGET_OBJECTS:morvane_core>\")
")

  set(pgo_stamp ${pgo_dir}/profile.stamp)
  add_custom_command(OUTPUT ${pgo_stamp}
    COMMAND ${CMAKE_COMMAND} -DBENCH=$<TARGET_FILE:morvane-bench-pgo-train>
            -DOBJECTS=${pgo_dir}/objects.cmake -DSTAMP=${pgo_stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/pgo-train.cmake
    DEPENDS morvane-bench-pgo-train ${pgo_dir}/objects.cmake ${CMAKE_SOURCE_DIR}/cmake/pgo-train.cmake
    COMMENT "Training the profile on morvane-bench"
    VERBATIM)
  add_custom_target(morvane_pgo_profile DEPENDS ${pgo_stamp})
  add_dependencies(morvane_core morvane_pgo_profile)
  set_property(SOURCE ${core_sources} APPEND PROPERTY OBJECT_DEPENDS ${pgo_stamp})

  # Translation units the bench never enters have no profile: they are
  # optimised as without one (partial training), and that is not a warning.
  set(pgo_use_flags -fprofile-use -fprofile-partial-training -Wno-missing-profile ${pgo_id_flag})
  target_compile_options(morvane_core PRIVATE ${pgo_use_flags})
endif()
