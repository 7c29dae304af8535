/*
 * Pins down how message text becomes blocks and inline spans, and which web address is found first
 * in it. Parser results pass through the describe helpers, which flatten them into short strings
 * such as para[plain:a], so one table row can state a whole result. The tables feed
 * buildMarkupBlocks, markupInlineSpans and firstWebAddress, with the fixed names of testContext
 * where mentions matter. Seeded random lines then compare the scanner with regular expressions,
 * and the last test reads finished blocks from QML.
 */
#include "features/chat/message_markup.h"
#include "qml_harness.h"

#include <QQmlComponent>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace zuvo;
using namespace Qt::StringLiterals;

namespace {

// alice is known, ME is the signed-in user, every other id is unknown.
MentionContext testContext(const QString &selfId = u"ME"_s)
{
    // The names carry no at sign while the expected spans show @alice, so the markup code is what
    // adds it. An empty selfId stands for nobody being signed in.
    return { [](const QString &id) -> std::optional<QString> {
                if (id == u"U1"_s)
                    return u"alice"_s;
                if (id == u"ME"_s)
                    return u"me"_s;
                return std::nullopt;
            },
             selfId };
}

// Each kind needs a prefix of its own here, or a span of the wrong kind with the right text would
// pass a comparison.
QString describe(const MarkupSpan &span)
{
    switch (span.kind) {
    case markup::PlainSpan:
        return u"plain:"_s + span.text;
    case markup::BoldSpan:
        return u"bold:"_s + span.text;
    case markup::ItalicSpan:
        return u"italic:"_s + span.text;
    case markup::StrikeSpan:
        return u"strike:"_s + span.text;
    case markup::CodeSpan:
        return u"code:"_s + span.text;
    case markup::GroupMentionSpan:
        return u"group:"_s + span.text;
    case markup::UserMentionSpan:
        // One arg call fills all three places in a single pass, so a percent sign in a name is not
        // taken for a placeholder. The star marks the signed-in user: user(ME)*:@me against
        // user(U1):@alice.
        return u"user(%1)%2:%3"_s.arg(span.userId, span.mentionsSelf ? u"*"_s : QString(),
                                      span.text);
    }
    return QString();
}

// The bar shows where one span ends, so plain text wrongly split in two fails as well:
// [plain:a|plain:b] is not [plain:ab].
QString describe(const QList<MarkupSpan> &spans)
{
    QStringList parts;
    for (const MarkupSpan &span : spans)
        parts.append(describe(span));
    return u"["_s + parts.join(u'|') + u"]"_s;
}

// Code blocks are described by their raw text, the other blocks with content by their spans. A
// heading adds its level and a list item its marker.
QString describe(const MarkupBlock &block)
{
    switch (block.kind) {
    case markup::CodeBlock:
        return u"code:"_s + block.text;
    case markup::QuoteBlock:
        return u"quote"_s + describe(block.spans);
    case markup::HeadingBlock:
        return u"h%1"_s.arg(block.level) + describe(block.spans);
    case markup::ListItemBlock:
        return u"item "_s + block.marker + describe(block.spans);
    case markup::ParagraphBlock:
        return u"para"_s + describe(block.spans);
    case markup::GapBlock:
        return u"gap"_s;
    }
    return QString();
}

QStringList describe(const QList<MarkupBlock> &blocks)
{
    QStringList described;
    for (const MarkupBlock &block : blocks)
        described.append(describe(block));
    return described;
}

} // namespace

class TestMessageMarkup : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its rows by the _data suffix, so both have to be renamed together.
    void blocks_data();
    void blocks();
    void inlineSpans_data();
    void inlineSpans();
    void selfMentionNeedsASignedInUser();
    void mentionsWithoutNameLookupShowTheId();
    void randomLinesAgreeWithPatterns();
    void webAddress_data();
    void webAddress();
    void viewsReadBlocksAndSpans();
};

