# Installed layout (/usr): pmain and pmadmin in bin, the templates in share/pmain/pri (read when
# the user has no copy of their own), the menu entry and the icon.
include(GNUInstallDirs)
install(TARGETS pmain pmadmin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/pri/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pmain/pri)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pmain.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/pmain.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/pmain-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME pmain.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pmain)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "workshop client maintainers <pmain@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "生产工序管理 - workshop process management client")
set(CPACK_PACKAGE_DESCRIPTION "Items, processes, routes and piece-rate quotas; task sheets, issues and deliveries; piece-rate wages; stock notes and reports, in Chinese. Embedded SQLite database or a shared PostgreSQL server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION office)
# Shared libraries are found by dpkg-shlibdeps; what is loaded at run time is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6sql6-sqlite, libqt6sql6-psql, fonts-noto-cjk, fonts-wqy-zenhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client")
include(CPack)
