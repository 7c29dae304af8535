/*
 * Runs one set of damaged inputs against readers from several modules, to prove that none of them
 * accepts a valid value with something extra before or after it. Each reader is wrapped in a
 * function from text to bool, so ids, links, amounts and host names share one table. The data slot
 * combines each reader with each extra piece, and the test slot works out the expected answer from
 * the row's name.
 */
#include "config/instance_resolver.h"
#include "core/deep_link/deep_intent.h"
#include "core/models/whole_text.h"
#include "core/voice/voice_tip_order.h"
#include "features/discovery/discovery_cards.h"

#include <QTest>
#include <QUrl>
#include <boost/json/serialize.hpp>
#include <functional>

using namespace zuvo;
using namespace Qt::StringLiterals;

namespace {

using Reader = std::function<bool(const QString &text)>;

// Percent-encoding carries line breaks and NUL through the URL, so the link parser has to judge
// the decoded value itself.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

const QString host = u"zuvo.example"_s;
const QString requestId = u"abcdefghijABCDEFGHIJ0123456789_-abcdefghijk"_s; // 43

} // namespace

// Qt Test stores column values by meta type, so the function type must be declared before it can
// be used in addColumn and QFETCH.
Q_DECLARE_METATYPE(Reader)

// Every reader of an id or a number decides on the WHOLE text: a line break,
// a line separator or a NUL after a valid value makes it invalid.
class TestWholeText : public QObject
{
    Q_OBJECT

private slots:
    void wholeTextOnly_data()
    {
        QTest::addColumn<Reader>("accepts");
        QTest::addColumn<QString>("valid");

        const QList<std::tuple<const char *, Reader, QString>> readers {
            { "id shape",
              [](const QString &t) { return WholeText(u"[A-Za-z0-9]{1,64}"_s).matches(t); },
              u"abc"_s },
            { "decimal", [](const QString &t) { return wholeDecimal(t, 7).has_value(); }, u"3"_s },
            { "app link channel id",
              [](const QString &t) {
                  // Comparing the id with the input also catches a parser that would trim the
                  // extra character and accept the rest.
                  const auto intent = parseDeepLink(u"zuvo://chat?roomId="_s + encoded(t), host);
                  return intent && intent->channelId() == t;
              },
              u"abc"_s },
            { "sign-in request id",
              [](const QString &t) {
                  return parseDeepLink(
                             u"https://"_s + host + u"/webapp/?request_id="_s + encoded(t), host)
                      .has_value();
              },
              requestId },
            { "stored tip order",
              [](const QString &t) {
                  // The order is written out and read back, so a line feed arrives escaped in
                  // valid JSON, and a refusal concerns the id and not broken syntax.
                  VoiceTipOrder order { t, u"C1"_s, u"u2"_s, 100, VoiceTipOrder::environmentName };
                  QString stored = QString::fromStdString(boost::json::serialize(order.toJson()));
                  return VoiceTipOrder::fromText(stored).has_value();
              },
              u"0123456789abcdef"_s },
            { "tip amount", [](const QString &t) { return VoiceTipOrder::parseAmount(t) != 0; },
              u"3"_s },
            { "join target", [](const QString &t) { return discovery::isJoinTarget(t); }, u"L"_s },
            { "host", [](const QString &t) { return InstanceResolver::isHostForm(t); },
              u"example.com:8443"_s },
        };
        // The single characters are built from QChar, so the NUL is a real character of the text
        // and not its end.
        const QList<std::pair<const char *, QString>> tails {
            { "LF", u"\n"_s },
            { "CRLF", u"\r\n"_s },
            { "U+2028", QString(QChar(0x2028)) },
            { "NUL", QString(QChar(0)) },
            { "space", u" "_s },
        };
        for (const auto &[name, accepts, valid] : readers) {
            QTest::addRow("%s: valid", name) << accepts << valid;
            for (const auto &[tailName, tail] : tails) {
                // The endings "after" and "before" carry meaning: the test slot reads them to
                // decide what to expect.
                QTest::addRow("%s: %s after", name, tailName) << accepts << valid + tail;
                QTest::addRow("%s: %s before", name, tailName) << accepts << tail + valid;
            }
        }
    }

    void wholeTextOnly()
    {
        QFETCH(Reader, accepts);
        QFETCH(QString, valid);
        // "decimal: valid" must be accepted, while "decimal: LF after" must be refused. Renaming
        // the rows above changes the expected result.
        const bool isValid = !QString::fromLatin1(QTest::currentDataTag()).endsWith(u"after")
            && !QString::fromLatin1(QTest::currentDataTag()).endsWith(u"before");
        QCOMPARE(accepts(valid), isValid);
    }
};

QTEST_GUILESS_MAIN(TestWholeText)
#include "tst_whole_text.moc"
