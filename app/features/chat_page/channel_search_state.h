#pragma once

#include "features/chat_page/message_hit_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// The search within one channel: typing waits 400 ms after the last
// keystroke, Enter searches at once; an answer counts only while the
// field's trimmed text still equals its query, so a late answer for an
// older query is dropped. A failed search keeps the earlier results.
class ChannelSearchState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString channelId READ channelId WRITE setChannelId NOTIFY channelIdChanged REQUIRED)
    // "搜索 #频道 的消息", or the DM's name in place of "#频道".
    Q_PROPERTY(QString hint READ hint NOTIFY channelIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool searched READ searched NOTIFY searchedChanged)
    Q_PROPERTY(zuvo::MessageHitModel *results READ results CONSTANT)

public:
    static constexpr int debounceMs = 400;

    explicit ChannelSearchState(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &channelId() const { return m_channelId; }
    void setChannelId(const QString &channelId);
    QString hint() const;
    bool loading() const { return m_loading; }
    bool searched() const { return m_searched; }
    MessageHitModel *results() const { return m_results; }
    // Tests shorten the wait.
    void setDebounceInterval(int ms) { m_debounce.setInterval(ms); }

    // The field's text after an edit.
    Q_INVOKABLE void edit(const QString &text);
    // Enter in the field.
    Q_INVOKABLE void submit(const QString &text);

signals:
    void sessionChanged();
    void channelIdChanged();
    void loadingChanged();
    void searchedChanged();

private:
    QCoro::Task<void> search(QString query);
    void setLoading(bool loading);
    void setSearched(bool searched);

    QPointer<AppState> m_session;
    QString m_channelId;
    QString m_text; // the field's text, trimmed
    bool m_loading = false;
    bool m_searched = false;
    MessageHitModel *m_results;
    QTimer m_debounce;
};

} // namespace zuvo
