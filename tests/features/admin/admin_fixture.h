#pragma once

#include "await_task.h"
#include "core/theme/zuvo_theme.h"
#include "demo_session.h"
#include "qml_harness.h"
#include "standin_spaces.h"
#include "state/app_state.h"

#include <QQmlComponent>
#include <QQuickWindow>
#include <QTest>
#include <boost/json.hpp>
#include <memory>

namespace zuvo::testing {

inline QString decimalOf(std::initializer_list<int> numbers)
{
    PermissionBits value;
    for (int bit : numbers)
        value |= PermissionBits::bit(bit);
    return value.toDecimal();
}

// The demo world signed in, with two roles added to the demo account's own
// space (which has "组长" rank 1 and "书友" rank 2): "版主" (rank 3) and
// "新人" (rank 4, with bits 40, 50 and 60 that no switch shows), the friend
// holding only "新人", and a first text channel that denies sending by
// default.
struct AdminFixture
{
    AdminFixture()
    {
        AppState &state = demo.state();
        for (const StoatServer &space : state.derived()->spaceList()) {
            if (space.ownerId() == state.derived()->selfId())
                spaceId = space.id();
        }
        for (const StoatChannel &channel : state.derived()->serverChannels(spaceId)) {
            if (!channel.isVoice() && channelId.isEmpty())
                channelId = channel.id();
        }
        StandinSpaces &spaces = demo.demo().spaces();
        moderatorId = spaces.addRole(spaceId, QStringLiteral("版主"), 3, decimalOf({ 22, 23 }));
        newcomerId
            = spaces.addRole(spaceId, QStringLiteral("新人"), 4, decimalOf({ 20, 40, 50, 60 }));
        peerId = demo.demo().world().peerId;
        spaces.addMember(spaceId, peerId);
        for (boost::json::value &row : spaces.members[spaceId.toStdString()].as_array()) {
            if (row.as_object().at("_id").as_object().at("user").as_string()
                == peerId.toStdString())
                row.as_object()["roles"]
                    = boost::json::array { boost::json::string(newcomerId.toStdString()) };
        }
        spaces.channels[channelId.toStdString()].as_object()["default_permissions"]
            = boost::json::object { { "a", 0 }, { "d", 1 << 22 } };
        awaitTask(state.auth()->refreshReady());
        ready = QTest::qWaitFor([&] {
            const StoatServer *space = state.derived()->servers().find(spaceId);
            return space && space->roles().find(newcomerId);
        });
    }

    DemoSession demo;
    bool ready = false; // the added roles reached the snapshot
    QString spaceId;
    QString channelId;
    QString moderatorId;
    QString newcomerId;
    QString peerId;
};

// A page in a window with a page stack and the snack bar host, against the
// demo session; `page` is the QML of the page pushed on the stack.
class PageWindow
{
public:
    PageWindow(AppState &state, const QByteArray &page, bool dark)
    {
        AppState::setInstance(&state);
        ZuvoTheme::instance()->setMode(dark ? ZuvoTheme::Mode::Dark : ZuvoTheme::Mode::Light);
        QQmlComponent component(&harness.engine());
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Zuvo\n"
                          "ApplicationWindow { width: 400; height: 760; visible: true\n"
                          "  color: ZuvoTheme.surface\n"
                          "  StackView { id: stack; objectName: \"stack\"; anchors.fill: parent\n"
                          "    initialItem: Item {}\n"
                          "    Component.onCompleted: stack.push(page, {}, StackView.Immediate) }\n"
                          "  Component { id: page\n"
                              + page
                              + " }\n"
                                "  SnackBarHost { anchors.fill: parent } }",
                          QUrl(QStringLiteral("qrc:/test/AdminPageWindow.qml")));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window)
            qWarning() << component.errorString();
        this->dark = dark;
    }
    ~PageWindow() { AppState::setInstance(nullptr); }

    // Saves the window as a PNG when ZUVO_PNG_DIR names a folder.
    void saveIfAsked(const QString &name)
    {
        if (const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR"); !folder.isEmpty()) {
            QTest::qWait(400);
            window->grabWindow().save(folder + QLatin1Char('/') + name
                                      + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"))
                                      + QStringLiteral(".png"));
        }
    }

    QmlHarness harness;
    std::unique_ptr<QQuickWindow> window;
    bool dark = false;
};

} // namespace zuvo::testing
