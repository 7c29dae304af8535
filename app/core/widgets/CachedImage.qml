import QtQuick
import Zuvo.Base

// A picture shown through the application's bounded image cache: give it the
// picture's address in `url` (not `source`).
Image {
    property string url: ""

    source: ImageCache.sourceFor(url)
    // The cache keeps the decoded picture; Qt Quick keeps no second copy.
    cache: false
    asynchronous: true
}
