#pragma once

#include "features/discovery/discovery_card_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <boost/json/object.hpp>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// The discovery page where a space would be when none is selected: the
// official space, the recommendation rows the admin API configures, the
// creators and the further recommendations. Entering a card's space joins
// it first when the user is not a member (one join at a time).
class CommunityDiscoveryState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(bool popular READ popular WRITE setPopular NOTIFY popularChanged)
    Q_PROPERTY(zuvo::DiscoveryCardModel *officialCards READ officialCards CONSTANT)
    Q_PROPERTY(zuvo::DiscoveryCardModel *popularCards READ popularCards CONSTANT)
    Q_PROPERTY(zuvo::DiscoveryCardModel *creatorCards READ creatorCards CONSTANT)
    Q_PROPERTY(zuvo::DiscoveryCardModel *otherCards READ otherCards CONSTANT)
    Q_PROPERTY(QString creatorsCoverUrl READ creatorsCoverUrl NOTIFY cardsChanged)
    Q_PROPERTY(QString officialSpaceName READ officialSpaceName CONSTANT)
    Q_PROPERTY(QString officialBannerUrl READ officialBannerUrl NOTIFY officialBannerChanged)
    Q_PROPERTY(bool joining READ joining NOTIFY joiningChanged)

public:
    explicit CommunityDiscoveryState(QObject *parent = nullptr);

    AppState *session() const;
    void setSession(AppState *session);
    // The popular mode shows only its placeholder and fetches nothing.
    bool popular() const { return m_popular; }
    void setPopular(bool popular);

    DiscoveryCardModel *officialCards() { return &m_official; }
    DiscoveryCardModel *popularCards() { return &m_popularRow; }
    DiscoveryCardModel *creatorCards() { return &m_creators; }
    DiscoveryCardModel *otherCards() { return &m_other; }
    QString creatorsCoverUrl() const { return m_creatorsCover; }
    QString officialSpaceName() const;
    // The discovery picture of the official space once known, else its
    // configured banner.
    QString officialBannerUrl() const;
    bool joining() const { return m_joining; }

    // "进入": opens the space, joining it first when needed.
    Q_INVOKABLE void openSpace(const QString &spaceId);
    Q_INVOKABLE void openOfficialSpace();

Q_SIGNALS:
    void sessionChanged();
    void popularChanged();
    void cardsChanged();
    void officialBannerChanged();
    void joiningChanged();
    void notice(const QString &text);

private:
    void load();
    void applyCards(const boost::json::object &cards);
    void setJoining(bool joining);
    static QCoro::Task<void> loadCards(QPointer<CommunityDiscoveryState> self);
    static QCoro::Task<void> loadOfficialImage(QPointer<CommunityDiscoveryState> self);
    static QCoro::Task<void> join(QPointer<CommunityDiscoveryState> self, QString spaceId);

    QPointer<AppState> m_session;
    bool m_popular = false;
    bool m_loaded = false;
    DiscoveryCardModel m_official;
    DiscoveryCardModel m_popularRow;
    DiscoveryCardModel m_creators;
    DiscoveryCardModel m_other;
    QString m_creatorsCover;
    QString m_officialImage;
    bool m_joining = false;
};

} // namespace zuvo
