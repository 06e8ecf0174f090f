# The updater: version order, the release description, minisign verification, the download over
# libsoup 3 and the install over the program file. A library of its own, without GTK or WebKit, so
# its tests run without a window.
pkg_check_modules(SOUP REQUIRED IMPORTED_TARGET libsoup-3.0)

set(KILOMARK_UPDATE_ENDPOINT "" CACHE STRING
  "Address of the release description (https://<update server>/downloads/latest.json); empty: no updates")
set(KILOMARK_UPDATE_PUBKEY "" CACHE STRING
  "Minisign public key that release packages are signed with: the .pub file base64-encoded in one line; empty: nothing installs")

configure_file(src/shell/updater/built_in_source.cpp.in
               "${CMAKE_CURRENT_BINARY_DIR}/generated/built_in_update_source.cpp" @ONLY)

add_library(kilomark_updater STATIC
  "${CMAKE_CURRENT_BINARY_DIR}/generated/built_in_update_source.cpp"
  src/shell/updater/version.cpp
  src/shell/updater/release_description.cpp
  src/shell/updater/minisign.cpp
  src/shell/updater/web_address.cpp
  src/shell/updater/time_limit.cpp
  src/shell/updater/http_fetch.cpp
  src/shell/updater/network_failure.cpp
  src/shell/updater/program_file.cpp
  src/shell/updater/updater.cpp)
target_include_directories(kilomark_updater PUBLIC ${PROJECT_SOURCE_DIR}/src/shell)
target_compile_options(kilomark_updater PRIVATE -Wall -Wextra)
target_link_libraries(kilomark_updater PUBLIC
  kilomark_files PkgConfig::SOUP PkgConfig::SODIUM PkgConfig::GLIB nlohmann_json::nlohmann_json)
