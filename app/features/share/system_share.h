#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QRect>
#include <QString>
#include <memory>

namespace zuvo {

// A file handed to the system share.
struct SharedFile
{
    QByteArray bytes;
    QString mimeType;
    QString name;
};

// The platform's share facility: hands a text or files to another
// application, anchored at a rectangle in screen coordinates. A Windows
// build puts this on DataTransferManager (Windows.ApplicationModel.
// DataTransfer, shown for the window through IDataTransferManagerInterop);
// Linux desktops have no share sheet, see DesktopSystemShare.
class SystemShare
{
public:
    virtual ~SystemShare() = default;

    // Throws when the platform cannot take it.
    virtual QCoro::Task<void> shareText(QString text, QString subject, QRect anchor) = 0;
    virtual QCoro::Task<void> shareFiles(QList<SharedFile> files, QRect anchor) = 0;

    // The share facility the application uses; tests replace it.
    static std::shared_ptr<SystemShare> platform();
    static void setPlatform(std::shared_ptr<SystemShare> share);
};

} // namespace zuvo
