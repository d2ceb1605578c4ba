# The programs look for assets/ and content/ beside themselves.
foreach(folder assets content)
  file(RELATIVE_PATH source ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/${folder})
  file(CREATE_LINK ${source} ${PROJECT_BINARY_DIR}/${folder} SYMBOLIC)
endforeach()
