# The program as a Debian package: install rules (GNUInstallDirs) for the program, its desktop entry, its
# icons, its AppStream metadata and its documents, and CPack's DEB generator, which reads the package's
# dependencies from the libraries the program links (dpkg-shlibdeps). `./scripts/package.sh` builds it.
# The icons are rendered from the one drawing in packaging/, which is also the windows' default icon.
include(GNUInstallDirs)
# Installing (and so packaging) builds only what it installs, not the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
find_program(KILOMARK_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(KILOMARK_GZIP gzip REQUIRED)

set(KILOMARK_PACKAGE_MAINTAINER "Kilomark <support@kilomark.com>" CACHE STRING "The Debian package's maintainer")
# Every date the package carries (the changelog's, the metadata's and the manual's) is the moment of the
# last commit, SOURCE_DATE_EPOCH when the environment gives it, so two builds of one commit are byte for
# byte (scripts/package.sh gives the same moment to CPack for the files' times). Outside a git checkout
# the build's own moment stands in.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(KILOMARK_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE KILOMARK_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT KILOMARK_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    string(TIMESTAMP KILOMARK_SOURCE_DATE_EPOCH "%s" UTC)
  endif()
endif()
foreach(form "KILOMARK_RELEASE_DATE=+%Y-%m-%d" "KILOMARK_RELEASE_DATE_RFC2822=-R")
  string(REPLACE "=" ";" form "${form}")
  list(GET form 0 name)
  list(GET form 1 format)
  execute_process(COMMAND date -u -d "@${KILOMARK_SOURCE_DATE_EPOCH}" "${format}" OUTPUT_VARIABLE ${name}
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()

set(packaging "${PROJECT_SOURCE_DIR}/packaging")
set(staged "${PROJECT_BINARY_DIR}/packaging")
set(icon_drawing "${packaging}/${KILOMARK_APP_ID}.svg")

# The icon files, each rendered from the drawing: hicolor folder and pixels.
set(icon_files "")
foreach(icon IN ITEMS "32x32=32" "128x128=128" "128x128@2=256" "256x256=256")
  string(REPLACE "=" ";" icon "${icon}")
  list(GET icon 0 folder)
  list(GET icon 1 pixels)
  set(png "${staged}/icons/${folder}/${KILOMARK_APP_ID}.png")
  add_custom_command(
    OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${staged}/icons/${folder}"
    COMMAND "${KILOMARK_RSVG_CONVERT}" -w ${pixels} -h ${pixels} -o "${png}" "${icon_drawing}"
    DEPENDS "${icon_drawing}"
    COMMENT "Rendering the ${folder} icon"
    VERBATIM)
  list(APPEND icon_files "${png}")
  install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${folder}/apps")
endforeach()

# The windows' default icon: the 32-pixel rendering, compiled into the program.
set(window_icon_source "${CMAKE_CURRENT_BINARY_DIR}/generated/window_icon_png.cpp")
add_custom_command(
  OUTPUT "${window_icon_source}"
  COMMAND ${CMAKE_COMMAND} -DIN=${staged}/icons/32x32/${KILOMARK_APP_ID}.png -DOUT=${window_icon_source}
          -DNAME=kilomark::shell::kWindowIconPng -DHEADER=window_icon.h -P "${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake"
  DEPENDS "${staged}/icons/32x32/${KILOMARK_APP_ID}.png" "${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake"
  VERBATIM)
target_sources(kilomark PRIVATE "${window_icon_source}")
add_custom_target(kilomark_icons ALL DEPENDS ${icon_files})

# The texts the desktop, the software centre and the package manager show.
configure_file("${packaging}/${KILOMARK_APP_ID}.desktop.in" "${staged}/${KILOMARK_APP_ID}.desktop" @ONLY)
configure_file("${packaging}/${KILOMARK_APP_ID}.metainfo.xml.in" "${staged}/${KILOMARK_APP_ID}.metainfo.xml" @ONLY)
configure_file("${packaging}/changelog.in" "${staged}/changelog" @ONLY)
configure_file("${packaging}/kilomark.1.in" "${staged}/kilomark.1" @ONLY)
foreach(text changelog kilomark.1)
  add_custom_command(
    OUTPUT "${staged}/${text}.gz"
    COMMAND "${KILOMARK_GZIP}" -9 -n -c "${staged}/${text}" > "${staged}/${text}.gz"
    DEPENDS "${staged}/${text}")
endforeach()
add_custom_target(kilomark_package_texts ALL DEPENDS "${staged}/changelog.gz" "${staged}/kilomark.1.gz")

install(TARGETS kilomark RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${staged}/${KILOMARK_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${staged}/${KILOMARK_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${staged}/kilomark.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${packaging}/copyright" "${staged}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${KILOMARK_PACKAGE_NAME}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${KILOMARK_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program opens a folder after an export, and web addresses, with xdg-open; without it the owner is
# told in Persian to install xdg-utils.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KILOMARK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${KILOMARK_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${KILOMARK_LONG_DESCRIPTION}")
include(CPack)
