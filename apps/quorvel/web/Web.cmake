# The game's page, all in the build folder: index.html, quorvel.js and quorvel.wasm, and
# quorvel.data, preloaded into the page's file system (the content at /assets, the fonts where the
# renderer looks for them).
add_executable(quorvel ${CMAKE_CURRENT_SOURCE_DIR}/web/WebMain.cpp)
target_compile_options(quorvel PRIVATE ${QUORVEL_WARNINGS})
target_link_libraries(quorvel PRIVATE quorvel_app)
set_target_properties(quorvel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
target_link_options(quorvel PRIVATE
  -sENVIRONMENT=web
  -sINITIAL_MEMORY=64MB
  -sEXPORTED_FUNCTIONS=_main,_quorvel_status
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -sTOTAL_STACK=2MB
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  # where the renderer looks for them (engine/render: the build's assets/fonts)
  "SHELL:--preload-file ${PROJECT_BINARY_DIR}/web-fonts@${PROJECT_BINARY_DIR}/assets/fonts")
# The fonts cut down to the characters a page of this game can show (Latin-1 and the usual
# punctuation): about 45 KB each instead of 0.7 MB, most of what the page would otherwise load.
set(web_unicodes "U+0020-007E,U+00A0-00FF,U+2013-2014,U+2018-201E,U+2022,U+2026,U+20AC,U+2212")
set(web_fonts)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/web-fonts/${font}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/web-fonts
    COMMAND /usr/bin/python3 -m fontTools.subset /usr/share/fonts/truetype/dejavu/${font}
      --unicodes=${web_unicodes} --output-file=${PROJECT_BINARY_DIR}/web-fonts/${font}
    DEPENDS /usr/share/fonts/truetype/dejavu/${font}
    COMMENT "Cutting ${font} down to the page's characters" VERBATIM)
  list(APPEND web_fonts ${PROJECT_BINARY_DIR}/web-fonts/${font})
endforeach()
add_custom_target(quorvel_web_fonts DEPENDS ${web_fonts})
add_dependencies(quorvel quorvel_web_fonts)
set_property(TARGET quorvel APPEND PROPERTY LINK_DEPENDS ${web_fonts})
# Relinks when the content changes (the .data is made at link time).
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET quorvel APPEND PROPERTY LINK_DEPENDS ${web_assets})
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/web/index.html ${PROJECT_BINARY_DIR}/index.html COPYONLY)
