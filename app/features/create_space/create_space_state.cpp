/*
 * Drives the create and join sheets: it hands the templates to QML as plain maps, runs a creation
 * or a join as a coroutine and reports the outcome through signals. create() and join() only
 * launch createTask() and joinTask(); the requests of a creation are made by SpaceCreator. Each
 * task has its own busy flag, so a second run of the same kind is refused while the other kind may
 * go on. After a wait, the tasks touch this object only if their QPointer to it is still set.
 */
#include "features/create_space/create_space_state.h"

#include "core/api/stoat_client.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QColor>
#include <QVariantMap>
#include <memory>

namespace zuvo {

namespace {

// "#" and six hexadecimal digits; any other text shows grey.
QColor roleColour(QString text)
{
    // Without a "#" the count is 0 and nothing is removed. "#E0443E" becomes "E0443E", then
    // "FFE0443E", whose top byte makes the colour opaque. The prefix also keeps a sign or "0x" at
    // the start of the six characters from parsing as part of a number.
    text.remove(text.indexOf(u'#'), text.contains(u'#') ? 1 : 0);
    bool ok = false;
    const uint rgb = text.size() == 6 ? (QStringLiteral("FF") + text).toUInt(&ok, 16) : 0;
    return ok ? QColor::fromRgba(QRgb(rgb)) : QColor(0x68, 0x70, 0x7C);
}

// Runs one creation with the creator kept alive until it ends.
QCoro::Task<void> runCreation(std::shared_ptr<SpaceCreator> creator,
                              std::optional<SpaceTemplate> tpl, QString name)
{
    // The creator's coroutines use its members across waits, so the shared pointer in this frame
    // has to last until they finish.
    if (tpl)
        co_await creator->createFromTemplate(std::move(*tpl), std::move(name));
    else
        co_await creator->createBlank(std::move(name));
}

} // namespace

CreateSpaceState::CreateSpaceState(QObject *parent) : QObject(parent) { }

void CreateSpaceState::setSession(AppState *session)
{
    if (session == m_session)
        return;
    m_session = session;
    emit sessionChanged();
}

QVariantList CreateSpaceState::templates() const
{
    QVariantList list;
    for (const SpaceTemplate &tpl : spaceTemplates()) {
        QStringList text;
        QStringList voice;
        for (const TplChannel &channel : tpl.channels)
            (channel.voice ? voice : text).append(channel.name);
        QVariantList roles;
        for (const TplRole &role : tpl.roles)
            roles.append(QVariantMap { { QStringLiteral("name"), role.name },
                                       { QStringLiteral("colour"), roleColour(role.colour) },
                                       { QStringLiteral("description"), role.description },
                                       { QStringLiteral("icon"), role.icon } });
        // The first template has three text channels, three voice channels and three roles, so its
        // summary shows 3, 3 and 3 while sheetSubtitle shows 6 channels and 3 roles.
        list.append(QVariantMap {
            { QStringLiteral("emoji"), tpl.emoji },
            { QStringLiteral("title"), tpl.title },
            { QStringLiteral("subtitle"), tpl.subtitle },
            { QStringLiteral("description"), tpl.description },
            { QStringLiteral("nameSuffix"), tpl.nameSuffix },
            { QStringLiteral("summary"),
              QStringLiteral("%1 个文字频道 · %2 个语音频道 · %3 个角色")
                  .arg(tpl.textChannelCount())
                  .arg(tpl.voiceChannelCount())
                  .arg(tpl.roles.size()) },
            { QStringLiteral("sheetSubtitle"),
              QStringLiteral("将按模板创建 %1 个频道、%2 个角色，可随时调整")
                  .arg(tpl.channels.size())
                  .arg(tpl.roles.size()) },
            { QStringLiteral("textChannels"), text },
            { QStringLiteral("voiceChannels"), voice },
            { QStringLiteral("roles"), roles },
        });
    }
    return list;
}

QString CreateSpaceState::defaultName(const QString &suffix) const
{
    // A missing session and a session without a user are treated alike.
    const std::optional<StoatUser> user
        = m_session ? m_session->auth()->state().user() : std::nullopt;
    return (user ? user->username() : QStringLiteral("我的")) + suffix;
}

void CreateSpaceState::create(const QString &name, int templateIndex)
{
    fireAndForget(createTask(name, templateIndex), QStringLiteral("[create-space] "));
}

void CreateSpaceState::join(const QString &text)
{
    fireAndForget(joinTask(text), QStringLiteral("[create-space] "));
}

void CreateSpaceState::setCreating(bool creating, const QString &progress)
{
    m_creating = creating;
    m_progress = progress;
    // Emitted on every call, since it also notifies for progress, which changes while creating
    // stays true.
    emit creatingChanged();
}

QCoro::Task<void> CreateSpaceState::createTask(QString name, int templateIndex)
{
    const QString trimmed = name.trimmed();
    // Any negative index passes and means a blank space; an index past the last template is
    // ignored. The busy flag is set before the first co_await, so a second call already finds it.
    if (trimmed.isEmpty() || m_creating || !m_session || templateIndex >= spaceTemplates().size())
        co_return;
    QPointer<CreateSpaceState> self(this);
    setCreating(true, QStringLiteral("正在创建…"));
    auto creator = std::make_shared<SpaceCreator>(
        m_session->stoatClient(), m_session->auth(),
        [self](const QString &progress) {
            // The creator can outlive this object, hence the guarded pointer. The flag check keeps
            // a late report from switching creating back on.
            if (self && self->m_creating)
                self->setCreating(true, progress);
        },
        m_wait);
    std::optional<SpaceTemplate> tpl;
    if (templateIndex >= 0)
        tpl = spaceTemplates().at(templateIndex);
    bool done = true;
    try {
        co_await runCreation(creator, std::move(tpl), trimmed);
    } catch (...) {
        done = false;
    }
    if (!self)
        co_return;
    // The busy state ends before the outcome is announced, so a handler of created() or notice()
    // can start another creation.
    setCreating(false, {});
    if (done)
        emit created();
    else
        emit notice(QStringLiteral("创建失败，请重试"));
}

QCoro::Task<void> CreateSpaceState::joinTask(QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || m_joining || !m_session)
        co_return;
    QPointer<CreateSpaceState> self(this);
    // A local copy, because the join carries on after this object is destroyed and m_session with
    // it.
    QPointer<AppState> session = m_session;
    m_joining = true;
    emit joiningChanged();
    bool done = true;
    try {
        // joinServer refuses anything but an invite code or a space id and
        // sends it as one path segment.
        co_await session->stoatClient()->joinServer(StoatClient::extractInviteCode(trimmed));
        // The session may vanish during the join; the refresh is then skipped and the join still
        // counts as done.
        if (session)
            co_await session->auth()->refreshReady();
    } catch (...) {
        done = false;
    }
    if (!self)
        co_return;
    m_joining = false;
    emit joiningChanged();
    if (done)
        emit joined();
    else
        emit notice(QStringLiteral("空间ID或邀请码无效（空间可能未开启公开加入）"));
}

} // namespace zuvo
