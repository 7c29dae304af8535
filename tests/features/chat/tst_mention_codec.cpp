/*
 * Pins down the translation between mentions as typed, @name, and as sent, <@id>. Decoding takes a
 * map from id to name, encoding one from name to id, and the tables probe where a token or a name
 * begins and ends. Two further tests require that an unchanged text comes back without a new copy,
 * and the last one sends a text through both directions.
 */
#include "features/chat/mention_codec.h"

#include <QTest>

using namespace zuvo;
using namespace Qt::StringLiterals;

using NameMap = QHash<QString, QString>;
// The alias is needed because the comma in QHash<QString, QString> would split the macro's
// argument in two.
Q_DECLARE_METATYPE(NameMap)

class TestMentionCodec : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void decodeReturnsTheSameTextWhenNothingChanges();
    void encode_data();
    void encode();
    void encodeReturnsTheSameTextWhenNothingChanges();
    void roundTrip();
};

void TestMentionCodec::decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<NameMap>("idToName");
    QTest::addColumn<QString>("expected");

    const NameMap bob { { u"01ABC"_s, u"bob"_s } };
    QTest::newRow("known id") << u"hi <@01ABC>"_s << bob << u"hi @bob"_s;
    QTest::newRow("empty map") << u"hi <@01ABC>"_s << NameMap() << u"hi <@01ABC>"_s;
    QTest::newRow("unknown id stays a token") << u"<@01ABC> <@ZZZ>"_s << bob << u"@bob <@ZZZ>"_s;
    // Dash and underscore belong to an id, a dot does not: <@a.b> stays as it is even though the
    // map knows a.b.
    QTest::newRow("dash and underscore")
        << u"<@a_b-c>"_s << NameMap { { u"a_b-c"_s, u"x"_s } } << u"@x"_s;
    QTest::newRow("dot in id") << u"<@a.b>"_s << NameMap { { u"a.b"_s, u"x"_s } } << u"<@a.b>"_s;
    QTest::newRow("no id") << u"<@>"_s << NameMap { { u""_s, u"x"_s } } << u"<@>"_s;
    QTest::newRow("case sensitive") << u"<@01abc>"_s << bob << u"<@01abc>"_s;
    // Inserted names are not scanned again: <@A> gives @<@B>, and that <@B> stays although B is in
    // the map.
    QTest::newRow("name looking like a token is not decoded again")
        << u"<@A>"_s << NameMap { { u"A"_s, u"<@B>"_s }, { u"B"_s, u"b"_s } } << u"@<@B>"_s;
    // The name goes in literally. Used as a regular expression's replacement text, \1 would be
    // read as a group reference.
    QTest::newRow("name with back-reference text")
        << u"<@A>"_s << NameMap { { u"A"_s, u"\\1$0"_s } } << u"@\\1$0"_s;
    QTest::newRow("adjacent tokens")
        << u"<@A><@B>"_s << NameMap { { u"A"_s, u"a"_s }, { u"B"_s, u"b"_s } } << u"@a@b"_s;
}

void TestMentionCodec::decode()
{
    QFETCH(QString, text);
    QFETCH(NameMap, idToName);
    QFETCH(QString, expected);
    QCOMPARE(decodeMentions(text, idToName), expected);
}

void TestMentionCodec::decodeReturnsTheSameTextWhenNothingChanges()
{
    // constData() yields an address, so equal values mean that the result shares the input's
    // buffer. An equal copy would fail here.
    const QString plain = u"no tokens here"_s;
    QCOMPARE(decodeMentions(plain, { { u"A"_s, u"a"_s } }).constData(), plain.constData());
    const QString unknown = u"<@Z>"_s;
    QCOMPARE(decodeMentions(unknown, { { u"A"_s, u"a"_s } }).constData(), unknown.constData());
}

