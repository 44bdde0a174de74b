# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the built vellmark with command lines it must refuse and checks that
# each shows the "Fehler" window (closed again at once through
# KELVORAN_CLOSE_WHEN_SHOWN) and ends with exit code 2, writing nothing.
#
#   cmake -DPROGRAM=<vellmark> -DWORK=<empty folder> -P RefusedStart.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/A" "${WORK}/B")

# The arguments follow the case's name; EMPTY stands for one empty argument,
# which a CMake list cannot hold.
function(expect_refused name)
  set(arguments ${ARGN})
  if(arguments STREQUAL "EMPTY")
    set(arguments "\"\"")
  endif()
  list(JOIN arguments " " arguments)
  set(ENV{QT_QPA_PLATFORM} offscreen)
  set(ENV{KELVORAN_CLOSE_WHEN_SHOWN} Fehler)
  execute_process(
    COMMAND sh -c "exec \"$0\" ${arguments}" "${PROGRAM}"
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE code
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 60)
  if(NOT code EQUAL 2)
    message(SEND_ERROR "${name}: exit code ${code}, expected 2\n${out}\n${err}")
  endif()
  if(NOT out MATCHES "Fenster gezeigt: Fehler")
    message(SEND_ERROR "${name}: no \"Fehler\" window was shown\n${out}\n${err}")
  endif()
  if(NOT err MATCHES "vellmark: ")
    message(SEND_ERROR "${name}: nothing on standard error\n${err}")
  endif()
endfunction()

expect_refused(TwoFolders A B)
expect_refused(EmptyName EMPTY)
expect_refused(MissingFolder gibt-es-nicht)

file(GLOB_RECURSE written "${WORK}/*.ext")
if(written)
  message(SEND_ERROR "a refused start wrote ${written}")
endif()
