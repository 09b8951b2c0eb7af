# The Debian package: `cpack -G DEB` in the build folder writes varnik_<version>_<arch>.deb.
# Its dependencies (the Qt 6 runtime libraries, the C++ runtime) are found by dpkg-shlibdeps
# (Debian: dpkg-dev) from the programs themselves.
set(CPACK_PACKAGE_NAME varnik)
set(CPACK_PACKAGE_VENDOR "The Varnik project")
set(CPACK_PACKAGE_CONTACT "Varnik user support <support@varnik.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "observer agreement on event-sequential data")
# Wrapped as Debian's control file wants it; CPack indents the lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Varnik measures how well two observers agree who coded the same recorded
sessions as sequences of events. It aligns every pair of corresponding
segments of the two observers' files with a weighted edit distance, tallies
the aligned pairs in an agreement matrix and reports an alignment kappa.
.
The package holds the desktop program varnik, the command-line
companion varnik-cli, the Python 3 module varnik and a BORIS analysis
plugin.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://varnik.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-mime names the desktop's text editor for File, Check files. The Python module (python/):
# the python3 it was built for; pandas for its DataFrames.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
if(VARNIK_PYTHON_DEPENDS)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${VARNIK_PYTHON_DEPENDS}")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, python3-pandas")
endif()
include(CPack)
