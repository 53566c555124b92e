# The Windows build's tests, run under Wine (the cross-compiling emulator) in a
# private prefix inside the build folder, with no installer prompts and no display.
# Wine links the prefix's Documents to $HOME: a home of its own keeps the user's clean.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/wine-home)

set(ZORTA_WINE_ENVIRONMENT
    "HOME=${CMAKE_BINARY_DIR}/wine-home"
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix"
    "WINEARCH=win64"
    "WINEDLLOVERRIDES=mscoree,mshtml="
    "WINEDEBUG=-all")

# Creating the prefix takes a while the first time: done once, before the tests.
add_test(NAME wine_prefix COMMAND ${CMAKE_COMMAND} -E env ${ZORTA_WINE_ENVIRONMENT} DISPLAY= wineboot --init)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
# And ended after them, with every program it ran: none outlives the tests.
add_test(NAME wine_prefix_end
         COMMAND ${CMAKE_COMMAND} -E env ${ZORTA_WINE_ENVIRONMENT}
                 bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/end-wine-prefix.sh ${CMAKE_BINARY_DIR}/wineprefix)
set_tests_properties(wine_prefix_end PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)

add_test(NAME windows_conversion_tests COMMAND conversion_tests --gtest_brief=1)
set_tests_properties(windows_conversion_tests PROPERTIES
    FIXTURES_REQUIRED wine TIMEOUT 300
    ENVIRONMENT "${ZORTA_WINE_ENVIRONMENT};DISPLAY=")

set(ZORTA_LINUX_CONVERTER "" CACHE FILEPATH "The Linux build's zorta-convert, to compare outputs with")

add_test(NAME windows_end_to_end
         COMMAND ${CMAKE_COMMAND} -E env ${ZORTA_WINE_ENVIRONMENT}
                 bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine-test.sh
                      $<TARGET_FILE:zorta-convert> $<TARGET_FILE:ZortaPresetConverter> ${CMAKE_CURRENT_BINARY_DIR}/wine-shots
                      "${ZORTA_LINUX_CONVERTER}")
set_tests_properties(windows_end_to_end PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 900)

# What Windows does to names (spellings of an input, device names, trailing dots and
# spaces) and two converters at once, each in a prefix of its own.
add_test(NAME windows_paths
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/windows-paths-test.sh $<TARGET_FILE:zorta-convert>)
set_tests_properties(windows_paths PROPERTIES TIMEOUT 1200)
