zuvo_add_test(tst_desktop_lists features/desktop/tst_desktop_lists.cpp
    features/desktop/desktop_world.h)
