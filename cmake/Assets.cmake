# The programs look for assets/ and content/ beside themselves.
foreach(folder assets content)
  file(RELATIVE_PATH source ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/${folder})
  file(CREATE_LINK ${source} ${PROJECT_BINARY_DIR}/${folder} SYMBOLIC)
endforeach()

# Files that ship in the compact JSON form are plain text in assets/. The build writes them to
# packed/, where the game looks first.
set(assets_folder ${PROJECT_SOURCE_DIR}/assets)
set(packed_files)

# pack(<path under packed/> [<option of orbitile-convert>...] FROM <source>...)
function(pack path)
  cmake_parse_arguments(PARSE_ARGV 1 pack "" "" FROM)
  set(output ${PROJECT_BINARY_DIR}/packed/${path})
  add_custom_command(OUTPUT ${output}
    COMMAND orbitile-convert ${pack_UNPARSED_ARGUMENTS} --output ${output} ${pack_FROM}
    DEPENDS orbitile-convert ${pack_FROM}
    COMMENT "Packing ${path}"
    VERBATIM)
  set(packed_files ${packed_files} ${output} PARENT_SCOPE)
endfunction()

file(GLOB locale_sheets CONFIGURE_DEPENDS ${assets_folder}/Locale/*.tsv)
pack(Locale/BuiltInLocale.json --locale FROM ${locale_sheets})

file(GLOB scripts CONFIGURE_DEPENDS RELATIVE ${assets_folder} ${assets_folder}/Data/Tutorial/*.json)
foreach(script ${scripts})
  pack(${script} FROM ${assets_folder}/${script})
endforeach()

add_custom_target(packed ALL DEPENDS ${packed_files})
add_dependencies(game packed)
