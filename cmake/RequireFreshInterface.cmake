# Run as a build step (cmake -P): fails when a source of the interface is newer than the interface's build
# output, so the program is never linked with pages older than their sources. `cmake --build` does not
# build the interface; `./scripts/build.sh` does (npm run build), then the program.
#   -DUI=<the interface's folder> -DDIST=<its build output>
set(built_at "")
foreach(output index.html bridge.js)
  file(TIMESTAMP "${DIST}/${output}" at "%s" UTC)
  if(built_at STREQUAL "" OR at LESS built_at)
    set(built_at "${at}")
  endif()
endforeach()
file(GLOB_RECURSE sources "${UI}/src/*")
file(GLOB settings "${UI}/*.html" "${UI}/vite*.config.ts" "${UI}/svelte.config.js")  # not recursive: not dist/
list(APPEND sources ${settings})
foreach(source IN LISTS sources)
  if(source MATCHES "\\.test\\.ts$")
    continue()  # the unit tests are not part of the pages
  endif()
  file(TIMESTAMP "${source}" changed_at "%s" UTC)
  if(changed_at GREATER built_at)
    message(FATAL_ERROR "The interface was built before ${source} changed: the program would carry old pages.\n"
      "Build the interface and the program together:  ./scripts/build.sh kilomark")
  endif()
endforeach()
