#pragma once

#include "core/models/stoat_user.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// One entry of the mention list: a user, or "everyone" / "here".
struct MentionOption
{
    QString id;
    QString name;
    QString avatarId;
    bool special = false;

    bool operator==(const MentionOption &) const = default;
};

// The mention list under the composer for the text typed after "@": the
// special entries whose word contains it, then the users whose name
// contains it (online first, then by name), at most six in all.
class MentionSuggestionsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each composer owns its mention list")

public:
    enum Role {
        NameRole = Qt::DisplayRole, // the text after "@"
        IdRole = Qt::UserRole, // user id, or "everyone" / "here"
        AvatarIdRole, // the user's avatar file id; empty for none
        SpecialRole, // "everyone" or "here"
    };
    Q_ENUM(Role)

    static constexpr int maxOptions = 6;

    explicit MentionSuggestionsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The options for a query among the users, in the order shown.
    static QList<MentionOption> optionsFor(const QString &query, const QList<StoatUser> &users);

    void setOptions(QList<MentionOption> options);
    void clear() { setOptions({}); }
    const QList<MentionOption> &options() const { return m_options; }

private:
    QList<MentionOption> m_options;
};

} // namespace zuvo
