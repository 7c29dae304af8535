zuvo_add_test(tst_snack_bar core/widgets/tst_snack_bar.cpp)
zuvo_add_test(tst_widgets core/widgets/tst_widgets.cpp)
