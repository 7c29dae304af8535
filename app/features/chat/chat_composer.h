#pragma once

#include "core/models/stoat_message.h"
#include "features/chat/mention_suggestions_model.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <optional>

namespace zuvo {

class ChatViewState;

// The composer half of a chat view: the input, the mention list, reply and
// edit mode, the draft and typing notices, and sending with its optimistic
// local copy, failure marking, retry and the offline queue. The text field
// lives in QML; it reports each edit by the user (textEdited) and takes the
// texts the program sets (inputReplaced).
class ChatComposer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each chat view owns its composer")
    Q_PROPERTY(QString input READ input NOTIFY inputReplaced)
    Q_PROPERTY(QString hintText READ hintText NOTIFY permissionsChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY permissionsChanged)
    Q_PROPERTY(QString disabledHint READ disabledHint NOTIFY permissionsChanged)
    Q_PROPERTY(zuvo::MentionSuggestionsModel *mentions READ mentions CONSTANT)
    Q_PROPERTY(bool mentionOpen READ mentionOpen NOTIFY mentionChanged)
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(QString replyName READ replyName NOTIFY modeChanged)
    Q_PROPERTY(QString replyPreview READ replyPreview NOTIFY modeChanged)

public:
    enum class Mode { Normal, Reply, Edit };
    Q_ENUM(Mode)

    using Clock = std::function<QDateTime()>;

    static constexpr int maxLength = 2000;
    static constexpr std::chrono::milliseconds draftDelay { 600 };
    static constexpr std::chrono::seconds typingInterval { 3 };
    static constexpr int maxMentionQuery = 20;

    ChatComposer(ChatViewState &view, QObject *parent = nullptr);

    // Tests make the draft wait short and the clock their own.
    void setTiming(std::chrono::milliseconds draftWait, Clock clock);

    // Trims the whitespace a user can type at either end, U+FEFF included.
    static QString trimmed(const QString &text);
    // The "@" query at the caret, or none, with the position of its "@".
    static std::optional<std::pair<QString, int>> mentionAt(const QString &text, int caret);

    const QString &input() const { return m_input; }
    QString hintText() const;
    bool canSend() const;
    QString disabledHint() const;
    MentionSuggestionsModel *mentions() const { return m_mentions; }
    bool mentionOpen() const { return m_mentionStart >= 0; }
    Mode mode() const;
    QString replyName() const;
    QString replyPreview() const;

    // An edit by the user, with the caret (-1 when the selection is not a
    // collapsed caret).
    Q_INVOKABLE void textEdited(const QString &text, int caret);
    // Pasted text replaces the selection (start..end; appended when there
    // is none) and counts as an edit by the user.
    void insertText(const QString &text, int start, int end);
    Q_INVOKABLE void send();
    Q_INVOKABLE void retry(const QString &messageId);
    Q_INVOKABLE void startReply(const QString &messageId);
    Q_INVOKABLE void startEdit(const QString &messageId);
    Q_INVOKABLE void cancelCompose();
    // Puts the mention list's entry at the caret.
    Q_INVOKABLE void applyMention(int row, int caret);
    // Opens the emoji picker in context's window; a chosen emoji is
    // announced by emojiChosen.
    Q_INVOKABLE void pickEmoji(QObject *context);
    QCoro::Task<void> pickEmojiNow(QObject *context);
    // Inserts the emoji at the caret (the end when -1) without replacing a
    // selection; the caret goes after it.
    Q_INVOKABLE void insertEmoji(const QString &emoji, int caret);

    QCoro::Task<void> sendNow();
    QCoro::Task<void> retryNow(QString messageId);

    // Called by the view when it opens or switches channel.
    void restoreDraft();
    void resetForChannel();
    // Permissions or users changed: the hint and the send state follow.
    void refreshPermissions() { emit permissionsChanged(); }

signals:
    // The program set the text; the field shows it with the caret there.
    void inputReplaced(const QString &text, int caret);
    void focusRequested();
    // The picker closed with an emoji; the field inserts it at its caret.
    void emojiChosen(const QString &emoji);
    void permissionsChanged();
    void mentionChanged();
    void modeChanged();
    // A send got its answer (or gave up); the next one in line may go.
    void sendSettled();

private:
    QCoro::Task<void> editNow(StoatMessage message, QString text);
    QCoro::Task<void> sendTask(QString channelId, QString text, QString nonce,
                               std::optional<StoatMessage> replyTo,
                               QList<StoatAttachment> attachments);
    void replaceInput(const QString &text, int caret = -1);
    void setMention(std::optional<std::pair<QString, int>> mention);
    void saveDraftLater(const QString &channelId, const QString &text);
    void sendTypingNotice();
    QString unmask(const QString &text) const;
    QString mask(const QString &text) const;
    bool timedOut() const;
    void notifyPush(const std::optional<QString> &messageId);

    ChatViewState &m_view;
    MentionSuggestionsModel *m_mentions;
    QString m_input;
    QString m_mentionQuery;
    int m_mentionStart = -1;
    std::optional<StoatMessage> m_replyTo;
    std::optional<StoatMessage> m_editing;
    std::optional<QDateTime> m_lastTypingSent;
    QTimer m_draftTimer;
    QString m_draftChannel;
    QString m_draftText;
    Clock m_clock;
    // Sends go out one at a time, in the order they were made: the server
    // numbers messages as their requests arrive, and requests sent side by
    // side may overtake each other on the way.
    quint64 m_sendsMade = 0;
    quint64 m_sendsSettled = 0;
};

} // namespace zuvo
