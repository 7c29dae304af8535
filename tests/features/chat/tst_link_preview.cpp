/*
 * Drives a link preview through a demo session and checks what it shows and which address it would
 * open. Each test builds a fresh session, plants an embed answer where the default data is not
 * enough, then hands the preview its session and after that the address. The answer comes in
 * through the event loop, so the tests wait for it before they read the result.
 */
#include "demo_session.h"
#include "features/chat/link_preview.h"
#include "standin_spaces.h"

#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

class TestLinkPreview : public QObject
{
    Q_OBJECT

private slots:
    void showsThePreviewOfTheAddress()
    {
        DemoSession demo;
        LinkPreview preview;
        preview.setSession(&demo.state());
        preview.setUrl(u"https://zuvo.test/reading-club"_s);
        QTRY_VERIFY(preview.shown());
        QCOMPARE(preview.siteName(), u"ZUVO 读书会"_s);
        QCOMPARE(preview.title(), u"本周书目：余华《活着》"_s);
        QCOMPARE(preview.accent(), QColor(0x4CAF50));
        QCOMPARE(preview.target(), QUrl(u"https://zuvo.test/reading-club"_s));
    }

    // An answer that is not a web page's preview shows nothing.
    void nothingWithoutAPreview()
    {
        DemoSession demo;
        // The answer is planted before setUrl, so the lookup that follows finds it.
        demo.demo().spaces().embeds["https://zuvo.test/nothing-here"]
            = boost::json::object { { "type", "None" } };
        LinkPreview preview;
        preview.setSession(&demo.state());
        preview.setUrl(u"https://zuvo.test/nothing-here"_s);
        // The wait is on the entry, not on the preview: shown() is false before the answer as well
        // as after it, so checking it too early would prove nothing.
        EmbedEntry *entry = demo.state().embeds()->embed(u"https://zuvo.test/nothing-here"_s);
        QTRY_VERIFY(!entry->loading());
        QVERIFY(!preview.shown());
    }

    // A preview opens its own address only when that is a web page; any
    // other scheme falls back to the address the message holds.
    void opensOnlyWebPages_data()
    {
        QTest::addColumn<QString>("embedUrl");
        QTest::addColumn<QString>("opened");
        const QString matched = u"https://zuvo.test/page"_s;
        QTest::newRow("https") << u"https://other.test/a"_s << u"https://other.test/a"_s;
        QTest::newRow("http") << u"http://other.test/a"_s << u"http://other.test/a"_s;
        QTest::newRow("file") << u"file:///etc/passwd"_s << matched;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << matched;
        QTest::newRow("custom scheme") << u"zuvo://wallet"_s << matched;
        QTest::newRow("no host") << u"https:///x"_s << matched;
    }
    void opensOnlyWebPages()
    {
        QFETCH(QString, embedUrl);
        QFETCH(QString, opened);
        DemoSession demo;
        const QString matched = u"https://zuvo.test/page"_s;
        demo.demo().spaces().embeds[matched.toStdString()] = boost::json::object {
            { "type", "Website" }, { "url", embedUrl.toStdString() }, { "title", "标题" }
        };
        LinkPreview preview;
        preview.setSession(&demo.state());
        preview.setUrl(matched);
        QTRY_VERIFY(preview.shown());
        QCOMPARE(preview.target(), QUrl(opened));
    }
};

// A QCoreApplication is enough: it gives QTRY_VERIFY an event loop and needs no display.
QTEST_GUILESS_MAIN(TestLinkPreview)
#include "tst_link_preview.moc"