void TestMessageMarkup::blocks_data()
{
    // QFETCH looks columns up by these names at run time, so they must match the variables in
    // blocks().
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("expected");

    // Fences
    QTest::newRow("fence with language, indented lines kept")
        << u"```cpp\n  int a;\n    b();\n```"_s << QStringList { u"code:  int a;\n    b();"_s };
    // Once a fence is open, the heading, list and quote rules are off until it closes or the text
    // ends.
    QTest::newRow("unclosed fence runs to the end")
        << u"x\n```\n# not a heading\n- not an item\n> not a quote"_s
        << QStringList { u"para[plain:x]"_s,
                         u"code:# not a heading\n- not an item\n> not a quote"_s };
    QTest::newRow("fences preceded by white space count")
        << u"  ```\ncode\n\t```\nafter"_s << QStringList { u"code:code"_s, u"para[plain:after]"_s };
    // A fence counts only when nothing but white space stands before it on its line. Here "see"
    // comes first, so x is not code either.
    QTest::newRow("text before the fence is a paragraph")
        << u"see ```\nx"_s << QStringList { u"para[plain:see ```]"_s, u"para[plain:x]"_s };
    // Both the empty line and the one holding two spaces go, which leaves just "a".
    QTest::newRow("trailing empty lines in code are trimmed")
        << u"```\na\n\n  \n```"_s << QStringList { u"code:a"_s };
    // The block is still produced with empty text, not left out.
    QTest::newRow("fence closed at once gives an empty box")
        << u"```\n```"_s << QStringList { u"code:"_s };
    QTest::newRow("code is not marked up")
        << u"```\n**b** <@U1>\n```"_s << QStringList { u"code:**b** <@U1>"_s };
    QTest::newRow("two code blocks")
        << u"```\na\n```\n```\nb\n```"_s << QStringList { u"code:a"_s, u"code:b"_s };

    // Quotes
    QTest::newRow("quote with space") << u"> text"_s << QStringList { u"quote[plain:text]"_s };
    QTest::newRow("quote without space") << u">text"_s << QStringList { u"quote[plain:text]"_s };
    // One of the two spaces belongs to the marker, the other stays in the quoted text.
    QTest::newRow("only one space is taken")
        << u">  text"_s << QStringList { u"quote[plain: text]"_s };
    QTest::newRow("indented quote marker is a paragraph")
        << u" > text"_s << QStringList { u"para[plain: > text]"_s };
    QTest::newRow("quote marker alone") << u">"_s << QStringList { u"quote[]"_s };
    QTest::newRow("quote with markup")
        << u"> **b** <@U1>"_s << QStringList { u"quote[bold:b|plain: |user(U1):@alice]"_s };
    // A quoted line gets inline markup only. The block rules are not applied again to what follows
    // the marker.
    QTest::newRow("quote of a heading stays a quote")
        << u"> # a"_s << QStringList { u"quote[plain:# a]"_s };

    // Headings
    QTest::newRow("three heading levels")
        << u"# one\n## two\n### three"_s
        << QStringList { u"h1[plain:one]"_s, u"h2[plain:two]"_s, u"h3[plain:three]"_s };
    QTest::newRow("four hashes is a paragraph")
        << u"#### four"_s << QStringList { u"para[plain:#### four]"_s };
    QTest::newRow("hash without space is a paragraph")
        << u"#tag"_s << QStringList { u"para[plain:#tag]"_s };
    QTest::newRow("white space after the hashes is dropped")
        << u"#\t  spaced"_s << QStringList { u"h1[plain:spaced]"_s };
    QTest::newRow("heading keeps its inline markup")
        << u"## *it* `c`"_s << QStringList { u"h2[italic:it|plain: |code:c]"_s };
    // Lines are split at \n alone, so the first one is "# title\r". Heading text may not contain
    // \r, so the whole line falls back to a paragraph and keeps its hash.
    QTest::newRow("heading with a Windows line end is a paragraph")
        << u"# title\r\nnext"_s
        << QStringList { u"para[plain:# title\r]"_s, u"para[plain:next]"_s };
    // Unlike in the row above, \r directly follows the space and counts as white space after the
    // hash. It is dropped with the space, which leaves a heading without spans.
    QTest::newRow("heading with nothing but spaces after the hash")
        << u"# \r"_s << QStringList { u"h1[]"_s };

    // List items
    QTest::newRow("dash and star items")
        << u"- one\n* two"_s << QStringList { u"item •[plain:one]"_s, u"item •[plain:two]"_s };
    QTest::newRow("numbered item")
        << u"12. twelve"_s << QStringList { u"item 12.[plain:twelve]"_s };
    QTest::newRow("number with parenthesis is a paragraph")
        << u"1) one"_s << QStringList { u"para[plain:1) one]"_s };
    QTest::newRow("marker without space is a paragraph")
        << u"-one\n1.one"_s << QStringList { u"para[plain:-one]"_s, u"para[plain:1.one]"_s };
    // The first star and its space are taken as the list marker before inline markup is read, so
    // only *x* is left to become italic.
    QTest::newRow("star followed by italic is an item")
        << u"* *x*"_s << QStringList { u"item •[italic:x]"_s };
    QTest::newRow("list item with a Windows line end is a paragraph")
        << u"- a\r"_s << QStringList { u"para[plain:- a\r]"_s };
    // Only the ASCII digits 0 to 9 make a number, so a general Unicode digit test would break this
    // row.
    QTest::newRow("full-width digit is no number")
        << u"１. a"_s << QStringList { u"para[plain:１. a]"_s };

    // Paragraphs and gaps
    QTest::newRow("paragraph keeps its white space")
        << u"  indented  "_s << QStringList { u"para[plain:  indented  ]"_s };
    // The text splits into four lines, "a", two empty ones and "b", and each empty line gives its
    // own gap.
    QTest::newRow("two empty lines give two gaps")
        << u"a\n\n\nb"_s
        << QStringList { u"para[plain:a]"_s, u"gap"_s, u"gap"_s, u"para[plain:b]"_s };
    QTest::newRow("only white space is a gap") << u" \t"_s << QStringList { u"gap"_s };
    // U+FEFF is not a space to QChar::isSpace, so a check built on that alone would turn this line
    // into a paragraph.
    QTest::newRow("ideographic and no-break spaces are white space")
        << u"\u3000\u00A0\uFEFF"_s << QStringList { u"gap"_s };
    // The split leaves an empty last line after the line feed, and it counts like any other empty
    // line.
    QTest::newRow("trailing line feed gives a gap")
        << u"a\n"_s << QStringList { u"para[plain:a]"_s, u"gap"_s };
    QTest::newRow("carriage return stays in the line")
        << u"a\r\nb"_s << QStringList { u"para[plain:a\r]"_s, u"para[plain:b]"_s };
    QTest::newRow("web address stays plain text")
        << u"see https://example.com/a_b"_s
        << QStringList { u"para[plain:see https://example.com/a_b]"_s };
}

