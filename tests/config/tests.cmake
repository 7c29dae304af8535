zuvo_add_test(tst_instance_config config/tst_instance_config.cpp)
zuvo_add_test(tst_instance_resolver config/tst_instance_resolver.cpp)
# The same checks linked as the library for users is (see app/CMakeLists.txt).
zuvo_add_test(tst_developer_overrides config/tst_developer_overrides.cpp)
if(ZUVO_DEV_OVERRIDES)
    zuvo_add_test(tst_developer_overrides_user config/tst_developer_overrides.cpp)
    set_target_properties(tst_developer_overrides_user PROPERTIES ZUVO_USER_BUILD ON)
    target_compile_definitions(tst_developer_overrides_user PRIVATE ZUVO_EXPECT_USER_BUILD)
endif()
