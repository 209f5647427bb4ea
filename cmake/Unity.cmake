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

function(parlane_unity_batches target size)
  if(PARLANE_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
  endif()
endfunction()
