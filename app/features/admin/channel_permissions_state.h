#pragma once

#include "features/admin/member_choice_model.h"
#include "features/admin/override_target_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// The channel override editor: one draft per target ("@default" and the
// roles the user may edit), the preview of one member's effective
// permissions from the saved snapshot, and the save. Nothing is sent
// before "保存".
class ChannelPermissionsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString channelId READ channelId WRITE setChannelId NOTIFY channelIdChanged REQUIRED)
    // Both the channel and its space are in the snapshot.
    Q_PROPERTY(bool found READ found NOTIFY snapshotRead)
    Q_PROPERTY(QString title READ title NOTIFY snapshotRead)
    Q_PROPERTY(bool isVoice READ isVoice NOTIFY snapshotRead)
    // The labels of the table's rows, in order; a target's states follow it.
    Q_PROPERTY(QStringList rowLabels READ rowLabels NOTIFY snapshotRead)
    Q_PROPERTY(QVariantList rowBits READ rowBits NOTIFY snapshotRead)
    Q_PROPERTY(zuvo::OverrideTargetModel *targets READ targets CONSTANT)
    Q_PROPERTY(QString previewLabel READ previewLabel NOTIFY previewChanged)
    // {label, granted} per chip, in display order.
    Q_PROPERTY(QVariantList previewChips READ previewChips NOTIFY previewChanged)
    Q_PROPERTY(zuvo::MemberChoiceModel *previewMembers READ previewMembers CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    explicit ChannelPermissionsState(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    QString channelId() const { return m_channelId; }
    void setChannelId(const QString &channelId);

    bool found() const { return m_found; }
    QString title() const { return m_title; }
    bool isVoice() const { return m_isVoice; }
    QStringList rowLabels() const;
    QVariantList rowBits() const;
    OverrideTargetModel *targets() const { return m_targets; }
    QString previewLabel() const { return m_previewLabel; }
    QVariantList previewChips() const { return m_previewChips; }
    MemberChoiceModel *previewMembers() const { return m_previewMembers; }
    bool saving() const { return m_saving; }

    // `tri` is OverrideDraft::Tri as an int (0 inherit, 1 allow, 2 deny).
    Q_INVOKABLE void setTri(const QString &targetKey, int bit, int tri);
    Q_INVOKABLE void choosePreview(const QString &userId);
    // Sends the drafts of "@default" and the editable roles, then reloads
    // the snapshot; saved() on success, the notice "保存失败，请重试" else.
    Q_INVOKABLE void save();
    QCoro::Task<void> saveTask();

    // The roles of the space the user may edit: all for the owner, else
    // those ranked below the user's top role; by rank, ties in space order.
    static QList<StoatRole> editableRoles(const StoatServer &space, const QString &selfId,
                                          const std::optional<StoatMember> &self);

signals:
    void sessionChanged();
    void channelIdChanged();
    void snapshotRead();
    void previewChanged();
    void savingChanged();
    void saved();
    void notice(const QString &text);

private:
    void refresh();
    void refreshPreview();
    QString selfId() const;
    void setSaving(bool saving);

    QPointer<AppState> m_session;
    QString m_channelId;
    bool m_found = false;
    QString m_title;
    bool m_isVoice = false;
    QString m_serverId;
    OverrideTargetModel *m_targets;
    MemberChoiceModel *m_previewMembers;
    QString m_previewUserId;
    QString m_previewLabel;
    QVariantList m_previewChips;
    bool m_saving = false;
};

} // namespace zuvo
