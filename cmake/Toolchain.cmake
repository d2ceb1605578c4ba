# g++ 12 destroys the temporaries of a co_await expression twice, and the game is made of those.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
  message(FATAL_ERROR "Orbitile needs clang 19 or later. Configure with a preset, or run ./play.")
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

add_compile_options(
  -Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers
  -Wno-missing-designated-field-initializers
  # The standard library of Debian 12 trips this warning itself, in std::stable_sort.
  -Wno-deprecated-declarations
  # Both clients of a match must compute the same floats.
  -ffp-contract=off
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
  # Lets ccache reuse the precompiled header.
  "SHELL:-Xclang -fno-pch-timestamp")
add_link_options(-fuse-ld=mold)

# One of VM_DEV, VM_STAGE and VM_SERVICE.
string(TOUPPER "VM_${ORBITILE_SERVICE_TYPE}" build_name)
add_compile_definitions(${build_name} ORBITILE_VERSION="${PROJECT_VERSION}")
