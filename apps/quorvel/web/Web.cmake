# The game's page: quorvel.js and quorvel.wasm, quorvel.data (the content and the fonts, preloaded
# into the page's file system at /assets and /fonts) and index.html, all in the build folder.
add_executable(quorvel ${CMAKE_CURRENT_SOURCE_DIR}/web/WebMain.cpp)
target_compile_options(quorvel PRIVATE ${QUORVEL_WARNINGS})
target_link_libraries(quorvel PRIVATE quorvel_app)
set_target_properties(quorvel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
target_link_options(quorvel PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sINITIAL_MEMORY=64MB
  -sEXPORTED_FUNCTIONS=_main,_quorvel_status
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -sTOTAL_STACK=2MB
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${PROJECT_BINARY_DIR}/assets/fonts@/fonts") # copied there by engine/render
# Relinks when the content changes (the .data is made at link time).
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET quorvel APPEND PROPERTY LINK_DEPENDS ${web_assets})
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/web/index.html ${PROJECT_BINARY_DIR}/index.html COPYONLY)
