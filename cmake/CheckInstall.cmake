# Installs the build into a fresh prefix and plays a newcomer's first minute on the installed game,
# away from the tree, with a profile of its own.
#   cmake -DBUILD=<build folder> -DSCRIPT=<drive script> -DPREFIX=<folder> -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} OUTPUT_QUIET
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "The install failed")
endif()
foreach(file share/applications/orbitile.desktop share/icons/hicolor/scalable/apps/orbitile.svg
             bin/orbitile-backend)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "The install has no ${file}")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/bin/orbitile --headless --profile ${PREFIX}/profile
                        --drive ${SCRIPT}
                WORKING_DIRECTORY ${PREFIX} RESULT_VARIABLE failed OUTPUT_VARIABLE replies
                ERROR_VARIABLE log)
if(failed OR NOT replies MATCHES "\"status\":\"Lobby\"")
  message(FATAL_ERROR "The installed game did not reach the lobby:\n${replies}\n${log}")
endif()
