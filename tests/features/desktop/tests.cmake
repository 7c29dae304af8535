zuvo_add_test(tst_desktop_lists features/desktop/tst_desktop_lists.cpp
    features/desktop/desktop_world.h)
zuvo_add_test(tst_desktop_scaffold features/desktop/tst_desktop_scaffold.cpp
    features/desktop/desktop_world.h)
# Local time is China's (see local_time_zone.h).
set_property(TEST tst_desktop_lists APPEND PROPERTY ENVIRONMENT TZ=Asia/Shanghai)
