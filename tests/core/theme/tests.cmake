zuvo_add_test(tst_zuvo_theme core/theme/tst_zuvo_theme.cpp)
