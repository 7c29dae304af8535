# What Debian packages for Linux only, for the Windows build: Boost's
# headers are the build machine's own (they hold no platform's code), with
# Boost.JSON compiled in; QR Code generator's library comes with Qt for
# Windows (scripts/setup-windows).
set(zuvo_boost_include ${CMAKE_BINARY_DIR}/boost-include)
file(MAKE_DIRECTORY ${zuvo_boost_include})
if(NOT EXISTS ${zuvo_boost_include}/boost)
    file(CREATE_LINK /usr/include/boost ${zuvo_boost_include}/boost SYMBOLIC)
endif()
add_library(zuvo_boost_headers INTERFACE)
target_include_directories(zuvo_boost_headers SYSTEM INTERFACE ${zuvo_boost_include})
add_library(Boost::headers ALIAS zuvo_boost_headers)

add_library(zuvo_boost_json STATIC ${CMAKE_CURRENT_LIST_DIR}/boost_json.cpp)
target_link_libraries(zuvo_boost_json PUBLIC zuvo_boost_headers)
add_library(Boost::json ALIAS zuvo_boost_json)

find_path(ZUVO_QRCODEGEN_INCLUDE qrcodegen.hpp PATH_SUFFIXES qrcodegen REQUIRED)
find_library(ZUVO_QRCODEGEN_LIBRARY qrcodegencpp REQUIRED)
add_library(zuvo_qrcodegen STATIC IMPORTED)
set_target_properties(zuvo_qrcodegen PROPERTIES
    IMPORTED_LOCATION ${ZUVO_QRCODEGEN_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${ZUVO_QRCODEGEN_INCLUDE})
add_library(PkgConfig::QRCODEGEN ALIAS zuvo_qrcodegen)
target_compile_options(zuvo_boost_json PRIVATE -w)
