# What `cmake --install` puts where, and the Debian package made of it (`cpack -G DEB`).
# Included from the root. The program finds its assets at ../share/lane-stampede from its own
# folder, so the program and the assets keep the fixed bin/ and share/ of the prefix.

set(STAMPEDE_APP_ID com.lanestampede.game)
# The window names its menu entry, so that the desktop shows the entry's icon for it.
target_compile_definitions(stampede PRIVATE STAMPEDE_DESKTOP_ID="${STAMPEDE_APP_ID}")
# The release's day, as a time stamp, for the AppStream release entry, the manual page and the
# package's changelog.
set(STAMPEDE_RELEASE_EPOCH 1798243200)
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${STAMPEDE_RELEASE_EPOCH})
string(TIMESTAMP STAMPEDE_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP STAMPEDE_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(STAMPEDE_SHARE share/lane-stampede)
set(STAMPEDE_DOC share/doc/lane-stampede)

install(TARGETS stampede RUNTIME DESTINATION bin)
install(DIRECTORY Assets/ DESTINATION ${STAMPEDE_SHARE} PATTERN Scripts EXCLUDE)
install(FILES data/${STAMPEDE_APP_ID}.desktop DESTINATION share/applications)
install(DIRECTORY data/icons/ DESTINATION share/icons)

configure_file(data/${STAMPEDE_APP_ID}.metainfo.xml.in ${STAMPEDE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${STAMPEDE_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# The manual page and the changelog are compressed without a time stamp, as Debian wants them.
find_program(STAMPEDE_GZIP gzip REQUIRED)
configure_file(data/stampede.6.in stampede.6 @ONLY)
configure_file(data/changelog.in changelog @ONLY)
foreach(file stampede.6 changelog)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND ${STAMPEDE_GZIP} -9n -c ${file} > ${file}.gz
    DEPENDS ${CMAKE_BINARY_DIR}/${file} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)
endforeach()
add_custom_target(install_docs ALL DEPENDS stampede.6.gz changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/stampede.6.gz DESTINATION share/man/man6)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz data/copyright DESTINATION ${STAMPEDE_DOC})

# The package: its library dependencies come from dpkg-shlibdeps. SDL_mixer is opened at run
# time (sound only), so shlibdeps cannot see it: the package that holds it is asked of dpkg
# and recommended. The font is data, found through fontconfig.
# Packaging takes what is built and builds nothing itself: the package test runs beside others.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_PACKAGE_NAME lane-stampede)
set(CPACK_PACKAGE_VENDOR "The Lane Stampede developers")
set(CPACK_PACKAGE_CONTACT "The Lane Stampede developers <dev@lanestampede.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://www.lanestampede.com/)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-screen lane battle game with bulls")
set(CPACK_PACKAGE_DESCRIPTION
    "Five lanes run from the player's end on the left to the opponent's on the\n"
    "right. Three charging cards send bulls down the lane the player taps, and the\n"
    "game's own opponent answers from the right. Bulls that meet push as blocks by\n"
    "their strength sums, and a bull that gets through costs the other side life.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
find_program(STAMPEDE_DPKG_QUERY dpkg-query)
if(STAMPEDE_DPKG_QUERY)
  get_target_property(mixer_file SDL2_mixer::SDL2_mixer IMPORTED_LOCATION)
  file(REAL_PATH "${mixer_file}" mixer_file)
  execute_process(COMMAND ${STAMPEDE_DPKG_QUERY} -S ${mixer_file}
                  OUTPUT_VARIABLE mixer_package ERROR_QUIET RESULT_VARIABLE found)
  if(found EQUAL 0)
    string(REGEX REPLACE "[:,].*" "" mixer_package "${mixer_package}")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ${mixer_package})
  endif()
endif()
# Debian keeps games in /usr/games: the package adds the program's name there too.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianGames.cmake)
include(CPack)

# The installed program plays from a scratch prefix; the package passes lintian and runs unpacked
# (left out of the sanitizer builds, whose stripped program would be no package to ship).
add_test(NAME install COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install PROPERTIES TIMEOUT 300)
if(NOT STAMPEDE_SANITIZE AND NOT STAMPEDE_TSAN)
  add_test(NAME package COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/package_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package PROPERTIES TIMEOUT 300)
endif()
