# Release files: the man page made from zorta-convert's own --help (so the two cannot
# drift), the Debian package's documents (the README and docs/ among them), and CPack's
# settings for the .deb.

if(NOT CMAKE_CROSSCOMPILING)
    find_program(HELP2MAN help2man)
    find_program(GZIP gzip REQUIRED)

    if(HELP2MAN)
        set(man_page ${PROJECT_BINARY_DIR}/packaging/zorta-convert.1)
        add_custom_command(OUTPUT ${man_page}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
            # The page is named after the command, not after the product that
            # --version names first.
            COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1
                    "--version-string=zorta-convert ${PROJECT_VERSION}"
                    "--source=${ZORTA_PRODUCT_NAME} ${PROJECT_VERSION}"
                    "--name=convert Velmont Reverb presets to Velmont Reverb 2 presets"
                    --include=${PROJECT_SOURCE_DIR}/packaging/debian/zorta-convert.h2m
                    --output=${man_page} $<TARGET_FILE:zorta-convert>
            COMMAND ${GZIP} -9nf ${man_page}
            DEPENDS zorta-convert ${PROJECT_SOURCE_DIR}/packaging/debian/zorta-convert.h2m
            COMMENT "Writing the man page zorta-convert(1) from --help")
        add_custom_target(zorta_man_page ALL DEPENDS ${man_page}.gz)
        install(FILES ${man_page}.gz DESTINATION share/man/man1)
    endif()

    configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        COMMAND ${GZIP} -9nc ${PROJECT_BINARY_DIR}/packaging/changelog > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog)
    add_custom_target(zorta_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)

    # The window application's page is written by hand: it has no --help.
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/ZortaPresetConverter.1.gz
        COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/debian/ZortaPresetConverter.1 > ${PROJECT_BINARY_DIR}/packaging/ZortaPresetConverter.1.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/ZortaPresetConverter.1)
    add_custom_target(zorta_app_man_page ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/ZortaPresetConverter.1.gz)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/ZortaPresetConverter.1.gz DESTINATION share/man/man1)

    set(doc_folder share/doc/zorta-preset-converter)
    # The package's copyright file, with the licence text of the framework's ISC modules
    # as Debian's own copyright file for the framework gives it.
    set(juce_copyright /usr/share/doc/juce-modules-source/copyright)
    file(READ ${juce_copyright} juce_copyright_text)
    string(REGEX MATCH "\nLicense: ISC\n( [^\n]*\n)+" ZORTA_ISC_LICENSE "${juce_copyright_text}")
    if(NOT ZORTA_ISC_LICENSE)
        message(FATAL_ERROR "${juce_copyright} gives no ISC licence text")
    endif()
    string(STRIP "${ZORTA_ISC_LICENSE}" ZORTA_ISC_LICENSE)
    # And the permission notice of the Unicode data the tag-name table is made from.
    set(unicode_copyright /usr/share/doc/unicode-data/copyright)
    file(READ ${unicode_copyright} unicode_copyright_text)
    string(FIND "${unicode_copyright_text}" "COPYRIGHT AND PERMISSION NOTICE" unicode_start)
    string(FIND "${unicode_copyright_text}" "authorization of the copyright holder." unicode_end)
    if(unicode_start LESS 0 OR unicode_end LESS unicode_start)
        message(FATAL_ERROR "${unicode_copyright} gives no permission notice")
    endif()
    math(EXPR unicode_length "${unicode_end} + 38 - ${unicode_start}")
    string(SUBSTRING "${unicode_copyright_text}" ${unicode_start} ${unicode_length} ZORTA_UNICODE_LICENSE)
    string(REGEX REPLACE "[ \t]+\n" "\n" ZORTA_UNICODE_LICENSE "${ZORTA_UNICODE_LICENSE}")
    string(REGEX REPLACE "\n\n+" "\n.\n" ZORTA_UNICODE_LICENSE "${ZORTA_UNICODE_LICENSE}")
    string(REGEX REPLACE "\n[ \t]*" "\n " ZORTA_UNICODE_LICENSE "${ZORTA_UNICODE_LICENSE}")
    configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright DESTINATION ${doc_folder})
    install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${doc_folder})

    # The README and the documents it leads to, compressed as Debian keeps documents, in
    # the same folders as in the tree. The pictures stay out: these are read in a
    # terminal, where no picture shows.
    file(GLOB user_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
    set(compressed_docs)
    foreach(doc ${PROJECT_SOURCE_DIR}/README.md ${user_docs})
        file(RELATIVE_PATH doc_name ${PROJECT_SOURCE_DIR} ${doc})
        set(compressed ${PROJECT_BINARY_DIR}/packaging/doc/${doc_name}.gz)
        get_filename_component(compressed_folder ${compressed} DIRECTORY)
        add_custom_command(OUTPUT ${compressed}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed_folder}
            COMMAND ${GZIP} -9nc ${doc} > ${compressed}
            DEPENDS ${doc})
        list(APPEND compressed_docs ${compressed})
        get_filename_component(doc_subfolder ${doc_name} DIRECTORY)
        install(FILES ${compressed} DESTINATION ${doc_folder}/${doc_subfolder})
    endforeach()
    add_custom_target(zorta_docs ALL DEPENDS ${compressed_docs})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorta-preset-converter)
set(CPACK_PACKAGE_VENDOR ${ZORTA_COMPANY_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converts Velmont Reverb presets to Velmont Reverb 2 presets")
set(CPACK_PACKAGE_DESCRIPTION
"Zorta Preset Converter turns the user presets of the old Velmont Reverb audio
plug-in into presets of its successor, Velmont Reverb 2. Every program of an
old preset file becomes one new preset file, computed with fixed formulas.
.
The package holds the window application, onto which preset files are
dropped, and zorta-convert, which converts files, folders and whole libraries
from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kavrel <support@kavrel.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kavrel.example/zorta-preset-converter")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The framework opens the X11 libraries at run time, where shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxinerama1, libxrandr2, libxcursor1")
# The open dialog is zenity's when it is there; the window's italic texts need a font
# with a true italic face.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "zenity, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_SOURCE_DIR}/dist)
include(CPack)
