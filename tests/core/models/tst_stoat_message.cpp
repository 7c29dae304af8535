/*
 * Checks how a chat message and its attachments and reactions are read from JSON, copied with
 * changes and classified. The read helper turns text into a message, and describe flattens
 * reactions into one line so that both content and order can be compared as text. Table-driven
 * slots separate fields that throw JsonTypeError on a wrong type from those that quietly fall
 * back. Later slots build objects straight from a Fields struct, for states that do not come from
 * JSON, such as a pending local message.
 */
#include "core/models/json_reader.h"
#include "core/models/stoat_message.h"

#include <QTest>
#include <boost/json/parse.hpp>

using namespace zuvo;

namespace {

StoatMessage read(const QString &json)
{
    return StoatMessage::fromJson(boost::json::parse(json.toStdString()));
}

// "emoji=a,b;emoji2=" in key order.
QString describe(const StoatReactions &reactions)
{
    // An entry without users still shows as "a=", so it stays distinguishable from an entry that
    // is absent; no reactions at all give an empty string.
    QStringList parts;
    for (const auto &entry : reactions)
        parts.append(entry.first + u'=' + entry.second.join(u','));
    return parts.join(u';');
}

} // namespace

class TestStoatMessage : public QObject
{
    Q_OBJECT

private slots:
    void readsMessage()
    {
        const StoatMessage message = read(QStringLiteral(R"({"_id": "01ARZ3NDEKTSV4RRFFQ69G5FAV",
            "channel": "C1", "author": "U1", "content": "你好 @U2", "edited": "2024-05-01T00:00:00Z",
            "nonce": "n-1", "replies": ["M0"], "mentions": ["U2"], "pinned": true,
            "attachments": [{"_id": "F1", "filename": "a.png", "content_type": "image/png"}],
            "reactions": {"👍": ["U2"]}})"));
        QCOMPARE(message.id(), u"01ARZ3NDEKTSV4RRFFQ69G5FAV");
        QCOMPARE(message.channelId(), u"C1");
        QCOMPARE(message.authorId(), u"U1");
        QCOMPARE(message.content(), u"你好 @U2");
        // The edit time is kept as the text that was sent, not turned into a date.
        QCOMPARE(message.editedAt(), u"2024-05-01T00:00:00Z");
        QCOMPARE(message.nonce(), u"n-1");
        QCOMPARE(message.replies(), QStringList { u"M0"_qs });
        QCOMPARE(message.mentions(), QStringList { u"U2"_qs });
        QVERIFY(message.pinned());
        QCOMPARE(message.attachments().size(), 1);
        QCOMPARE(message.attachments().first().filename(), u"a.png");
        QCOMPARE(describe(message.reactions()), u"👍=U2");
        // Without a system object there is no system type; pending and failed are likewise false
        // for this message.
        QVERIFY(!message.systemType());
        QVERIFY(!message.pending());
        QVERIFY(!message.failed());
        // The JSON holds no send time. It is decoded from the first ten characters of the id,
        // 01ARZ3NDEK, which give 1469922850259 ms since the epoch.
        QCOMPARE(message.sentAt()->toMSecsSinceEpoch(), qint64(1469922850259));
    }

    void emptyObjectReadsDefaults()
    {
        const StoatMessage message = read(QStringLiteral("{}"));
        QVERIFY(message.id().isEmpty());
        QVERIFY(message.content().isEmpty());
        QVERIFY(!message.editedAt());
        QVERIFY(!message.nonce());
        QVERIFY(message.attachments().isEmpty());
        QVERIFY(message.reactions().isEmpty());
        QVERIFY(!message.pinned());
        // With no id there is nothing to decode, so the send time is empty and not the epoch.
        QVERIFY(!message.sentAt());
    }

