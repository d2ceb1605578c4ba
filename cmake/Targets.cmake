# A static library made of every source under src/<name>/.
function(orbitile_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${name}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} ${ARGN})
  orbitile_precompile(${name})
endfunction()

# Parses the standard headers once for the whole target.
#
# ccache hashes a precompiled header by its content, and clang writes the absolute paths of its
# sources into it, so two work trees would never share an object built against one. Consumers
# therefore name only the .pch, which ccache rewrites relative to CCACHE_BASEDIR, and a fingerprint
# of what the header holds (its preprocessed text, free of paths) stands in for its content
# (CCACHE_PCH_EXTSUM). The compile flags are in each consumer's own hash.
set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang <PCH_FILE>)

function(orbitile_precompile target)
  set(headers
    <algorithm> <array> <cmath> <coroutine> <cstdint> <deque> <filesystem> <functional> <map>
    <memory> <numeric> <optional> <set> <span> <stdexcept> <string> <string_view> <typeindex>
    <unordered_map> <unordered_set> <utility> <variant> <vector>
    <fmt/core.h> <glm/vec2.hpp> <glm/vec3.hpp> <glm/common.hpp> <glm/geometric.hpp> ${ARGN})
  target_precompile_headers(${target} PRIVATE ${headers})

  string(REPLACE ";" "\n#include " includes "#include ${headers}")
  string(SHA256 key "${includes}")
  get_property(fingerprint GLOBAL PROPERTY orbitile_pch_${key})
  if(NOT fingerprint)
    set(source ${PROJECT_BINARY_DIR}/pch-${key}.cpp)
    file(WRITE ${source} "${includes}\n")
    execute_process(
      COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -E -P ${source}
      OUTPUT_VARIABLE text RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      message(FATAL_ERROR "Cannot preprocess the precompiled headers of ${target}")
    endif()
    string(SHA256 fingerprint "${includes}${text}")
    set_property(GLOBAL PROPERTY orbitile_pch_${key} ${fingerprint})
  endif()
  get_target_property(folder ${target} BINARY_DIR)
  file(WRITE ${folder}/CMakeFiles/${target}.dir/cmake_pch.hxx.pch.sum "${fingerprint}\n")
endfunction()
