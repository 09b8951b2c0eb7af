# CLI11's headers for the WebAssembly build, copied by scripts/web.sh as the JSON library's.
if(NOT TARGET CLI11::CLI11)
    add_library(CLI11::CLI11 INTERFACE IMPORTED)
    set_target_properties(CLI11::CLI11 PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${VARNIK_WEB_DEPS}/include")
endif()
