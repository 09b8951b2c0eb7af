# pugixml for the WebAssembly build: Debian's source package, unpacked by scripts/web.sh into
# the build folder and compiled there with the rest.
if(NOT TARGET pugixml::pugixml)
    add_library(varnik_web_pugixml STATIC "${VARNIK_WEB_DEPS}/pugixml/src/pugixml.cpp")
    target_include_directories(varnik_web_pugixml SYSTEM PUBLIC "${VARNIK_WEB_DEPS}/pugixml/src")
    add_library(pugixml::pugixml ALIAS varnik_web_pugixml)
endif()
