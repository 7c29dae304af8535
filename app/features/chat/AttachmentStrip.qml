import QtQuick
import Zuvo

// The composer's row of files waiting to be sent. Its tiles and its
// uploading tile reach the attachments through the list, as ids of the
// composer do not reach into a delegate.
ListView {
    required property ChatAttachments attachments

    orientation: ListView.Horizontal
    model: attachments.pending
}
