# include_targets(<source> <base> <paths> <lines>): the files of the source tree that the includes of
# <source> name, found as the compiler finds them, whatever the form: "folder/…" and "../folder/…"
# beside the source first, then, like <folder/…>, under <base> (the library's include folder). Sets
# <paths> to their paths under ${ROOT} and <lines> to the include lines, in the same order; an include
# found nowhere in the tree (Qt's, the system's, a library's) is left out.
function(include_targets source base paths lines)
  get_filename_component(here "${source}" DIRECTORY)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
  set(found_paths "")
  set(found_lines "")
  foreach(line ${includes})
    string(REGEX MATCH "([<\"])([^>\"]+)[>\"]" match "${line}")
    set(form "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    if(form STREQUAL "\"" AND EXISTS "${here}/${path}")
      get_filename_component(target "${here}/${path}" ABSOLUTE)
    elseif(EXISTS "${base}/${path}")
      get_filename_component(target "${base}/${path}" ABSOLUTE)
    else()
      continue()
    endif()
    file(RELATIVE_PATH relative "${ROOT}" "${target}")
    list(APPEND found_paths "${relative}")
    list(APPEND found_lines "${line}")
  endforeach()
  set(${paths} "${found_paths}" PARENT_SCOPE)
  set(${lines} "${found_lines}" PARENT_SCOPE)
endfunction()
