# The include check itself, usable while configuring and as a script
# (check_layer_includes.cmake): it reads what qb_check_includes() wrote,
# QB_INCLUDE_ROOT, QB_LAYER_FOLDERS/QB_LAYER_OWNERS (each library's folder),
# QB_CHECKED_SOURCES ("file|target") and QB_MAY_INCLUDE_<target> (the
# target and every library it reaches); and the qb_keep_out() rules.

# The library whose folder holds `path` (relative to the root), or empty: the
# deepest such folder wins (resources/help/ before resources/).
function(_qb_owner path out)
  set(_best "")
  set(_best_length 0)
  set(_i 0)
  foreach(_folder ${QB_LAYER_FOLDERS})
    string(LENGTH "${_folder}/" _length)
    string(SUBSTRING "${path}" 0 ${_length} _head)
    if(_head STREQUAL "${_folder}/" AND _length GREATER _best_length)
      list(GET QB_LAYER_OWNERS ${_i} _best)
      set(_best_length ${_length})
    endif()
    math(EXPR _i "${_i} + 1")
  endforeach()
  set(${out} "${_best}" PARENT_SCOPE)
endfunction()

# Every `#include "folder/..."` of `file` must name a header of `target`'s
# own folder or of a library it links, directly or through others: a header
# of a layer above would compile (the include root is the whole tree) while
# the layers no longer go one way. Appends what breaks this to `violations`.
function(_qb_check_file_includes file target violations)
  set(_found ${${violations}})
  file(STRINGS ${QB_INCLUDE_ROOT}/${file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(_line ${_lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _included "${_line}")
    _qb_owner("${_included}" _owner)
    if(_owner AND NOT _owner IN_LIST QB_MAY_INCLUDE_${target})
      list(APPEND _found "${file} (${target}) includes ${_included} (${_owner})")
    endif()
  endforeach()
  set(${violations} ${_found} PARENT_SCOPE)
endfunction()

# The checked sources, then every header found in a library's folder now
# (so a header added since configuring is checked too).
function(qb_run_include_check out)
  set(_violations)
  foreach(_entry ${QB_CHECKED_SOURCES})
    string(REPLACE "|" ";" _pair "${_entry}")
    list(GET _pair 0 _file)
    list(GET _pair 1 _target)
    if(EXISTS ${QB_INCLUDE_ROOT}/${_file})
      _qb_check_file_includes(${_file} ${_target} _violations)
    endif()
  endforeach()
  foreach(_folder ${QB_LAYER_FOLDERS})
    file(GLOB_RECURSE _headers RELATIVE ${QB_INCLUDE_ROOT} ${QB_INCLUDE_ROOT}/${_folder}/*.h)
    foreach(_header ${_headers})
      _qb_owner("${_header}" _owner)
      _qb_owner("${_folder}/x" _folder_owner)
      if(_owner STREQUAL _folder_owner)
        _qb_check_file_includes(${_header} ${_owner} _violations)
      endif()
    endforeach()
  endforeach()
  set(${out} ${_violations} PARENT_SCOPE)
endfunction()

# The qb_keep_out() rules: QB_KEEP_OUT_COUNT, and for each rule i
# QB_KEEP_OUT_<i>_REGEX, _IN and _EXCEPT (folders relative to the root) and
# _BECAUSE. Appends "file: text (because)" for each matching line (its
# text up to the first semicolon).
function(qb_run_keep_out_check out)
  set(_violations)
  set(_rule 0)
  while(_rule LESS QB_KEEP_OUT_COUNT)
    set(_regex "${QB_KEEP_OUT_${_rule}_REGEX}")
    foreach(_folder ${QB_KEEP_OUT_${_rule}_IN})
      file(GLOB_RECURSE _files RELATIVE ${QB_INCLUDE_ROOT}
        ${QB_INCLUDE_ROOT}/${_folder}/*.h ${QB_INCLUDE_ROOT}/${_folder}/*.cpp)
      foreach(_file ${_files})
        set(_excepted FALSE)
        foreach(_except ${QB_KEEP_OUT_${_rule}_EXCEPT})
          string(FIND "${_file}" "${_except}/" _at)
          if(_at EQUAL 0)
            set(_excepted TRUE)
          endif()
        endforeach()
        if(_excepted)
          continue()
        endif()
        file(STRINGS ${QB_INCLUDE_ROOT}/${_file} _lines REGEX "${_regex}")
        foreach(_line IN LISTS _lines)
          # A semicolon would split the message list: the line is named up
          # to its first one.
          string(FIND "${_line}" ";" _semicolon)
          string(SUBSTRING "${_line}" 0 ${_semicolon} _line)
          string(STRIP "${_line}" _line)
          list(APPEND _violations "${_file}: ${_line} (${QB_KEEP_OUT_${_rule}_BECAUSE})")
        endforeach()
      endforeach()
    endforeach()
    math(EXPR _rule "${_rule} + 1")
  endwhile()
  set(${out} ${_violations} PARENT_SCOPE)
endfunction()
