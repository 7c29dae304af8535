# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    core/compliance/compliance_service.h
    core/compliance/compliance_service.cpp
    core/compliance/compliance_gate_state.h
    core/compliance/compliance_gate_state.cpp
    core/compliance/permission_rationale.h
    core/compliance/permission_rationale.cpp
)
