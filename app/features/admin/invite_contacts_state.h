#pragma once

#include "features/admin/contact_list_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// Inviting address-book contacts: reads the address book, finds the
// registered users among the numbers (handed to the address-book friends),
// and opens one SMS invitation per selected contact.
class InviteContactsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(bool loading READ loading NOTIFY loadChanged)
    Q_PROPERTY(QString error READ error NOTIFY loadChanged)
    Q_PROPERTY(bool permanentlyDenied READ permanentlyDenied NOTIFY loadChanged)
    Q_PROPERTY(bool hasContacts READ hasContacts NOTIFY loadChanged)
    Q_PROPERTY(zuvo::ContactListModel *contacts READ contacts CONSTANT)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    // The contacts that the search keeps.
    Q_PROPERTY(int listedCount READ listedCount NOTIFY selectionChanged)
    // Whether the select-all button shows, and what it does.
    Q_PROPERTY(bool canSelectAll READ canSelectAll NOTIFY selectionChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY selectionChanged)

public:
    using OpenUrl = std::function<bool(const QUrl &)>;

    explicit InviteContactsState(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    bool loading() const { return m_loading; }
    QString error() const { return m_error; }
    bool permanentlyDenied() const { return m_permanentlyDenied; }
    bool hasContacts() const { return !m_contacts->contacts().isEmpty(); }
    ContactListModel *contacts() const { return m_contacts; }
    int selectedCount() const { return int(m_selected.size()); }
    int listedCount() const { return m_contacts->rowCount(); }
    bool canSelectAll() const { return m_contacts->rowCount() > 0; }
    bool allSelected() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void setQuery(const QString &query);
    Q_INVOKABLE void toggle(const QString &phone);
    // Selects every listed contact, or deselects them when all are selected.
    Q_INVOKABLE void toggleAll();
    // Opens the invitations one after another; the notice counts those
    // that opened.
    Q_INVOKABLE void inviteSelected();

    QCoro::Task<void> loadTask();

    // The SMS link of one invitation.
    static QUrl smsLink(const QString &phone, const QString &host);

    // Tests read a fake address book and open nothing.
    void setSource(std::shared_ptr<ContactsSource> source) { m_source = std::move(source); }
    void setOpenUrl(OpenUrl open) { m_openUrl = std::move(open); }

signals:
    void sessionChanged();
    void loadChanged();
    void selectionChanged();
    void notice(const QString &text);

private:
    void setLoad(bool loading, const QString &error, bool permanentlyDenied);

    QPointer<AppState> m_session;
    std::shared_ptr<ContactsSource> m_source = std::make_shared<DesktopContactsSource>();
    OpenUrl m_openUrl;
    bool m_loading = true;
    QString m_error;
    bool m_permanentlyDenied = false;
    ContactListModel *m_contacts;
    QSet<QString> m_selected;
};

} // namespace zuvo
