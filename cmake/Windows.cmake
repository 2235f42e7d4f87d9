# The Windows program: the console backend in place of the terminal one.

# Names are UTF-8 inside the program. The manifest makes UTF-8 the process's
# code page, so that what the C library does with a name (the command
# line's look at a file before it is refused) takes UTF-8 too; the file
# services themselves convert names to UTF-16.
set(KQV_MANIFEST_RC ${CMAKE_CURRENT_BINARY_DIR}/kqvcfg_manifest.rc)
file(WRITE ${KQV_MANIFEST_RC} "#include <winuser.h>\n1 RT_MANIFEST \"${PROJECT_SOURCE_DIR}/cmake/kqvcfg.manifest\"\n")
enable_language(RC)
add_library(kqvmanifest OBJECT ${KQV_MANIFEST_RC})

# The C library has no sockets among its file types.
target_compile_options(kqvcli PRIVATE "-DS_ISSOCK(m)=0")

# winconsole: the Windows console backend behind the platform's interfaces.
# Uses the platform.
kqv_layer_sources(KQV_WINCONSOLE_SOURCES winconsole)
add_library(kqvwinconsole STATIC ${KQV_WINCONSOLE_SOURCES})
target_link_libraries(kqvwinconsole PUBLIC kqvplatform)

add_executable(kqvcfg src/main_windows.cpp $<TARGET_OBJECTS:kqvmanifest>)
target_link_libraries(kqvcfg PRIVATE kqvwinconsole kqvscreen kqvcli)
# The release program carries no symbols (the static runtime's would be
# most of it).
target_link_options(kqvcfg PRIVATE $<$<CONFIG:Release>:-s>)