void TestMessageMarkup::blocks()
{
    QFETCH(QString, content);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(buildMarkupBlocks(content, testContext())), expected);
}

void TestMessageMarkup::inlineSpans_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("all four styles with text between")
        << u"a **b** c *i* d ~~s~~ e `x` f"_s
        << u"[plain:a |bold:b|plain: c |italic:i|plain: d |strike:s|plain: e |code:x|plain: f]"_s;
    QTest::newRow("plain only") << u"你好"_s << u"[plain:你好]"_s;
    QTest::newRow("empty line") << QString() << u"[]"_s;
    QTest::newRow("chinese around bold")
        << u"你好**世界**吗"_s << u"[plain:你好|bold:世界|plain:吗]"_s;

    // Styled text needs a closing marker and at least one character inside, so this row and the
    // next two stay a single plain span.
    QTest::newRow("lone pair of asterisks") << u"a ** b"_s << u"[plain:a ** b]"_s;
    QTest::newRow("four asterisks") << u"****"_s << u"[plain:****]"_s;
    QTest::newRow("two backticks") << u"``"_s << u"[plain:``]"_s;
    // At the first star neither bold nor italic can match, because bold lacks its second closing
    // star and italic may not contain one. The scan moves on by one character, where *a* matches.
    QTest::newRow("unclosed bold falls back to italic") << u"**a*"_s << u"[plain:*|italic:a]"_s;
    // Three stars cannot open bold at the first one, since bold text may not hold a star. From the
    // second star **a** matches, leaving one plain star on either side.
    QTest::newRow("triple asterisks") << u"***a***"_s << u"[plain:*|bold:a|plain:*]"_s;
    QTest::newRow("adjacent italics") << u"*a**b*"_s << u"[italic:a|italic:b]"_s;
    // Strike text may not contain any tilde, so the single one in the middle spoils the match and
    // the whole line stays one plain span.
    QTest::newRow("single tilde inside strike") << u"~~a~b~~"_s << u"[plain:~~a~b~~]"_s;
    QTest::newRow("single tildes") << u"~a~"_s << u"[plain:~a~]"_s;
    QTest::newRow("bold may hold spaces and tildes") << u"**a ~~b~~**"_s << u"[bold:a ~~b~~]"_s;

    // Mentions and styles inside a styled span stay literal text, so spans never nest.
    QTest::newRow("inner text is not read further")
        << u"**<@U1>** `**x**` *@here*"_s
        << u"[bold:<@U1>|plain: |code:**x**|plain: |italic:@here]"_s;

    QTest::newRow("known user") << u"hi <@U1>!"_s << u"[plain:hi |user(U1):@alice|plain:!]"_s;
    QTest::newRow("unknown user shows the id") << u"<@01ZZ>"_s << u"[user(01ZZ):@01ZZ]"_s;
    QTest::newRow("signed-in user stands out") << u"<@ME>"_s << u"[user(ME)*:@me]"_s;
    // Ids consist of ASCII letters and digits only. Anything else before the closing bracket
    // leaves the token as plain text.
    QTest::newRow("id with underscore is text") << u"<@a_b>"_s << u"[plain:<@a_b>]"_s;
    QTest::newRow("id with dash is text") << u"<@a-b>"_s << u"[plain:<@a-b>]"_s;
    QTest::newRow("empty id is text") << u"<@>"_s << u"[plain:<@>]"_s;
    QTest::newRow("adjacent tokens") << u"<@U1><@ME>"_s << u"[user(U1):@alice|user(ME)*:@me]"_s;

    // Group mentions need no word boundary on either side, as this row and the next show.
    QTest::newRow("everyone after a word") << u"hi@everyone"_s << u"[plain:hi|group:@everyone]"_s;
    QTest::newRow("here before letters") << u"@hereafter"_s << u"[group:@here|plain:after]"_s;
    QTest::newRow("other at-words are text") << u"@every @her"_s << u"[plain:@every @her]"_s;
    QTest::newRow("case matters") << u"@Here"_s << u"[plain:@Here]"_s;
}

