# The editing layer's tests build engines of their own (the engine suite's
# fixture) and edit their songs without a window.
qb_test_suite(editing qb_editing)
