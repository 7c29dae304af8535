/*
 * Tests the JSON field readers by rule: what each accepts, converts, replaces with a default or
 * refuses with JsonTypeError. A table names the rule, the JSON value and the expected text.
 * readWith puts the value under one key, calls the matching reader and renders the result as text,
 * so that readers with different return types share a single comparison. Two further tests cover
 * the error message and the check for a whole object.
 */
#include "core/models/json_reader.h"

#include <QTest>
#include <boost/json/parse.hpp>

using namespace zuvo;

namespace {

// Reads key "v" of {"v": <valueJson>} (or of {} for "missing") with one rule
// and renders the result as text, "!" for a type error.
QString readWith(const QString &rule, const QString &valueJson)
{
    // The value goes into the JSON text as it stands, so a row has to supply valid JSON, including
    // the quotes around a string.
    const boost::json::object object = valueJson == u"missing"
        ? boost::json::object()
        : boost::json::parse(QStringLiteral("{\"v\": %1}").arg(valueJson).toStdString())
              .as_object();
    // The angle brackets keep a present but empty text, "<>", apart from an absent one, "none".
    const auto optionalText = [](const std::optional<QString> &text) {
        return text ? u'<' + *text + u'>' : QStringLiteral("none");
    };
    try {
        if (rule == u"strictText")
            return optionalText(json::strictText(object, "v"));
        if (rule == u"convertedText")
            return optionalText(json::convertedText(object, "v"));
        // The default is true, so a row expecting "false" shows that the value was really read.
        if (rule == u"strictFlag")
            return json::strictFlag(object, "v", true) ? QStringLiteral("true")
                                                       : QStringLiteral("false");
        if (rule == u"equalsTrue")
            return json::equalsTrue(object, "v") ? QStringLiteral("true") : QStringLiteral("false");
        if (rule == u"textList")
            return json::textList(object, "v").join(u'|');
        if (rule == u"strictTextList")
            return json::strictTextList(object, "v").join(u'|');
        if (rule == u"objectList")
            return QString::number(json::objectList(object, "v").size());
        if (rule == u"nested") {
            const boost::json::object *inner = json::nested(object, "v");
            return inner ? QString::number(inner->size()) : QStringLiteral("none");
        }
        if (rule == u"truncatedInteger")
            return QString::number(json::truncatedInteger(object, "v", -7));
    } catch (const JsonTypeError &) {
        // Only the readers' own error becomes "!". Another exception, such as a parse error,
        // escapes and fails the row.
        return QStringLiteral("!");
    }
    // A misspelt rule in the table ends here and fails the comparison instead of passing
    // unnoticed.
    return QStringLiteral("unknown rule");
}

} // namespace

class TestJsonReader : public QObject
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");

        const auto row = [](const char *rule, const char *value, const char *expected) {
            // Rule and value together name the row, so a failure shows which input caused it.
            QTest::addRow("%s %s", rule, value)
                << QString::fromUtf8(rule) << QString::fromUtf8(value)
                << QString::fromUtf8(expected);
        };
        // Both text readers treat null like a missing key, yet keep an empty string as a value.
        for (const char *rule : { "strictText", "convertedText" }) {
            row(rule, "missing", "none");
            row(rule, "null", "none");
            row(rule, "\"\"", "<>");
            row(rule, "\"中文 ok\"", "<中文 ok>");
        }
        row("strictText", "5", "!");
        row("strictText", "true", "!");
        row("strictText", "[]", "!");
        row("strictText", "{}", "!");
        // Where strictText refuses, convertedText gives the value's JSON text. The largest
        // unsigned 64-bit number must keep all its digits, which a signed integer or a double
        // could not hold.
        row("convertedText", "5", "<5>");
        row("convertedText", "-12", "<-12>");
        row("convertedText", "18446744073709551615", "<18446744073709551615>");
        row("convertedText", "2.5", "<2.5>");
        row("convertedText", "true", "<true>");
        row("convertedText", "false", "<false>");
        row("convertedText", "[1,\"a\"]", "<[1,\"a\"]>");
        row("convertedText", "{\"a\":1}", "<{\"a\":1}>");

        // Null takes the default like a missing key, but the text "false" and the number 0 are
        // errors, not flags.
        row("strictFlag", "missing", "true");
        row("strictFlag", "null", "true");
        row("strictFlag", "false", "false");
        row("strictFlag", "\"false\"", "!");
        row("strictFlag", "0", "!");
        // This rule raises no error for other kinds: whatever is not the JSON value true reads as
        // false.
        row("equalsTrue", "missing", "false");
        row("equalsTrue", "true", "true");
        row("equalsTrue", "\"true\"", "false");
        row("equalsTrue", "1", "false");
        row("equalsTrue", "{}", "false");

        for (const char *rule : { "textList", "strictTextList", "objectList", "nested" }) {
            // A missing key is harmless for these four, though each shows it differently: no
            // object, a count of 0 or an empty joined list.
            row(rule, "missing",
                rule == std::string_view("nested")           ? "none"
                    : rule == std::string_view("objectList") ? "0"
                                                             : "");
            row(rule, "\"x\"", "!");
            row(rule, "5", "!");
        }
        // Elements are converted one by one, so null becomes the text "null" instead of being
        // dropped.
        row("textList", "[\"a\",1,true,null]", "a|1|true|null");
        row("textList", "{}", "!");
        row("strictTextList", "[\"a\",\"b\"]", "a|b");
        row("strictTextList", "[\"a\",1]", "!");
        // Elements that are not objects are skipped without an error: of these five, the two
        // objects remain.
        row("objectList", "[1,{},\"x\",{\"a\":1},null]", "2");
        row("objectList", "{}", "!");
        row("nested", "{\"a\":1}", "1");
        row("nested", "[]", "!");

        // The default passed in readWith is -7, a value no other row expects.
        row("truncatedInteger", "missing", "-7");
        // Fractions are cut toward zero, so -2.9 gives -2 and not -3.
        row("truncatedInteger", "2.9", "2");
        row("truncatedInteger", "-2.9", "-2");
        row("truncatedInteger", "42", "42");
        // Values above the signed 64-bit range stop at its maximum instead of wrapping to a
        // negative number.
        row("truncatedInteger", "1e300", "9223372036854775807");
        row("truncatedInteger", "18446744073709551615", "9223372036854775807");
        row("truncatedInteger", "\"3\"", "!");
        row("truncatedInteger", "true", "!");
    }

    void rules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(readWith(rule, value), expected);
    }

    void typeErrorNamesTheKey()
    {
        const boost::json::object object = boost::json::parse(R"({"username": 5})").as_object();
        try {
            json::strictText(object, "username");
            QFAIL("no type error");
        } catch (const JsonTypeError &error) {
            // The message has to carry the key, so that a failed read can be traced to its field.
            QVERIFY(QByteArray(error.what()).contains("username"));
        }
    }

    void asObjectRefusesOtherKinds()
    {
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::asObject(boost::json::value(1)));
        // Null is refused here, although the keyed readers above treat it as a missing key.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::asObject(boost::json::value(nullptr)));
        QCOMPARE(json::asObject(boost::json::object { { "a", 1 } }).size(), 1u);
    }
};

QTEST_GUILESS_MAIN(TestJsonReader)
#include "tst_json_reader.moc"
