# The audio path, optimised from a run of it. A host at low latency calls the
# plug-in for a few dozen frames at a time, each call after a wait that
# leaves the caches cold, so what a block costs is mostly the code and data
# it brings in. The compiler lays out hot and cold code apart only when it
# knows which is which: a release build first builds the plug-in instrumented
# in a tree of its own (profile-training), plays songs through it
# (QbProfileTraining.cmake), and compiles the audio path's layers with what
# that run counted. The profile changes no result, only layout, inlining and
# unrolling.
#
# Included twice over: in the build itself, where it adds the training step
# and the profile's use, and in the training tree (QB_PROFILE_STAGE=train),
# where it instruments the same layers.

set(QB_PROFILE_STAGE "" CACHE STRING "Set to train in the instrumented tree that the build makes itself")
set(QB_PROFILE_DATA "" CACHE PATH "Where the training run leaves its counts")

# The layers a block runs through; the others keep their usual optimisation.
set(QB_AUDIO_PATH_LAYERS qb_platform qb_vst2 qb_model qb_engine qb_plugin)

# Object paths are taken relative to each tree, so that the counts of the
# training tree's objects are found for the same objects of the build.
set(_qb_profile_paths -fprofile-prefix-path=${CMAKE_BINARY_DIR})

if(QB_PROFILE_STAGE STREQUAL "train")
  foreach(_layer ${QB_AUDIO_PATH_LAYERS})
    target_compile_options(${_layer} PRIVATE -fprofile-generate=${QB_PROFILE_DATA} ${_qb_profile_paths})
  endforeach()
  return()
endif()

string(TOUPPER "${CMAKE_BUILD_TYPE}" _qb_build_type)
if(NOT QB_PROFILE_GUIDED OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR QB_SANITIZE OR QB_TSAN OR QB_FUZZ
   OR NOT _qb_build_type MATCHES "^(RELEASE|RELWITHDEBINFO)$" OR NOT TARGET vst_block_bench)
  return()
endif()

set(_qb_training_tree ${CMAKE_BINARY_DIR}/profile-training)
set(_qb_profile_data ${CMAKE_BINARY_DIR}/profile-data)
add_custom_target(qb_profile_training
  COMMAND ${CMAKE_COMMAND}
          -DSOURCE=${PROJECT_SOURCE_DIR}
          -DTREE=${_qb_training_tree}
          -DDATA=${_qb_profile_data}
          -DGENERATOR=${CMAKE_GENERATOR}
          -DBUILD_TYPE=${CMAKE_BUILD_TYPE}
          -DC_COMPILER=${CMAKE_C_COMPILER}
          -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
          -DLAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
          -P ${PROJECT_SOURCE_DIR}/cmake/QbProfileTraining.cmake
  BYPRODUCTS ${_qb_profile_data}/played
  COMMENT "Playing songs through the instrumented plug-in for the audio path's profile"
  VERBATIM)

foreach(_layer ${QB_AUDIO_PATH_LAYERS})
  add_dependencies(${_layer} qb_profile_training)
  # Functions the run never reached keep their usual optimisation; a count
  # that no longer fits its function is left unused rather than failing.
  target_compile_options(${_layer} PRIVATE -fprofile-use=${_qb_profile_data} ${_qb_profile_paths}
                                           -fprofile-partial-training -Wno-missing-profile -Wno-coverage-mismatch)
endforeach()

# A training run that plays nothing only warns, and the plug-in would then
# lose its layout without a failing build: the suite says so instead.
if(QB_TESTS)
  add_test(NAME ProfileGuided.TheAudioPathWasCompiledFromPlayedSongs
           COMMAND grep -q "^played [1-9]" ${_qb_profile_data}/played)
endif()
