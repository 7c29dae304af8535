# Pictures shipped inside the application, relative to app/; views load them
# from qrc:/qt/qml/Zuvo/<path>.
list(APPEND ZUVO_RESOURCES
    assets/images/zuvo_logo.jpg
)
