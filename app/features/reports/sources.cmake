# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/reports/report_sheet_state.h
    features/reports/report_sheet_state.cpp
    features/reports/report_sheet.h
    features/reports/report_sheet.cpp
    features/reports/my_reports_model.h
    features/reports/my_reports_model.cpp
)
list(APPEND ZUVO_QML_FILES
    features/reports/ReportSheet.qml
    features/reports/MyReportsPage.qml
)
