# cmake -P: the training step of a release build (QbProfileGuided.cmake).
# Brings the instrumented tree up to date and, when its plug-in changed since
# the last run, plays songs through it: blocks of 32 frames, as a host at low
# latency asks for, and of 1024, as an offline render does. The songs are
# made up, at two channel counts, and one of each module format that the
# installed packages hold; a song that is missing is passed over.
#
# A training run that fails leaves the build to go on without counts: the
# layers then compile as they would without a profile.

if(NOT EXISTS ${TREE}/CMakeCache.txt)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${TREE} -G ${GENERATOR}
            -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_C_COMPILER=${C_COMPILER}
            -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}
            -DQB_TESTS=OFF -DQB_PROFILE_STAGE=train -DQB_PROFILE_DATA=${DATA}
    OUTPUT_QUIET
    RESULT_VARIABLE configured)
  if(NOT configured EQUAL 0)
    message(FATAL_ERROR "The instrumented tree ${TREE} did not configure")
  endif()
endif()

# The jobs the build running this step was given on its build tool's command
# line (what `cmake --build -j N` and CMAKE_BUILD_PARALLEL_LEVEL both become),
# found on the nearest ninja or make above this process that names them (a
# make's sub-makes share the jobs of the first); none when it was given none.
function(qb_outer_build_jobs result)
  set(${result} "" PARENT_SCOPE)
  execute_process(COMMAND sh -c "echo $PPID" OUTPUT_VARIABLE pid OUTPUT_STRIP_TRAILING_WHITESPACE)
  while(pid MATCHES "^[0-9]+$" AND pid GREATER 1 AND EXISTS /proc/${pid}/cmdline)
    file(STRINGS /proc/${pid}/cmdline args LENGTH_MINIMUM 1)
    list(GET args 0 program)
    get_filename_component(program ${program} NAME)
    if(program MATCHES "^(ninja|make|gmake)$")
      set(taken_next FALSE)
      foreach(arg IN LISTS args)
        if(taken_next AND arg MATCHES "^[0-9]+$")
          set(${result} ${arg} PARENT_SCOPE)
          return()
        elseif(arg MATCHES "^(-j|--jobs=)([0-9]+)$")
          set(${result} ${CMAKE_MATCH_2} PARENT_SCOPE)
          return()
        endif()
        set(taken_next FALSE)
        if(arg STREQUAL "-j" OR arg STREQUAL "--jobs")
          set(taken_next TRUE)
        endif()
      endforeach()
    endif()
    file(STRINGS /proc/${pid}/status parent REGEX "^PPid:")
    string(REGEX REPLACE "^PPid:[ \t]*" "" pid "${parent}")
  endwhile()
endfunction()

# The instrumented tree builds as many jobs at once as the user's build does:
# the same -j; else CMAKE_BUILD_PARALLEL_LEVEL, which the inner build reads
# from the environment itself; else the build tool's default, as the user's
# build had.
qb_outer_build_jobs(jobs)
set(parallel)
if(jobs)
  set(parallel --parallel ${jobs})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${TREE} --target Quorbel vst_block_bench ${parallel}
  OUTPUT_VARIABLE build_output
  ERROR_VARIABLE build_output
  RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "The instrumented plug-in did not build:\n${build_output}")
endif()

set(library ${TREE}/bin/Quorbel.so)
set(stamp ${DATA}/played)
if(EXISTS ${stamp} AND NOT ${library} IS_NEWER_THAN ${stamp})
  return()
endif()

# Counts of an earlier plug-in would be merged into this one's.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
# The plug-in plays in a home of its own: a build neither opens its editor
# on the user's display nor reads or writes the user's settings and files.
set(home ${TREE}/home)
file(MAKE_DIRECTORY ${home}/config ${home}/runtime)
file(CHMOD ${home}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(alone ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY HOME=${home}
          XDG_CONFIG_HOME=${home}/config XDG_RUNTIME_DIR=${home}/runtime)
set(songs made:16 made:48)
foreach(module /usr/share/games/biniax2/music/biniax_common00.it /usr/share/games/njam/data/ritam.s3m
               /usr/share/games/ceferino/music/menu.xm /usr/share/games/ironseed/sound/GAME.MOD)
  if(EXISTS ${module})
    list(APPEND songs ${module})
  endif()
endforeach()
set(played 0)
foreach(song ${songs})
  foreach(run "32;20000" "1024;1000")
    list(GET run 0 block)
    list(GET run 1 blocks)
    execute_process(
      COMMAND ${alone} ${TREE}/bench/vst_block_bench ${song} --block ${block} --plugin ${library} --profile-blocks ${blocks}
      OUTPUT_QUIET ERROR_QUIET
      RESULT_VARIABLE result)
    if(result EQUAL 0)
      math(EXPR played "${played} + 1")
    endif()
  endforeach()
endforeach()
if(played EQUAL 0)
  message(WARNING "No training song played: the audio path compiles without a profile")
endif()
file(WRITE ${stamp} "played ${played}\n")
