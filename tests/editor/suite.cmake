# The editor through the plug-in's dispatcher on headless windows, and on a
# real X server of its own (xvfb) driven through XTest (libxtst-dev), some
# with a window manager (openbox) and monitors set through XRandR; the pointer's
# shape is read through XFixes (libxfixes-dev).
qb_test_suite(editor qb_editor COMPONENTS x11 pattern_page sample_page)
pkg_check_modules(QB_EDITOR_TEST_X11 REQUIRED IMPORTED_TARGET x11 xtst xrandr xfixes)
target_link_libraries(editor_tests PRIVATE PkgConfig::QB_EDITOR_TEST_X11)
# Report screen captures are read back with giflib (libgif-dev).
find_package(GIF REQUIRED)
target_link_libraries(editor_tests PRIVATE GIF::GIF)
# Sanitized builds run several times slower: the work done under a lock
# means nothing there.
if(QB_SANITIZE OR QB_TSAN)
  target_compile_definitions(editor_tests PRIVATE QB_SANITIZED_BUILD=1)
endif()