void TestMentionCodec::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<NameMap>("nameToId");
    QTest::addColumn<QString>("expected");

    const NameMap bob { { u"bob"_s, u"01ABC"_s } };
    QTest::newRow("punctuation after") << u"hi @bob!"_s << bob << u"hi <@01ABC>!"_s;
    // What stands before the @ decides as well: after an ASCII letter or another @ nothing is
    // encoded.
    QTest::newRow("word character before") << u"mail@bob"_s << bob << u"mail@bob"_s;
    QTest::newRow("at before") << u"@@bob"_s << bob << u"@@bob"_s;
    QTest::newRow("longer word") << u"@bobby"_s << bob << u"@bobby"_s;
    QTest::newRow("case matters") << u"@Bob"_s << bob << u"@Bob"_s;
    QTest::newRow("every occurrence") << u"@bob @bob"_s << bob << u"<@01ABC> <@01ABC>"_s;

    const NameMap zhang { { u"张三"_s, u"X"_s } };
    // Chinese characters next to a mention do not block it, on either side, while an ASCII letter
    // after the name does: @张三abc stays plain.
    QTest::newRow("chinese before") << u"你好@张三"_s << zhang << u"你好<@X>"_s;
    QTest::newRow("chinese after") << u"@张三你好"_s << zhang << u"<@X>你好"_s;
    QTest::newRow("ascii after chinese name") << u"@张三abc"_s << zhang << u"@张三abc"_s;
    // The longer name has to win. With 张 tried first, @张三 would become <@A>三, since a Chinese
    // character may follow a name.
    QTest::newRow("longest first")
        << u"@张三 @张"_s << NameMap { { u"张"_s, u"A"_s }, { u"张三"_s, u"B"_s } }
        << u"<@B> <@A>"_s;
    // The dot in a name matches only a dot, so @axb is left alone.
    QTest::newRow("pattern characters literal")
        << u"@a.b @axb"_s << NameMap { { u"a.b"_s, u"D"_s } } << u"<@D> @axb"_s;
    // An empty name must be skipped, or a bare @ would turn into a token; an empty id would give
    // <@>, which decoding does not accept.
    QTest::newRow("empty name") << u"@ hi"_s << NameMap { { u""_s, u"E"_s } } << u"@ hi"_s;
    QTest::newRow("empty id") << u"@bob"_s << NameMap { { u"bob"_s, u""_s } } << u"@bob"_s;
    QTest::newRow("everyone stays plain") << u"@everyone @here"_s << bob << u"@everyone @here"_s;
    // The map goes first: @everyone stays plain only as long as no user has that name.
    QTest::newRow("everyone as a user name")
        << u"@everyone"_s << NameMap { { u"everyone"_s, u"U"_s } } << u"<@U>"_s;
    // The text has to be replaced in one pass. @bob gives <@u1>, and a second pass for the name u1
    // would turn that into <<@u2>>.
    QTest::newRow("a name equal to another's id is not encoded inside a token")
        << u"@bob @u1"_s << NameMap { { u"bob"_s, u"u1"_s }, { u"u1"_s, u"u2"_s } }
        << u"<@u1> <@u2>"_s;
    QTest::newRow("a name equal to its own id")
        << u"@u1 @u1"_s << NameMap { { u"u1"_s, u"u1"_s } } << u"<@u1> <@u1>"_s;
    QTest::newRow("id with back-reference text")
        << u"@bob"_s << NameMap { { u"bob"_s, u"\\1$0"_s } } << u"<@\\1$0>"_s;
}

void TestMentionCodec::encode()
{
    QFETCH(QString, text);
    QFETCH(NameMap, nameToId);
    QFETCH(QString, expected);
    QCOMPARE(encodeMentions(text, nameToId), expected);
}

void TestMentionCodec::encodeReturnsTheSameTextWhenNothingChanges()
{
    // Two separate ways to have nothing to do: a text without any @, and an @ with no names to
    // look up.
    const QString noAt = u"plain text"_s;
    QCOMPARE(encodeMentions(noAt, { { u"bob"_s, u"B"_s } }).constData(), noAt.constData());
    const QString emptyMap = u"@bob"_s;
    QCOMPARE(encodeMentions(emptyMap, {}).constData(), emptyMap.constData());
}

void TestMentionCodec::roundTrip()
{
    const QString typed = u"@alice 看看 @张三，还有 mail@bob"_s;
    // bob is in the map on purpose: mail@bob must stay plain because of the letter before the @,
    // not because the name is unknown.
    const NameMap nameToId { { u"alice"_s, u"01A"_s },
                             { u"张三"_s, u"01Z"_s },
                             { u"bob"_s, u"01B"_s } };
    NameMap idToName;
    // Turning the map around loses nothing only because the ids differ; two names with one id
    // would leave a single entry, and decoding could not restore both.
    for (auto it = nameToId.cbegin(); it != nameToId.cend(); ++it)
        idToName.insert(it.value(), it.key());
    const QString sent = encodeMentions(typed, nameToId);
    QCOMPARE(sent, u"<@01A> 看看 <@01Z>，还有 mail@bob"_s);
    QCOMPARE(decodeMentions(sent, idToName), typed);
}

QTEST_GUILESS_MAIN(TestMentionCodec)
#include "tst_mention_codec.moc"
