zuvo_add_test(tst_share_data features/share/tst_share_data.cpp)
# Reads the card's QR code back with zbar, which exists for Linux only.
if(NOT WIN32)
    pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
    zuvo_add_test(tst_share_card features/share/tst_share_card.cpp)
    target_link_libraries(tst_share_card PRIVATE PkgConfig::ZBAR)
endif()
zuvo_add_test(tst_social_share_service features/share/tst_social_share_service.cpp)
zuvo_add_test(tst_share_flow features/share/tst_share_flow.cpp)
