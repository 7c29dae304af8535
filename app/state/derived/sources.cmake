# State derived from the Ready snapshot: value-object maps, the user cache,
# selections, the families per space and channel, link previews.
list(APPEND ZUVO_SOURCES
    state/derived/derived_maps.h
    state/derived/derived_state.h
    state/derived/derived_state.cpp
    state/derived/embed_provider.h
    state/derived/embed_provider.cpp
    state/derived/family_entries.h
    state/derived/family_entries.cpp
    state/derived/member_display.h
    state/derived/member_display.cpp
    state/derived/member_displays.h
    state/derived/member_displays.cpp
    state/derived/member_map.h
    state/derived/member_map.cpp
)
