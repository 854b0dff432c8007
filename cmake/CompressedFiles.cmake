# Debian wants changelogs and manual pages compressed, without a time stamp
# in them: install_compressed(FILE DESTINATION COMPONENT) gzips FILE at build
# time and installs FILE.gz.
find_program(GZIP gzip REQUIRED)

function(install_compressed source destination component)
  get_filename_component(name ${source} NAME)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${compressed} COMMAND ${GZIP} -9nc ${source} > ${compressed} DEPENDS ${source})
  add_custom_target(compressed_${component}_${name} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${destination} COMPONENT ${component})
endfunction()
