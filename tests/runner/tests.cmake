zuvo_add_test(tst_entry_arguments runner/tst_entry_arguments.cpp)
target_link_libraries(tst_entry_arguments PRIVATE zuvo_engine)

zuvo_add_test(tst_first_frame_reveal runner/tst_first_frame_reveal.cpp)
target_link_libraries(tst_first_frame_reveal PRIVATE zuvo_engine)

# The Linux launcher (on Windows, runner_tests.exe tests zuvo_app.exe).
if(NOT WIN32)
    # Stand-ins for data/app.so: one that opens a window and closes it after its
    # first frame, one without the entry.
    add_library(runner_fake_app MODULE runner/fake_app.cpp)
    add_library(runner_fake_app_without_entry MODULE runner/fake_app_without_entry.cpp)
    target_link_libraries(runner_fake_app PRIVATE Qt6::Quick)
    set_target_properties(runner_fake_app runner_fake_app_without_entry PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/runner_fakes
        CXX_VISIBILITY_PRESET hidden)

    zuvo_add_test(tst_linux_runner runner/tst_linux_runner.cpp)
    add_dependencies(tst_linux_runner zuvo_app runner_fake_app runner_fake_app_without_entry)
    target_compile_definitions(tst_linux_runner PRIVATE
        ZUVO_APP_PATH="$<TARGET_FILE:zuvo_app>"
        FAKE_APP_PATH="$<TARGET_FILE:runner_fake_app>"
        FAKE_APP_WITHOUT_ENTRY_PATH="$<TARGET_FILE:runner_fake_app_without_entry>")
endif()
