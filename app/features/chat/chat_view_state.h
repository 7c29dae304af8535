#pragma once

#include "features/chat/chat_attachments.h"
#include "features/chat/chat_timeline_model.h"
#include "features/chat/message_actions.h"
#include "features/chat/voice_recording.h"
#include "state/app_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

class ChatComposer;

// The timeline half of one channel's chat view: the first page, older pages
// while scrolling back, jumps to a message, the unknown authors, the live
// message events of the shown channel and the typing line. The composer is
// its sub-object. A channel change reaches the same state and resets what a
// new channel must not inherit; answers for a channel no longer shown are
// dropped.
class ChatViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString channelId READ channelId WRITE setChannelId NOTIFY channelIdChanged REQUIRED)
    Q_PROPERTY(zuvo::ChatTimelineModel *timeline READ timeline CONSTANT)
    Q_PROPERTY(zuvo::ChatComposer *composer READ composer CONSTANT)
    Q_PROPERTY(zuvo::ChatAttachments *attachments READ attachments CONSTANT)
    Q_PROPERTY(zuvo::MessageActions *actions READ actions CONSTANT)
    Q_PROPERTY(zuvo::VoiceRecording *voice READ voice CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool loadingOlder READ loadingOlder NOTIFY loadingOlderChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool showJumpToLatest READ showJumpToLatest NOTIFY showJumpToLatestChanged)
    Q_PROPERTY(QString typingText READ typingText NOTIFY typingTextChanged)

public:
    // How many older pages one jump may load.
    static constexpr int maxJumpPages = 40;
    static constexpr int pageSize = 50;
    static constexpr int highlightMs = 1600;

    explicit ChatViewState(QObject *parent = nullptr);
    ~ChatViewState() override;

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &channelId() const { return m_channelId; }
    void setChannelId(const QString &channelId);

    ChatTimelineModel *timeline() const { return m_timeline; }
    ChatComposer *composer() const { return m_composer; }
    ChatAttachments *attachments() const { return m_attachments; }
    MessageActions *actions() const { return m_actions; }
    VoiceRecording *voice() const { return m_voice; }
    bool loading() const { return m_loading; }
    bool loadingOlder() const { return m_loadingOlder; }
    bool hasMore() const { return m_hasMore; }
    const QString &error() const { return m_error; }
    bool showJumpToLatest() const { return m_showJumpToLatest; }
    const QString &typingText() const { return m_typingText; }

    // The list's position: distance from the newest end and the largest
    // distance, in pixels.
    Q_INVOKABLE void scrolled(qreal offset, qreal maxOffset);
    // Loads the first page again (the error's retry button).
    Q_INVOKABLE void retry();
    // Scrolls to a message, loading older pages as needed; "原消息太久远，
    // 未能加载" when it is not found. Returns when done or given up.
    Q_INVOKABLE void jumpTo(const QString &messageId);
    QCoro::Task<void> jumpToMessage(QString messageId);

    // The signed-in user's reaction on or off at once; the request follows
    // and a failure quietly puts it back.
    Q_INVOKABLE void toggleReaction(const QString &messageId, const QString &emoji);
    QCoro::Task<void> toggleReactionNow(QString messageId, QString emoji);
    // The content as stored, mention tokens included, onto the clipboard.
    Q_INVOKABLE void copyMessage(const QString &messageId);
    // The profile sheet of an author or of a mentioned user, over context's
    // window.
    Q_INVOKABLE void openProfile(QQuickItem *context, const QString &userId);

    // Notices last 4 s; copy confirmations 1 s.
    static constexpr int noticeMs = 4000;
    static constexpr int copiedNoticeMs = 1000;

    // The shown channel's live events; others change nothing.
    void onMessage(const StoatMessage &message);
    void onMessageDeleted(const QString &channelId, const QString &messageId);
    void onMessageChanged(const MessageChange &change);
    void onReaction(const Reaction &reaction, bool added);

    // The signed-in user's id, empty when none.
    QString selfId() const;

signals:
    void sessionChanged();
    void channelIdChanged();
    void loadingChanged();
    void loadingOlderChanged();
    void errorChanged();
    void showJumpToLatestChanged();
    void typingTextChanged();
    // A notice for the snack bar; replacing hides the current one first.
    void notice(const QString &text, bool replacing, int durationMs);
    // The view animates the list to the row, centred.
    void positionRequested(int row);

private:
    void start();
    void openChannel();
    void connectSession();
    QCoro::Task<void> loadHistory();
    QCoro::Task<void> loadMore();
    // Fetches and merges one older page; false when it failed or the view
    // moved on.
    QCoro::Task<bool> fetchOlder();
    void ensureAuthors();
    QCoro::Task<void> fetchAuthor(QString userId);
    void watchTyping();
    void refreshTyping();
    void refreshBlocked();
    void setLoading(bool loading);
    void setLoadingOlder(bool loadingOlder);
    void setError(const QString &error);

    QPointer<AppState> m_session;
    QString m_channelId;
    ChatTimelineModel *m_timeline;
    ChatComposer *m_composer;
    // Made before the attachments, so a recorder still running when the
    // view closes ends before the temporary files are deleted.
    VoiceRecording *m_voice;
    ChatAttachments *m_attachments;
    MessageActions *m_actions;
    QList<QMetaObject::Connection> m_sessionConnections;
    QPointer<ChannelTyping> m_typing;
    QMetaObject::Connection m_typingConnection;
    QMetaObject::Connection m_permissionsConnection;
    bool m_loading = true;
    bool m_loadingOlder = false;
    bool m_hasMore = true;
    QString m_error;
    bool m_showJumpToLatest = false;
    QString m_typingText;
    QSet<QString> m_requestedAuthorIds;
    QTimer m_highlightTimer;
};

} // namespace zuvo