void TestMessageMarkup::inlineSpans()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(describe(markupInlineSpans(line, testContext())), expected);
}

void TestMessageMarkup::selfMentionNeedsASignedInUser()
{
    // The name is still looked up, but the star is missing: with an empty selfId not even ME
    // counts as a mention of oneself.
    QCOMPARE(describe(markupInlineSpans(u"<@ME> <@U1>"_s, testContext(QString()))),
             u"[user(ME):@me|plain: |user(U1):@alice]"_s);
}

void TestMessageMarkup::mentionsWithoutNameLookupShowTheId()
{
    // A default context has no lookup set. The token must still become a user mention, with the id
    // in place of the name.
    QCOMPARE(describe(markupInlineSpans(u"<@U1>"_s, MentionContext())), u"[user(U1):@U1]"_s);
}

// Lines built from the characters the markup reacts to, read once by the
// scanner and once by plain patterns that spell out the same rules.
void TestMessageMarkup::randomLinesAgreeWithPatterns()
{
    // The white space is spelled out because \s in QRegularExpression covers only ASCII unless
    // Unicode properties are switched on, and U+FEFF would be missing even then.
    const QString space = u"[\\x{09}-\\x{0D}\\x{20}\\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}"
                          u"\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]"_s;
    const QString notLineEnd = u"[^\\n\\r\\x{2028}\\x{2029}]"_s;
    // No two alternatives can match at the same position: bold needs two stars, while italic needs
    // a star followed by something else. Their order therefore does not affect the result.
    const QRegularExpression inlinePattern(
        u"(\\*\\*[^*]+\\*\\*)|(\\*[^*\\n]+\\*)|(~~[^~]+~~)|(`[^`\\n]+`)|(<@[A-Za-z0-9]+>)|(@everyone|@here)"_s);
    // Group 1 holds the hashes, whose count is the level, and group 2 the text after the white
    // space. The \z demands the true end of the line, where $ would also accept a line feed there.
    const QRegularExpression headingPattern(u"^(#{1,3})%1+(%2*)\\z"_s.arg(space, notLineEnd));
    const QRegularExpression listPattern(u"^([-*]|[0-9]+\\.)%1+(%2*)\\z"_s.arg(space, notLineEnd));
    const MentionContext context = testContext();

    // No piece holds a line feed, so each line makes exactly one block. Three single backticks in
    // a row can still form a fence.
    const QStringList pieces { u"*"_s,  u"**"_s, u"~"_s,      u"~~"_s,        u"`"_s,
                               u"<@"_s, u">"_s,  u"U1"_s,     u"a_"_s,        u"@here"_s,
                               u"@"_s,  u"#"_s,  u"-"_s,      u"12."_s,       u" "_s,
                               u"\t"_s, u"\r"_s, u"\u3000"_s, u"@everyone"_s, u"字"_s };
    // The fixed seed gives the same lines on every run, so a failure can be repeated.
    QRandomGenerator random(18);
    for (int round = 0; round < 5000; ++round) {
        QString line;
        // The upper bound is exclusive, so a line has 1 to 11 pieces and is never empty.
        for (int n = random.bounded(1, 12); n > 0; --n)
            line += pieces[random.bounded(int(pieces.size()))];

        // The expected spans come from cutting the line where the pattern matches and reading each
        // part alone. For "#*U1*-" the match covers positions 1 to 4, so the parts are "#", "*U1*"
        // and "-", giving [plain:#|italic:U1|plain:-].
        QList<MarkupSpan> expected;
        qsizetype plainFrom = 0;
        for (auto it = inlinePattern.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (match.capturedStart() > plainFrom)
                expected += markupInlineSpans(
                    line.mid(plainFrom, match.capturedStart() - plainFrom), context);
            const QList<MarkupSpan> styled = markupInlineSpans(match.captured(), context);
            // QCOMPARE leaves the function on a mismatch, so styled[0] is read only when there is
            // a span.
            QCOMPARE(styled.size(), 1);
            QVERIFY2(styled[0].kind != markup::PlainSpan, qPrintable(line));
            expected += styled;
            plainFrom = match.capturedEnd();
        }
        if (plainFrom < line.size())
            expected += markupInlineSpans(line.mid(plainFrom), context);
        QVERIFY2(describe(markupInlineSpans(line, context)) == describe(expected),
                 qPrintable(line));

        // value(0) returns a default block for an empty list, where an index would be out of
        // range.
        const MarkupBlock block = buildMarkupBlocks(line, context).value(0);
        const QRegularExpressionMatch heading = headingPattern.match(line);
        const QRegularExpressionMatch item = listPattern.match(line);
        // Quotes and fences are recognised before headings and list items and have no pattern
        // here. The inline comparison above has already covered these lines.
        if (line.startsWith(u'>') || line.trimmed().startsWith(u"```"_s))
            continue;
        if (heading.hasMatch()) {
            QVERIFY2(block.kind == markup::HeadingBlock, qPrintable(line));
            QCOMPARE(qsizetype(block.level), heading.capturedLength(1));
            QCOMPARE(describe(block.spans),
                     describe(markupInlineSpans(heading.captured(2), context)));
        } else if (item.hasMatch()) {
            QVERIFY2(block.kind == markup::ListItemBlock, qPrintable(line));
            QCOMPARE(describe(block.spans), describe(markupInlineSpans(item.captured(2), context)));
        } else {
            // A line that is neither heading nor item must not become any other kind. White space
            // alone gives a gap, everything else a paragraph.
            QVERIFY2(block.kind == markup::ParagraphBlock || block.kind == markup::GapBlock,
                     qPrintable(line));
        }
    }
}

