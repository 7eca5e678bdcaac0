# What `cmake --install` puts where.
# Included from the root. The program finds its assets at ../share/lane-stampede from its own
# folder, so the program and the assets keep the fixed bin/ and share/ of the prefix.

set(STAMPEDE_APP_ID com.lanestampede.game)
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

# The installed program plays from a scratch prefix.
add_test(NAME install COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install PROPERTIES TIMEOUT 300)