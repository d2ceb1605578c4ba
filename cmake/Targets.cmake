# A static library made of every source under src/<name>/.
function(orbitile_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${name}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} ${ARGN})
  orbitile_precompile(${name})
endfunction()

# Parses the standard headers once for the whole target.
function(orbitile_precompile target)
  target_precompile_headers(${target} PRIVATE
    <algorithm> <array> <cmath> <coroutine> <cstdint> <deque> <filesystem> <functional> <map>
    <memory> <numeric> <optional> <set> <span> <stdexcept> <string> <string_view> <typeindex>
    <unordered_map> <unordered_set> <utility> <variant> <vector>
    <fmt/core.h> <glm/vec2.hpp> <glm/vec3.hpp> <glm/common.hpp> <glm/geometric.hpp> ${ARGN})
endfunction()