void TestMessageMarkup::webAddress_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first of two") << u"a https://one.example/x b http://two.example"_s
                                  << u"https://one.example/x"_s;
    QTest::newRow("http") << u"http://a.example/?q=1#f"_s << u"http://a.example/?q=1#f"_s;
    QTest::newRow("inside parentheses")
        << u"(see https://a.example/p)"_s << u"https://a.example/p"_s;
    QTest::newRow("angle brackets") << u"<https://a.example>"_s << u"https://a.example"_s;
    // The closing corner bracket ends the address, but the Chinese character before it stays, so
    // the end is not simply the first non-ASCII character.
    QTest::newRow("corner brackets")
        << u"「https://a.example/页」后"_s << u"https://a.example/页"_s;
    QTest::newRow("ended by a line feed") << u"https://a.example\nnext"_s << u"https://a.example"_s;
    QTest::newRow("ended by an ideographic space")
        << u"https://a.example\u3000下"_s << u"https://a.example"_s;
    QTest::newRow("glued to a word") << u"xhttps://a.example"_s << u"https://a.example"_s;
    QTest::newRow("upper-case scheme") << u"HTTPS://a.example"_s << QString();
    QTest::newRow("other scheme") << u"ftp://a.example javascript:x"_s << QString();
    // A scheme with nothing after it is skipped and the search goes on, instead of ending with no
    // result.
    QTest::newRow("scheme alone, then a real one")
        << u"https:// and https://b.example"_s << u"https://b.example"_s;
    QTest::newRow("httpx is no scheme") << u"httpx://a.example"_s << QString();
    QTest::newRow("none") << u"no address"_s << QString();
}

