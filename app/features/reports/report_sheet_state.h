#pragma once

#include "state/app_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The report form for one user or message: the chosen reason, the sending
// and its outcome. The description is sent trimmed, and only when not blank.
class ReportSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString targetType MEMBER m_targetType NOTIFY targetChanged) // "user" or "message"
    Q_PROPERTY(QString targetId MEMBER m_targetId NOTIFY targetChanged)
    Q_PROPERTY(QString preview READ preview WRITE setPreview NOTIFY previewChanged)
    // The preview as shown: trimmed and cut; empty when there is none.
    Q_PROPERTY(QString previewText READ previewText NOTIFY previewChanged)
    Q_PROPERTY(QStringList reasonCodes READ reasonCodes CONSTANT)
    Q_PROPERTY(QStringList reasonLabels READ reasonLabels CONSTANT)
    Q_PROPERTY(int detailMaxLength READ detailMaxLength CONSTANT)
    // The chosen reason code; empty until one is chosen.
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY reasonChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY progressChanged)
    Q_PROPERTY(bool done READ done NOTIFY progressChanged)
    Q_PROPERTY(QString error READ error NOTIFY progressChanged)

public:
    static constexpr int previewMaxLength = 80; // user-perceived characters
    static constexpr int maxDetailLength = 200;

    explicit ReportSheetState(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    QString preview() const { return m_preview; }
    void setPreview(const QString &preview);
    QString previewText() const { return cutPreview(m_preview); }
    static QStringList reasonCodes();
    static QStringList reasonLabels();
    int detailMaxLength() const { return maxDetailLength; }
    QString reason() const { return m_reason; }
    void setReason(const QString &reason);
    bool submitting() const { return m_submitting; }
    bool done() const { return m_done; }
    QString error() const { return m_error; }

    // The trimmed preview, cut to its first 80 characters and "…" when longer.
    static QString cutPreview(const QString &preview);
    // text without the characters beyond the description's limit.
    Q_INVOKABLE static QString limitDetail(const QString &text);

    // Sends the report with the description; nothing without a reason or
    // while one is being sent.
    Q_INVOKABLE void submit(const QString &detail);

signals:
    void sessionChanged();
    void targetChanged();
    void previewChanged();
    void reasonChanged();
    void progressChanged();

private:
    QCoro::Task<void> submitTask(QString detail);

    QPointer<AppState> m_session;
    QString m_targetType;
    QString m_targetId;
    QString m_preview;
    QString m_reason;
    bool m_submitting = false;
    bool m_done = false;
    QString m_error;
};

} // namespace zuvo
