# Helpers of the Windows test run (scripts/test-windows).
if(WIN32)
    add_executable(add_root_certificate windows/add_root_certificate.cpp)
    target_link_libraries(add_root_certificate PRIVATE crypt32)
    target_link_options(add_root_certificate PRIVATE -static)
    set_target_properties(add_root_certificate PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()

# The TLS front those runs use, tested natively: on its own, and under the
# stand-in's own tests.
if(NOT WIN32)
    zuvo_add_test(tst_tls_front windows/tst_tls_front.cpp)
    target_compile_definitions(tst_tls_front PRIVATE
        ZUVO_TLS_FRONT_PROGRAM="$<TARGET_FILE:zuvo_tls_front>")
    add_dependencies(tst_tls_front zuvo_tls_front)
    add_test(NAME tst_standin_server_tls_front
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/with-tls-front
            $<TARGET_FILE:zuvo_tls_front> $<TARGET_FILE:tst_standin_server>)
    set_tests_properties(tst_standin_server_tls_front PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endif()