void TestMessageMarkup::webAddress()
{
    QFETCH(QString, content);
    QFETCH(QString, expected);
    QCOMPARE(firstWebAddress(content), expected);
}

void TestMessageMarkup::viewsReadBlocksAndSpans()
{
    // Declared before the component and the view, the harness and its engine are destroyed last.
    testing::QmlHarness harness;
    QQmlComponent component(&harness.engine());
    component.setData(R"(
        import QtQml
        import Zuvo
        QtObject {
            property var blocks: []
            readonly property bool isList: blocks.length === 1
                && blocks[0].kind === Markup.ListItemBlock && blocks[0].marker === "3."
            readonly property bool chip: blocks.length === 1
                && blocks[0].spans[1].kind === Markup.UserMentionSpan
                && blocks[0].spans[1].text === "@me" && blocks[0].spans[1].userId === "ME"
                && blocks[0].spans[1].mentionsSelf
        })"_ba,
                      QUrl());
    std::unique_ptr<QObject> view(component.create());
    QVERIFY2(view, qPrintable(component.errorString()));

    // This gives one list item with marker "3." and the spans "hi " and @me, which is why the view
    // looks for the mention at index 1.
    const QList<MarkupBlock> blocks = buildMarkupBlocks(u"3. hi <@ME>"_s, testContext());
    QVariantList list;
    // Wrapping the blocks one by one gives QML a plain array, so blocks.length and blocks[0] work
    // in the bindings.
    for (const MarkupBlock &block : blocks)
        list.append(QVariant::fromValue(block));
    // Setting the property makes both bindings run again. With the initial empty array their
    // length check stops them before they touch blocks[0].
    view->setProperty("blocks", list);
    QVERIFY(view->property("isList").toBool());
    QVERIFY(view->property("chip").toBool());
    ZUVO_VERIFY_NO_QML_WARNINGS(harness);
}

QTEST_MAIN(TestMessageMarkup)
#include "tst_message_markup.moc"
