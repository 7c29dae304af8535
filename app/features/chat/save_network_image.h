#pragma once

#include "core/platform/file_dialogs.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

class QObject;

namespace zuvo {

// Downloads the picture at url (no session token; the pinned-certificate
// rule with the given digest) and saves it where the user chooses, named
// "zuvo_" + epoch milliseconds + the extension its bytes show. True when a
// file was written. With notices on, the notice queue of context's view
// (taken before anything is awaited) says "已保存到 " + the path, "图片下载失败"
// when nothing came, or "保存失败，请稍后重试" on any error; a cancelled
// dialog says nothing.
QCoro::Task<bool> saveNetworkImageToGallery(QObject *context, QString url, QString fileName,
                                            QByteArray pinnedSha256, bool showToast = true,
                                            std::shared_ptr<FileDialogs> dialogs
                                            = FileDialogs::platform());

} // namespace zuvo
