# The build's fingerprint: a digest of its inputs, written into a generated source of the `app`
# library at build time (included from the root), or, run with -P, the step that writes it.
if(CMAKE_SCRIPT_MODE_FILE)
  # -DSOURCE_DIR -DLIST_FILE (one source per line, relative) -DCONFIG (compiler, flags, libraries)
  # -DVERSION -DOUTPUT
  file(STRINGS "${LIST_FILE}" files)
  list(SORT files)
  set(digests "${CONFIG}\n")
  foreach(file IN LISTS files)
    file(SHA256 "${SOURCE_DIR}/${file}" digest)
    string(APPEND digests "${file} ${digest}\n")
  endforeach()
  string(SHA256 fingerprint "${digests}")
  string(SUBSTRING "${fingerprint}" 0 16 fingerprint)
  set(text "// Written by cmake/Fingerprint.cmake at build time.\n#include \"app/BuildInfo.h\"\n\n"
           "namespace eng {\n\nconst char* buildVersion() { return \"${VERSION}\"; }\n"
           "const char* buildFingerprint() { return \"${fingerprint}\"; }\n\n}  // namespace eng\n")
  # Written even when unchanged: an output older than its inputs would be made again every build.
  file(WRITE "${OUTPUT}" "${text}")
  return()
endif()

# Paths relative to the source tree: the same sources built in another folder give the same digest.
file(GLOB_RECURSE STAMPEDE_FINGERPRINT_INPUTS CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
  engine/*.h engine/*.cpp Assets/Scripts/*.h Assets/Scripts/*.cpp app/*.h app/*.cpp
  CMakeLists.txt cmake/*.cmake)
list(JOIN STAMPEDE_FINGERPRINT_INPUTS "\n" inputs)
file(CONFIGURE OUTPUT fingerprint-inputs.txt CONTENT "${inputs}\n")
string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
set(config "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} ${CMAKE_BUILD_TYPE}"
           " ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}"
           " sanitize=${STAMPEDE_SANITIZE} tsan=${STAMPEDE_TSAN} fuzz=${STAMPEDE_FUZZ}"
           " SDL2 ${SDL2_VERSION} SDL2_image ${SDL2_image_VERSION} SDL2_ttf ${SDL2_ttf_VERSION}"
           " box2d ${box2d_VERSION} nlohmann_json ${nlohmann_json_VERSION}")
string(JOIN "" config ${config})
list(TRANSFORM STAMPEDE_FINGERPRINT_INPUTS PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE depends)
set(output ${CMAKE_BINARY_DIR}/generated/BuildInfo.cpp)
add_custom_command(OUTPUT ${output}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
          -DLIST_FILE=${CMAKE_BINARY_DIR}/fingerprint-inputs.txt "-DCONFIG=${config}"
          -DVERSION=${PROJECT_VERSION} -DOUTPUT=${output} -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${depends} ${CMAKE_BINARY_DIR}/fingerprint-inputs.txt
  COMMENT "Fingerprinting the build's inputs" VERBATIM)
target_sources(app PRIVATE ${output})
