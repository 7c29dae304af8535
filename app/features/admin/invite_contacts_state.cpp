/*
 * Turns the address book into a list of contacts and opens an SMS link for each selected one.
 * Loading is a coroutine that asks for permission, reads the contacts, matches their numbers on
 * the server, then hands the results to the session's friends and to the list model. The selection
 * lives here as a set of phone numbers and is pushed into the model after each change, so it
 * survives searches and reloads.
 */
#include "features/admin/invite_contacts_state.h"

#include "core/api/stoat_client.h"
#include "core/models/json_reader.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QDesktopServices>
#include <algorithm>

namespace zuvo {

InviteContactsState::InviteContactsState(QObject *parent)
    : QObject(parent),
      m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); }),
      m_contacts(new ContactListModel(this))
{ }

void InviteContactsState::setSession(AppState *session)
{
    if (session == m_session)
        return;
    m_session = session;
    emit sessionChanged();
}

bool InviteContactsState::allSelected() const
{
    // An empty list counts as not all selected; std::all_of alone would return true for it.
    const QStringList listed = m_contacts->listedPhones();
    return !listed.isEmpty()
        && std::all_of(listed.begin(), listed.end(),
                       [this](const QString &phone) { return m_selected.contains(phone); });
}

void InviteContactsState::setLoad(bool loading, const QString &error, bool permanentlyDenied)
{
    m_loading = loading;
    m_error = error;
    m_permanentlyDenied = permanentlyDenied;
    emit loadChanged();
}

void InviteContactsState::load()
{
    fireAndForget(loadTask(), QStringLiteral("[contacts] "));
}

QCoro::Task<void> InviteContactsState::loadTask()
{
    // This object can be destroyed while the coroutine is suspended, so the QPointer is tested
    // after each co_await before members are touched.
    QPointer<InviteContactsState> self(this);
    // The local shared_ptr keeps the source alive across both awaits, even if setSource() replaces
    // it meanwhile.
    std::shared_ptr<ContactsSource> source = m_source;
    setLoad(true, {}, false);
    try {
        const ContactsSource::Permission permission = co_await source->requestPermission();
        if (!self)
            co_return;
        if (permission != ContactsSource::Permission::granted) {
            setLoad(false, QStringLiteral("未授权通讯录，仍可通过用户名添加好友"),
                    permission == ContactsSource::Permission::permanentlyDenied);
            co_return;
        }
        QList<DeviceContact> list = co_await source->readContacts();
        if (!self)
            co_return;
        if (list.isEmpty()) {
            setLoad(false, QStringLiteral("没有可匹配的联系人"), false);
            co_return;
        }
        QStringList phones;
        for (const DeviceContact &contact : std::as_const(list)) {
            // A number shared by two contacts is sent once, while the contact list keeps both
            // entries.
            if (!phones.contains(contact.phone))
                phones.append(contact.phone);
        }
        if (!m_session)
            co_return;
        QPointer<AppState> session = m_session;
        const QList<StoatUser> users = co_await session->stoatClient()->matchContacts(phones);
        if (!self || !session)
            co_return;
        QHash<QString, StoatUser> matched;
        for (const StoatUser &user : users) {
            // The phone number is the username without its leading "u": "u123" is stored under
            // "123". Other usernames get no entry here but still reach setMatched().
            if (user.username().startsWith(u'u'))
                matched.insert(user.username().mid(1), user);
        }
        session->contactsFriends()->setMatched(users);
        m_contacts->setContacts(std::move(list), std::move(matched));
        m_contacts->setSelected(m_selected);
        // Comes after the model is filled, because hasContacts reads the model and is announced
        // through loadChanged.
        setLoad(false, {}, false);
        emit selectionChanged();
    } catch (const JsonTypeError &error) {
        if (self)
            setLoad(false, QString::fromUtf8(error.what()), false);
    } catch (...) {
        if (self)
            setLoad(false, QStringLiteral("加载失败，请稍后重试"), false);
    }
}

void InviteContactsState::setQuery(const QString &query)
{
    m_contacts->setQuery(query);
    m_contacts->setSelected(m_selected);
    // The selected set is unchanged, but listedCount, canSelectAll and allSelected depend on the
    // search and share this signal.
    emit selectionChanged();
}

void InviteContactsState::toggle(const QString &phone)
{
    // remove() returns false when the number was not in the set, so it serves as the test as well.
    if (!m_selected.remove(phone))
        m_selected.insert(phone);
    m_contacts->setSelected(m_selected);
    emit selectionChanged();
}

void InviteContactsState::toggleAll()
{
    // Decided once before the loop, since allSelected() reads the set the loop changes. With two
    // of three listed numbers selected the third is added; with all three selected they are all
    // removed. Numbers not listed stay as they were.
    const bool all = allSelected();
    for (const QString &phone : m_contacts->listedPhones()) {
        if (all)
            m_selected.remove(phone);
        else
            m_selected.insert(phone);
    }
    m_contacts->setSelected(m_selected);
    emit selectionChanged();
}

QUrl InviteContactsState::smsLink(const QString &phone, const QString &host)
{
    const QString text = QStringLiteral("我在用 ZUVONelu，快来加入吧！ https://") + host;
    // As ECMAScript's encodeURIComponent: letters, digits and -_.!~*'() stay.
    const QByteArray body = QUrl::toPercentEncoding(text, "!*'()");
    return QUrl(QStringLiteral("sms:") + phone + QStringLiteral("?body=")
                    + QString::fromLatin1(body),
                QUrl::StrictMode);
}

void InviteContactsState::inviteSelected()
{
    if (!m_session)
        return;
    const QString host = m_session->instanceConfig().host();
    int opened = 0;
    int targets = 0;
    for (const DeviceContact &contact : m_contacts->contacts()) {
        if (!m_selected.contains(contact.phone))
            continue;
        ++targets;
        // A link that does not open is skipped and not counted.
        if (m_openUrl(smsLink(contact.phone, host)))
            ++opened;
    }
    if (targets == 0)
        return;
    // With three targets and one link that fails, the notice says 2, and the selection is cleared
    // all the same.
    emit notice(QStringLiteral("已为 %1 位联系人打开短信邀请").arg(opened));
    m_selected.clear();
    m_contacts->setSelected(m_selected);
    emit selectionChanged();
}

} // namespace zuvo
