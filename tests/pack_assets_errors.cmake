# The asset build step must stop with a clear message, and write nothing, when
# a UI file cannot be read or the limits of the table cannot be met.
# -DPACK=<pack_assets> -DWORK=<scratch directory>
function(expect_failure name pattern)
  set(out ${WORK}/${name}.cpp)
  execute_process(COMMAND ${PACK} ${WORK}/${name} ${out} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${name}: pack_assets succeeded")
  endif()
  if(NOT err MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: unexpected message: ${err}")
  endif()
  if(EXISTS ${out} OR EXISTS ${out}.tmp)
    message(FATAL_ERROR "${name}: a table was written")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})

file(MAKE_DIRECTORY ${WORK}/dangling)
file(WRITE ${WORK}/dangling/index.html "ok")
file(CREATE_LINK ${WORK}/nowhere ${WORK}/dangling/gone.js SYMBOLIC)
expect_failure(dangling "cannot read .*gone\\.js")

# Sparse files: the sizes are checked before anything is read.
file(MAKE_DIRECTORY ${WORK}/huge)
file(TOUCH ${WORK}/huge/big.bin)
execute_process(COMMAND truncate -s 4294967296 ${WORK}/huge/big.bin COMMAND_ERROR_IS_FATAL ANY)
expect_failure(huge "big\\.bin is larger than 4294967295 bytes")

file(MAKE_DIRECTORY ${WORK}/total)
foreach(part a b)
  file(TOUCH ${WORK}/total/${part}.bin)
  execute_process(COMMAND truncate -s 2147483648 ${WORK}/total/${part}.bin COMMAND_ERROR_IS_FATAL ANY)
endforeach()
expect_failure(total "together exceed 4294967295 bytes")

expect_failure(missing "not a directory")

file(REMOVE_RECURSE ${WORK})
