# Batched compilation: a target's sources compile in batches, each batch one translation unit, so the
# headers every source reads (the standard library, Qt, GoogleTest, our own widely used headers) are
# parsed and their templates instantiated once per batch instead of once per file. Loading the
# precompiled header alone costs seconds per translation unit under the sanitizers.
#
# The sources of a batch share their unnamed namespaces and static names: two sources of one target
# must not define the same file-local name (give a shared helper one home in a header instead).
# Sources with their own compile options or definitions are compiled on their own by CMake.
# PARLANE_UNITY=OFF compiles every file on its own, which also checks that each file includes what
# it uses.
option(PARLANE_UNITY "Compile the libraries and test folders in batches of sources" ON)

# Batches of at most `size` sources, of even sizes: 33 sources make two batches of 17 and 16, not one
# of 32 and one of 1 (each batch pays the precompiled header and the shared headers again).
function(parlane_unity_batches target size)
  if(PARLANE_UNITY)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count GREATER 0)
      math(EXPR batches "(${count} + ${size} - 1) / ${size}")
      math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
  endif()
endfunction()
