/*
 * Presents the default target and the editable roles as rows, with an OverrideDraft kept per
 * target key. The first setTargets() makes the drafts from the channel; later calls add only
 * missing ones, so edits made through set() survive them. Row 0 is the default and row i + 1 is
 * m_roles[i], a shift that set() and data() both depend on. There are no rows before the first
 * setTargets().
 */
#include "features/admin/override_target_model.h"

namespace zuvo {

namespace {
const QString defaultKey = QStringLiteral("default");
}

OverrideTargetModel::OverrideTargetModel(QObject *parent) : QAbstractListModel(parent) { }

QColor OverrideTargetModel::parseColour(const std::optional<QString> &text)
{
    // "#ff8800" passes with its seven characters, "#fff" is too short, and of "#ff880080" only
    // "ff8800" is read.
    if (!text || text->size() <= 6 || !text->startsWith(QLatin1Char('#')))
        return {};
    bool ok = false;
    const uint rgb = text->mid(1, 6).toUInt(&ok, 16);
    // The top byte sets full alpha. Six characters that are not a hexadecimal number, as in
    // "#12345g", give an invalid colour.
    return ok ? QColor::fromRgb(QRgb(0xFF000000u | rgb)) : QColor();
}

void OverrideTargetModel::setTargets(const QList<int> &bits, const StoatChannel &channel,
                                     const QList<StoatRole> &roles)
{
    // Turns the pointer from find() into an optional copy, so a role without a saved override
    // starts with all bits inherited.
    const auto savedFor = [&channel](const QString &roleId) {
        const StoatPermissionOverride *saved = channel.rolePermissions().find(roleId);
        return saved ? std::optional<StoatPermissionOverride>(*saved) : std::nullopt;
    };
    if (!m_initialised) {
        // Drafts for every role of the space, editable or not, made once.
        m_initialised = true;
        m_drafts.insert(defaultKey, OverrideDraft::from(channel.defaultPermissions()));
        for (const auto &entry : channel.rolePermissions())
            m_drafts.insert(entry.first, OverrideDraft::from(entry.second));
    }
    for (const StoatRole &role : roles) {
        // An existing draft may hold edits, so it is never replaced by the saved override here.
        if (!m_drafts.contains(role.id()))
            m_drafts.insert(role.id(), OverrideDraft::from(savedFor(role.id())));
    }
    // Compares, in order, the role fields that data() shows, so a mere change of order counts as a
    // difference. When nothing differs the reset below is skipped, which spares views from
    // rebuilding their rows.
    const auto sameRoles = [&] {
        if (roles.size() != m_roles.size())
            return false;
        for (qsizetype i = 0; i < roles.size(); ++i) {
            if (roles[i].id() != m_roles[i].id() || roles[i].name() != m_roles[i].name()
                || roles[i].rank() != m_roles[i].rank() || roles[i].colour() != m_roles[i].colour())
                return false;
        }
        return true;
    };
    if (bits == m_bits && sameRoles())
        return;
    beginResetModel();
    m_bits = bits;
    m_roles = roles;
    endResetModel();
}

std::optional<OverrideDraft> OverrideTargetModel::draft(const QString &key) const
{
    const auto found = m_drafts.constFind(key);
    return found == m_drafts.cend() ? std::nullopt : std::optional<OverrideDraft>(*found);
}

void OverrideTargetModel::set(const QString &key, int bit, OverrideDraft::Tri tri)
{
    const auto found = m_drafts.find(key);
    // A key without a draft is ignored; editing does not create one.
    if (found == m_drafts.end())
        return;
    found->set(bit, tri);
    int row = 0;
    if (key != defaultKey) {
        // Stays -1 for a draft that has no row, such as a role that is not editable: the draft is
        // changed but no row is announced. The role at m_roles[2] gives row 3.
        row = -1;
        for (qsizetype i = 0; i < m_roles.size(); ++i) {
            if (m_roles[i].id() == key)
                row = int(i) + 1;
        }
    }
    // The other roles do not depend on the draft, so only these two are announced.
    if (row >= 0)
        emit dataChanged(index(row), index(row), { SubtitleRole, StatesRole });
}

int OverrideTargetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_initialised ? 0 : int(m_roles.size()) + 1;
}

QVariant OverrideTargetModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const bool isDefault = index.row() == 0;
    // Null for row 0, which has no StoatRole; each use of target below is guarded by isDefault.
    const StoatRole *target = isDefault ? nullptr : &m_roles[index.row() - 1];
    const QString key = isDefault ? defaultKey : target->id();
    const OverrideDraft current = m_drafts.value(key);
    switch (role) {
    case NameRole:
        return isDefault ? QStringLiteral("@default") : target->name();
    case KeyRole:
        return key;
    case IsDefaultRole:
        return isDefault;
    case DotColorRole:
        return isDefault ? QColor() : parseColour(target->colour());
    case SubtitleRole:
        return current.summary(m_bits) + QStringLiteral(" · ")
            + (isDefault ? QStringLiteral("未单独设置的角色成员")
                         : QStringLiteral("rank: %1").arg(target->rank()));
    case StatesRole: {
        // One number per table bit, in the order of m_bits: 0 inherit, 1 allow, 2 deny. For bits
        // 20 and 22, with 20 allowed and 22 denied, the list is 1, 2.
        QVariantList states;
        for (int bit : m_bits)
            states.append(int(current.state(bit)));
        return states;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> OverrideTargetModel::roleNames() const
{
    return { { NameRole, "name" },           { KeyRole, "targetKey" },
             { IsDefaultRole, "isDefault" }, { DotColorRole, "dotColor" },
             { SubtitleRole, "subtitle" },   { StatesRole, "states" } };
}

} // namespace zuvo
