# What `cmake --install` puts beside the programs, and the Debian package made from the same
# install by CPack (`cpack -G DEB` in the build folder).
#
#   bin/tallyforge                       the shell
#   lib/tallyforge/dos/                  COMMAND.COM, the DOS utilities and the stubs (Z:)
#   share/man/man1/tallyforge.1.gz       the manual pages
#   share/man/man7/tallyforge-dos.7.gz
#   share/doc/tallyforge/                copyright and changelog

# Debian wants the manual pages and the changelog compressed, without a time stamp (-n), so
# that two builds of the same sources give the same package.
find_program(TF_GZIP gzip REQUIRED)
set(TF_PACKAGED_DIR ${CMAKE_BINARY_DIR}/packaged)
set(tf_compressed)
foreach(source man/tallyforge.1 man/tallyforge-dos.7 packaging/changelog)
  get_filename_component(name ${source} NAME)
  set(out ${TF_PACKAGED_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TF_PACKAGED_DIR}
    COMMAND ${TF_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/${source} > ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    COMMENT "Compressing ${name}")
  list(APPEND tf_compressed ${out})
endforeach()
add_custom_target(tf_packaged_files ALL DEPENDS ${tf_compressed})

install(FILES ${TF_PACKAGED_DIR}/tallyforge.1.gz DESTINATION share/man/man1)
install(FILES ${TF_PACKAGED_DIR}/tallyforge-dos.7.gz DESTINATION share/man/man7)
install(FILES packaging/copyright DESTINATION share/doc/tallyforge)
install(FILES ${TF_PACKAGED_DIR}/changelog.gz DESTINATION share/doc/tallyforge)

# `cpack` runs the build's preinstall target, which would otherwise build everything first: in
# the middle of a test run that is a second build racing the tests. Build, then package, as
# `./setup package` does; `cmake --install` never builds either way.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallyforge)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tallyforge developers")
set(CPACK_PACKAGE_CONTACT "The Tallyforge developers <developers@tallyforge.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "menu shell with its own DOS world for text terminals")
# The synopsis is the summary above; CPack indents these lines, and an empty one parts paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Tallyforge is a menu-driven utility shell for an 80x25 text terminal. One
pull-down menu bar runs everyday chores on disks, folders and files, drives
the ZIP, ARC and LZH archivers (list, extract, create, convert, make
self-extracting programs), types small batch files and runs them, shows the
state of the machine and starts favourite programs.

Its DOS world sees the host through drive letters: its own COMMAND.COM, the
DOS utilities of the Z: drive, and genuine DOS programs run in an emulated PC
inside the terminal, on the same drives.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# The libraries the programs link come from dpkg-shlibdeps; libasound2 is loaded at run time for
# tones on the sound card, and the program runs without it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libasound2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "unzip, zip, lhasa, nomarch, dosbox")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
