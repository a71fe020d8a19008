# What `cmake --install` puts in place besides the program: the desktop entry, the icon and the MIME types
# of the program's files (freedesktop.org layout under the install prefix).
include(GNUInstallDirs)
install(TARGETS brivozanth RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/brivozanth.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/brivozanth.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/brivozanth-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME brivozanth.xml)

# The example movies are the program's samples (File > Samples): a "samples" folder beside the program,
# in the build tree as where it is installed.
file(GLOB BZ_SAMPLE_MOVIES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.bzm)
foreach(sample ${BZ_SAMPLE_MOVIES})
    get_filename_component(sample_name ${sample} NAME)
    configure_file(${sample} ${CMAKE_BINARY_DIR}/samples/${sample_name} COPYONLY)
endforeach()
install(FILES ${BZ_SAMPLE_MOVIES} DESTINATION ${CMAKE_INSTALL_BINDIR}/samples)
