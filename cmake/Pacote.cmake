# The Debian package for the box beside the line (`cmake --build build -j4 --target pacote`): the
# program, the plug-in and their libraries, the tag client, the simulators, the sound and the
# translations, a sample configuration in /etc/estacao, and the systemd unit template
# estacao@.service (one headless station per production line) with its system user.
set(ESTACAO_PACOTE ${PROJECT_SOURCE_DIR}/pacote)

install(FILES ${ESTACAO_PACOTE}/estacao.ini DESTINATION /etc/estacao)
install(FILES ${ESTACAO_PACOTE}/estacao@.service DESTINATION lib/systemd/system)
install(FILES ${ESTACAO_PACOTE}/estacao.sysusers DESTINATION lib/sysusers.d RENAME estacao.conf)

set(ESTACAO_PACOTE_MANTENEDOR "Estação de produção automatizada <estacao@localhost>"
    CACHE STRING "Maintainer named by the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME estacao)
set(CPACK_PACKAGE_CONTACT ${ESTACAO_PACOTE_MANTENEDOR})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Estação de produção automatizada do frigorífico")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pesa, confere, registra e etiqueta cada caixa identificada pela esteira.\n"
    "Executa uma estação sem tela por linha de produção (estacao@N.service),\n"
    "com o banco PostgreSQL da planta ou um banco SQLite próprio, e traz os\n"
    "simuladores dos equipamentos para o comissionamento.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package's programs are stripped; their debugging symbols go in the estacao-dbgsym package.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)

# Libraries the program links come from dpkg-shlibdeps; the Qt database drivers it loads by name
# are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql")
if(TARGET Qt6::Multimedia)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
endif()

set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${ESTACAO_PACOTE}/conffiles ${ESTACAO_PACOTE}/postinst ${ESTACAO_PACOTE}/prerm
    ${ESTACAO_PACOTE}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)

# `package` builds the whole tree first, tests and benchmarks included; `pacote` builds only what
# the package holds (in parallel with -j) and packs it with the tree's install script.
add_custom_target(pacote
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake -B ${CMAKE_BINARY_DIR}
          -D CPACK_INSTALL_CMAKE_PROJECTS= -D CPACK_INSTALL_SCRIPTS=${CMAKE_BINARY_DIR}/cmake_install.cmake
          -D CPACK_INSTALL_PREFIX=/usr
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Empacotando estacao_${PROJECT_VERSION}"
  VERBATIM)
add_dependencies(pacote estacao_demo)