    void fieldRules_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("fails");
        // The ids are strict: a number, object or bool is refused and not converted to text.
        QTest::newRow("_id as number") << R"({"_id": 1})" << true;
        QTest::newRow("channel as object") << R"({"channel": {}})" << true;
        QTest::newRow("author as bool") << R"({"author": false})" << true;
        QTest::newRow("replies as text") << R"({"replies": "M1"})" << true;
        QTest::newRow("mentions as object") << R"({"mentions": {}})" << true;
        QTest::newRow("attachments as object") << R"({"attachments": {}})" << true;
        QTest::newRow("system as text") << R"({"system": "user_joined"})" << true;
        // From here on a wrong type is tolerated: reactions that are not an object read as none,
        // and the text "true" does not count as pinned.
        QTest::newRow("reactions as list") << R"({"reactions": ["👍"]})" << false;
        QTest::newRow("pinned as text") << R"({"pinned": "true"})" << false;
        QTest::newRow("content as number") << R"({"content": 12})" << false;
    }

    void fieldRules()
    {
        QFETCH(QString, json);
        QFETCH(bool, fails);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, read(json));
            return;
        }
        // These two checks run for each tolerated row, so a row added with fails set to false must
        // also leave pinned false and reactions empty.
        const StoatMessage message = read(json);
        QVERIFY(!message.pinned());
        QVERIFY(message.reactions().isEmpty());
    }

    void attachmentsSkipNonObjects()
    {
        const StoatMessage message
            = read(QStringLiteral(R"({"attachments": [5, {"_id": 9}, null]})"));
        // Of the three entries, 5 and null are skipped without an error. The object stays: its
        // numeric id 9 becomes "9", and its missing name becomes "file".
        QCOMPARE(message.attachments().size(), 1);
        QCOMPARE(message.attachments().first().id(), u"9");
        QCOMPARE(message.attachments().first().filename(), u"file");
        QVERIFY(!message.attachments().first().contentType());
    }

    void systemType()
    {
        QCOMPARE(
            read(QStringLiteral(R"({"system": {"type": "user_joined", "id": "U1"}})")).systemType(),
            u"user_joined");
        // A system object without a type is accepted and yields no type, unlike a system value
        // that is text, which throws.
        QVERIFY(!read(QStringLiteral(R"({"system": {"id": "U1"}})")).systemType());
    }

    void parseReactions_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("order kept") << R"({"😀": ["U1"], "👍": ["U2", "U3"], "a": []})"
                                    << "😀=U1;👍=U2,U3;a=";
        // Together with the row above this rules out sorting by key: z was sent first and stays
        // first.
        QTest::newRow("reverse order kept") << R"({"z": ["U1"], "a": ["U2"]})"
                                            << "z=U1;a=U2";
        // A value that is not a list keeps its key with no users, and the entries after it are
        // still read.
        QTest::newRow("not a list gives empty") << R"({"👍": "U1", "❤": ["U2"]})"
                                                << "👍=;❤=U2";
        // Elements inside the list are converted one by one, so 1 becomes "1" and true becomes
        // "true".
        QTest::newRow("numbers become text") << R"({"👍": [1, "U2", true]})"
                                             << "👍=1,U2,true";
        QTest::newRow("null entry") << R"({"👍": null})"
                                    << "👍=";
        // A top-level value that is not an object gives no reactions and does not throw.
        QTest::newRow("not an object") << R"(["👍"])"
                                       << "";
        QTest::newRow("text") << R"("👍")"
                              << "";
        QTest::newRow("null") << R"(null)"
                              << "";
    }

    void parseReactions()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(describe(StoatMessage::parseReactions(boost::json::parse(json.toStdString()))),
                 expected);
        // Rows that are objects are read a second time inside a whole message, which proves that
        // fromJson gives the same result as calling parseReactions directly.
        if (json.startsWith(u'{'))
            QCOMPARE(describe(read(QStringLiteral(R"({"reactions": %1})").arg(json)).reactions()),
                     expected);
    }

    void copyWithChangesOnlyWhatIsGiven()
    {
        const StoatMessage message
            = read(QStringLiteral(R"({"_id": "01ARZ3NDEKTSV4RRFFQ69G5FAV", "channel": "C1",
            "author": "U1", "content": "a", "nonce": "n", "replies": ["M0"], "mentions": ["U2"],
            "attachments": [{"_id": "F1"}], "system": {"type": "text"}, "reactions": {"x": ["U1"]}})"));
        // Only content and edit time are passed. The checks below show that the original keeps its
        // own values and that the other listed fields carry over.
        const StoatMessage edited = message.copyWith(u"b"_qs, u"2024"_qs);
        QVERIFY(!edited.isSameAs(message));
        QCOMPARE(edited.content(), u"b");
        QCOMPARE(edited.editedAt(), u"2024");
        QCOMPARE(message.content(), u"a");
        QVERIFY(!message.editedAt());
        QCOMPARE(edited.id(), message.id());
        QCOMPARE(edited.channelId(), u"C1");
        QCOMPARE(edited.authorId(), u"U1");
        QCOMPARE(edited.nonce(), u"n");
        QCOMPARE(edited.replies(), message.replies());
        QCOMPARE(edited.mentions(), message.mentions());
        // The attachment must be the very same shared object as in the original, not merely one
        // with equal values.
        QVERIFY(edited.attachments().first().isSameAs(message.attachments().first()));
        QCOMPARE(edited.systemType(), u"text");
        QCOMPARE(describe(edited.reactions()), u"x=U1");

        // An empty optional means "keep", so the content "b" and edit time "2024" from the
        // previous copy survive. Given reactions replace the old ones whole: the result is y=U3,
        // with x gone.
        const StoatMessage flagged = edited.copyWith(std::nullopt, std::nullopt, true, true, true,
                                                     StoatReactions { { u"y"_qs, { u"U3"_qs } } });
        QVERIFY(flagged.failed());
        QVERIFY(flagged.pending());
        QVERIFY(flagged.pinned());
        QCOMPARE(describe(flagged.reactions()), u"y=U3");
        QCOMPARE(flagged.content(), u"b");
        QCOMPARE(flagged.editedAt(), u"2024");
    }

    void localMessageHasNoTime()
    {
        StoatMessage::Fields fields;
        // The first ten characters, "local-6f1c", contain a dash and the letter L, neither of
        // which is a ULID digit, so no send time can be decoded.
        fields.id = QStringLiteral("local-6f1c1f0e-8d1c-4b8a-9a44-6b0a1a3a6c11");
        fields.pending = true;
        const StoatMessage local(std::move(fields));
        QVERIFY(local.pending());
        QVERIFY(!local.sentAt());
    }

    void attachmentKinds_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QString>("contentType"); // "-" for none
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("audio");
        QTest::newRow("image") << "a.png"
                               << "image/png" << true << false << false;
        // The kinds do not exclude one another: the type makes this an image while the extension
        // makes it audio too.
        QTest::newRow("image named like audio") << "a.mp3"
                                                << "image/png" << true << false << true;
        QTest::newRow("video") << "a.mp4"
                               << "video/mp4" << false << true << false;
        // The type alone is enough for audio when the extension says nothing.
        QTest::newRow("audio type") << "a.bin"
                                    << "audio/mp4" << false << false << true;
        // Extensions match without regard to case, and a missing type does not stop the match.
        QTest::newRow("capital extension, no type") << "voicemsg_3s.M4A"
                                                    << "-" << false << false << true;
        // A generic type does not override an audio extension.
        QTest::newRow("opus") << "x.opus"
                              << "application/octet-stream" << false << false << true;
        QTest::newRow("extension not at end") << "a.mp3.txt"
                                              << "-" << false << false << false;
        // The dot is required, so a file merely called "mp3" has no extension.
        QTest::newRow("no dot") << "mp3"
                                << "-" << false << false << false;
        // The extension must end the whole name. In many regular expression engines "$" would also
        // match before a final line feed and accept this.
        QTest::newRow("trailing line feed") << "a.mp3\n"
                                            << "-" << false << false << false;
        // The content type is compared with regard to case, unlike the extension.
        QTest::newRow("upper-case type") << "a"
                                         << "IMAGE/PNG" << false << false << false;
    }

    void attachmentKinds()
    {
        QFETCH(QString, filename);
        QFETCH(QString, contentType);
        QFETCH(bool, image);
        QFETCH(bool, video);
        QFETCH(bool, audio);
        StoatAttachment::Fields fields;
        fields.filename = filename;
        // For "-" the field is left unset, so the row exercises a missing type and not an empty
        // one.
        if (contentType != u"-")
            fields.contentType = contentType;
        const StoatAttachment attachment(std::move(fields));
        QCOMPARE(attachment.isImage(), image);
        QCOMPARE(attachment.isVideo(), video);
        QCOMPARE(attachment.isAudio(), audio);
    }
};

QTEST_GUILESS_MAIN(TestStoatMessage)
#include "tst_stoat_message.moc"
