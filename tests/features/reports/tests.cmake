zuvo_add_test(tst_reports features/reports/tst_reports.cpp)
