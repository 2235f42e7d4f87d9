# Turns data/dos-vector-table.bin into a C++ source of kqvplatform, so that the
# program carries the reference interrupt vector table. Re-run whenever the
# .bin changes.
set(KQV_VECTOR_BIN ${PROJECT_SOURCE_DIR}/data/dos-vector-table.bin)
set(KQV_VECTOR_CPP ${PROJECT_BINARY_DIR}/generated/reference_vector_data.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KQV_VECTOR_BIN})

file(SIZE ${KQV_VECTOR_BIN} KQV_VECTOR_BIN_SIZE)
if(NOT KQV_VECTOR_BIN_SIZE EQUAL 1280)
  message(FATAL_ERROR "${KQV_VECTOR_BIN}: expected 1280 bytes, found ${KQV_VECTOR_BIN_SIZE}")
endif()

file(READ ${KQV_VECTOR_BIN} KQV_VECTOR_HEX HEX)
# Sixteen bytes per line, each as 0xNN.
set(KQV_VECTOR_BYTES "")
foreach(line RANGE 0 79)
  math(EXPR start "${line} * 32")
  string(SUBSTRING "${KQV_VECTOR_HEX}" ${start} 32 chunk)
  string(REGEX REPLACE "(..)" " 0x\\1," chunk "${chunk}")
  string(APPEND KQV_VECTOR_BYTES "${chunk}\n")
endforeach()

file(CONFIGURE OUTPUT ${KQV_VECTOR_CPP} @ONLY CONTENT
"// Generated from data/dos-vector-table.bin at configure time. Do not edit.
#include \"platform/host/vectors.h\"

namespace kqv::platform {

const std::uint8_t referenceVectorData[referenceVectorDataSize] = {
@KQV_VECTOR_BYTES@};

}  // namespace kqv::platform
")
target_sources(kqvplatform PRIVATE ${KQV_VECTOR_CPP})
