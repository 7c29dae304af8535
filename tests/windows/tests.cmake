# Helpers of the Windows test run (scripts/test-windows).
if(WIN32)
    add_executable(add_root_certificate windows/add_root_certificate.cpp)
    target_link_libraries(add_root_certificate PRIVATE crypt32)
    target_link_options(add_root_certificate PRIVATE -static)
    set_target_properties(add_root_certificate PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()
