# Run by CPack on the staged package: /usr/games/stampede leads to /usr/bin/stampede, which stays
# the program's real place (its assets are found from there).
file(GLOB staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
foreach(bin IN LISTS staged)
  file(MAKE_DIRECTORY "${bin}/../games")
  file(CREATE_LINK ../bin/stampede "${bin}/../games/stampede" SYMBOLIC)
endforeach()
