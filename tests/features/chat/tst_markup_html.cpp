/*
 * Compares the HTML built from lists of message spans, character by character, with the expected
 * strings. One table feeds one test method, which passes the same mention colour and code
 * background for each row, so the colours in the expected strings come from that call and not from
 * the spans. Even the order of attributes and style properties is fixed by these rows.
 */
#include "features/chat/markup_html.h"

#include <QTest>

using namespace zuvo;
using namespace Qt::StringLiterals;

// The macro must stand at global scope, ahead of the table that uses the list as a column type.
Q_DECLARE_METATYPE(QList<zuvo::MarkupSpan>)

// The view's rich text is written by us: whatever a message holds stays text.
class TestMarkupHtml : public QObject
{
    Q_OBJECT

private slots:
    void spans_data()
    {
        QTest::addColumn<QList<MarkupSpan>>("spans");
        QTest::addColumn<QString>("html");
        // User and self have defaults, so only the user mention rows need to give them.
        const auto span = [](markup::SpanKind kind, const QString &text, const QString &user = {},
                             bool self = false) {
            return MarkupSpan { kind, text, user, self };
        };
        QTest::newRow("tags in text are escaped")
            << QList { span(markup::PlainSpan, u"<img src=x onerror=1> & <b>"_s) }
            << u"&lt;img src=x onerror=1&gt; &amp; &lt;b&gt;"_s;
        QTest::newRow("styles") << QList { span(markup::BoldSpan, u"粗"_s),
                                           span(markup::ItalicSpan, u"斜"_s),
                                           span(markup::StrikeSpan, u"删"_s) }
                                << u"<b>粗</b><i>斜</i><s>删</s>"_s;
        QTest::newRow("code keeps its text")
            << QList { span(markup::CodeSpan, u"a<b"_s) }
            << u"<code style=\"background-color:#333333\">a&lt;b</code>"_s;
        // The quote turns into %22, the space into %20 and the equals sign into %3D, so the id
        // cannot end the href attribute and begin another one.
        QTest::newRow("a user id cannot leave its link")
            << QList { span(markup::UserMentionSpan, u"@x"_s, u"\" onclick=\"1"_s) }
            << u"<a href=\"user:%22%20onclick%3D%221\" style=\"text-decoration:none;"
               "font-weight:600;color:#ff0000;background-color:#2eff0000\">@x</a>"_s;
        // The mention colour at 18 %, one's own mention at 45 %.
        QTest::newRow("own chip is tinted stronger")
            << QList { span(markup::UserMentionSpan, u"@我"_s, u"U1"_s, true) }
            << u"<a href=\"user:U1\" style=\"text-decoration:none;font-weight:600;"
               "color:#ff0000;background-color:#73ff0000\">@我</a>"_s;
        // A group mention has no user to link to, so it is a span without href. Its alpha comes
        // first in the colour: 0.18 × 255 = 45.9, rounded to 46, is 2e; 0.45 × 255 = 114.75,
        // rounded to 115, gives the 73 above.
        QTest::newRow("everyone")
            << QList { span(markup::GroupMentionSpan, u"@everyone"_s) }
            << u"<span style=\"text-decoration:none;font-weight:600;"
               "color:#ff0000;background-color:#2eff0000\">@everyone</span>"_s;
        QTest::newRow("here") << QList { span(markup::GroupMentionSpan, u"@here"_s) }
                              << u"<span style=\"text-decoration:none;font-weight:600;"
                                 "color:#ff0000;background-color:#2eff0000\">@here</span>"_s;
    }
    void spans()
    {
        QFETCH(QList<MarkupSpan>, spans);
        QFETCH(QString, html);
        QCOMPARE(MarkupHtml::spansHtml(spans, QColor(0xff0000), QColor(0x333333)), html);
    }
};

QTEST_GUILESS_MAIN(TestMarkupHtml)
#include "tst_markup_html.moc"
