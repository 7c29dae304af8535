zuvo_add_test(tst_wallet_models core/wallet/tst_wallet_models.cpp)
zuvo_add_test(tst_wallet_repository core/wallet/tst_wallet_repository.cpp)
# A zone with clock changes (see local_time_zone.h).
set_property(TEST tst_wallet_models APPEND PROPERTY ENVIRONMENT TZ=Europe/Berlin)
