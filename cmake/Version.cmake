# What `kqvcfg --version` says: the project's version and, when the source
# is a git clone of its own (not an unpacked tarball, nor a folder inside
# some other repository), the commit it was built from, "-dirty" when the
# tree held changes not committed. Taken when CMake runs; a new commit or a
# checkout makes the next build run it again.
set(KQV_COMMIT "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel --absolute-git-dir
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE kqv_git_dirs RESULT_VARIABLE kqv_git_failed
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT kqv_git_failed)
    string(REPLACE "\n" ";" kqv_git_dirs "${kqv_git_dirs}")
    list(GET kqv_git_dirs 0 kqv_git_top)
    list(GET kqv_git_dirs 1 kqv_git_dir)
    file(REAL_PATH "${kqv_git_top}" kqv_git_top)
    file(REAL_PATH "${PROJECT_SOURCE_DIR}" kqv_source_top)
    if(kqv_git_top STREQUAL kqv_source_top)
      execute_process(COMMAND ${GIT_EXECUTABLE} describe --always --dirty --abbrev=12
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE KQV_COMMIT RESULT_VARIABLE kqv_git_failed
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(kqv_git_failed)
        set(KQV_COMMIT "")
      endif()
      foreach(kqv_git_file HEAD logs/HEAD)
        if(EXISTS "${kqv_git_dir}/${kqv_git_file}")
          set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${kqv_git_dir}/${kqv_git_file}")
        endif()
      endforeach()
    endif()
  endif()
endif()

set(kqv_version_definitions "KQV_VERSION=\"${PROJECT_VERSION}\"")
if(KQV_COMMIT)
  list(APPEND kqv_version_definitions "KQV_COMMIT=\"${KQV_COMMIT}\"")
endif()
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/cli/command_line.cpp
  PROPERTIES COMPILE_DEFINITIONS "${kqv_version_definitions}")
