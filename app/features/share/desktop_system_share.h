#pragma once

#include "features/share/system_share.h"

namespace zuvo {

// The share on a Linux desktop, which has no share sheet: a text goes to
// the user's mail program as a new message (its subject and body), a file
// is written to the application's cache folder under its own name and
// opened in the user's viewer for that type, from where it can be passed on.
class DesktopSystemShare : public SystemShare
{
public:
    QCoro::Task<void> shareText(QString text, QString subject, QRect anchor) override;
    QCoro::Task<void> shareFiles(QList<SharedFile> files, QRect anchor) override;
};

} // namespace zuvo
