# The walk: every screen reached from home, in both layouts and themes. Its
# pictures land in the build folder for a person to look at.
zuvo_add_test(tst_walk walk/tst_walk.cpp)
target_compile_definitions(tst_walk PRIVATE ZUVO_WALK_PICTURES="${CMAKE_BINARY_DIR}/walk")
set_tests_properties(tst_walk PROPERTIES TIMEOUT 240)
