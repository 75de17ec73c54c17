# The editing layer's tests build engines of their own (the engine suite's
# fixture) and edit their songs without a window. They count what is
# allocated under the song lock with the engine suite's operator new.
qb_test_suite(editing qb_editing)
target_sources(editing_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../engine/allocation_watch.cpp)
