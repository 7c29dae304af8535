# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/discovery/discovery_cards.h
    features/discovery/discovery_cards.cpp
    features/discovery/discovery_card_model.h
    features/discovery/discovery_card_model.cpp
    features/discovery/community_discovery_state.h
    features/discovery/community_discovery_state.cpp
)
list(APPEND ZUVO_QML_FILES
    features/discovery/CommunityDiscovery.qml
    features/discovery/DiscoveryCover.qml
    features/discovery/DiscoveryIcon.qml
)
