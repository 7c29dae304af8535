# The walk: every screen reached from home, in both layouts and themes. Its
# pictures land in the build folder for a person to look at.
zuvo_add_test(tst_walk walk/tst_walk.cpp)
# For the animation clock, which it speeds up.
target_link_libraries(tst_walk PRIVATE Qt6::CorePrivate)
target_compile_definitions(tst_walk PRIVATE ZUVO_WALK_PICTURES="${CMAKE_BINARY_DIR}/walk")
set_tests_properties(tst_walk PROPERTIES TIMEOUT 400)
