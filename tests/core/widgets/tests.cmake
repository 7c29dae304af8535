zuvo_add_test(tst_snack_bar core/widgets/tst_snack_bar.cpp)
zuvo_add_test(tst_widgets core/widgets/tst_widgets.cpp)
zuvo_add_test(tst_qr_code_item core/widgets/tst_qr_code_item.cpp)
zuvo_add_test(tst_image_cache core/widgets/tst_image_cache.cpp)
