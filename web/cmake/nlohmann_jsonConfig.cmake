# The JSON library's headers for the WebAssembly build: Debian's, copied by scripts/web.sh into
# the build folder, so that no other header of the system's include folder comes along.
if(NOT TARGET nlohmann_json::nlohmann_json)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${VARNIK_WEB_DEPS}/include")
endif()
set(nlohmann_json_VERSION 3.11.2)
