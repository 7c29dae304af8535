/*
 * Checks an ordered map whose copies share their data until one of them is written. The main
 * method is comparison: the same writes go to the map and to a simpler model, or to two maps built
 * in different ways, and contents are then compared in iteration order. Copies taken along the way
 * serve as old versions, which later writes must leave alone and from which the change walk
 * starts. The remaining tests cover large key counts, building in one go, mapping values, and the
 * moment when a copy stops sharing.
 */
#include "state/ready/keyed_map.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <vector>

using zuvo::KeyedMap;

namespace {

// The plain model the map must behave like: a list in first-arrival order.
struct Reference
{
    // Holds each key at most once, since insert() searches the whole list before it appends.
    QList<QPair<QString, int>> entries;

    // Writing a known key changes the value in place and leaves its position alone; only a new key
    // is appended.
    void insert(const QString &key, int value)
    {
        for (auto &entry : entries) {
            if (entry.first == key) {
                entry.second = value;
                return;
            }
        }
        entries.append({ key, value });
    }
    // The later entries close up, so a removed key leaves no place to come back to. The result
    // tells whether the key was there, and the test compares it with the map's own answer.
    bool remove(const QString &key)
    {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries.at(i).first == key) {
                entries.removeAt(i);
                return true;
            }
        }
        return false;
    }
};

// Walks the iterators instead of looking keys up, so a comparison of two results covers the order
// as well as the values.
QList<QPair<QString, int>> contentOf(const KeyedMap<int> &map)
{
    QList<QPair<QString, int>> content;
    for (auto it = map.begin(); it != map.end(); ++it)
        content.append({ it.key(), it.value() });
    return content;
}

} // namespace

class TestKeyedMap : public QObject
{
    Q_OBJECT

private slots:
    // Random writes against the plain model; every older version stays as
    // it was, and the change walk finds every key that differs.
    void behavesLikeAnOrderedMapAndKeepsOldVersions()
    {
        // A fixed seed repeats the same writes on every run, so a step number printed on failure
        // can be reached again.
        QRandomGenerator random(20240611);
        KeyedMap<int> map;
        Reference reference;
        QList<QPair<KeyedMap<int>, Reference>> versions;
        for (int step = 0; step < 20000; ++step) {
            // With 1500 possible keys over 20000 steps, each key is drawn about 13 times, so
            // rewrites, removals and re-adds all happen often.
            const QString key = QString::number(random.bounded(1500));
            // Taken before the write below, this copy is the starting point for the change walk
            // and must not be touched by that write.
            const KeyedMap<int> before = map;
            const Reference referenceBefore = reference;
            if (random.bounded(4) == 0) {
                QCOMPARE(map.remove(key), reference.remove(key));
            } else {
                const int value = random.bounded(100);
                map.insert(key, value);
                reference.insert(key, value);
            }
            QCOMPARE(map.size(), reference.entries.size());
            // Comparing the full content is slow, so it is done at every 97th step, which also
            // leaves 207 kept versions for the check at the end.
            if (step % 97 == 0) {
                QCOMPARE(contentOf(map), reference.entries);
                QSet<QString> reported;
                map.forEachChange(before,
                                  [&](const QString &changed) { reported.insert(changed); });
                // Collects the keys that really differ. The first loop finds added and changed
                // ones, the second finds those that were removed.
                QSet<QString> actual;
                for (const auto &entry : reference.entries) {
                    const int *old = before.find(entry.first);
                    if (!old || *old != entry.second)
                        actual.insert(entry.first);
                }
                for (const auto &entry : referenceBefore.entries) {
                    if (!map.contains(entry.first))
                        actual.insert(entry.first);
                }
                // Only one direction is required: each differing key must be reported, while the
                // walk may also name keys that did not change.
                QVERIFY2(actual - reported == QSet<QString>(), qPrintable(QString::number(step)));
                versions.append({ map, reference });
            }
        }
        // The old versions are read after all the writes are done, so a write that reached into
        // shared data would show up here.
        for (const auto &[version, expected] : versions) {
            QCOMPARE(contentOf(version), expected.entries);
            for (const auto &entry : expected.entries)
                QCOMPARE(version.value(entry.first, -1), entry.second);
        }
    }

    void rewrittenKeyKeepsItsPlaceAndReaddedKeyGoesLast()
    {
        KeyedMap<int> map;
        map.insert(QStringLiteral("a"), 1);
        map.insert(QStringLiteral("b"), 2);
        map.insert(QStringLiteral("a"), 3);
        QCOMPARE(map.keys(), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
        QCOMPARE(map.values(), (QList<int> { 3, 2 }));
        // Removal forgets the position, unlike the rewrite above, so the key that comes back lands
        // behind b.
        map.remove(QStringLiteral("a"));
        map.insert(QStringLiteral("a"), 4);
        QCOMPARE(map.keys(), (QStringList { QStringLiteral("b"), QStringLiteral("a") }));
    }

    // Enough keys for full 32-bit hash collisions to occur, all found,
    // removed and shrunk back to nothing.
    void manyKeysWithCollisions()
    {
        KeyedMap<int> map;
        // With a hash spread evenly over 32 bits, 200000 keys make about 200000² / 2 / 2³² pairs
        // with equal hashes, which is between four and five.
        const int count = 200000;
        for (int i = 0; i < count; ++i)
            map.insert(QStringLiteral("k%1").arg(i), i);
        QCOMPARE(map.size(), count);
        for (int i = 0; i < count; i += 7)
            QCOMPARE(map.value(QStringLiteral("k%1").arg(i), -1), i);
        for (int i = 0; i < count; ++i)
            QVERIFY(map.remove(QStringLiteral("k%1").arg(i)));
        QVERIFY(map.isEmpty());
        // Checked besides isEmpty(), because places left behind by removed keys would show in the
        // iteration and not in the size.
        QVERIFY(map.begin() == map.end());
        QVERIFY(!map.contains(QStringLiteral("k1")));
    }

    // A map built in one go holds what inserting the same entries one by
    // one gives (repeated keys: first place, last value), including keys
    // whose whole hash collides, and takes further writes the same way.
    void builtInOneGoMatchesInsertedOneByOne()
    {
        QRandomGenerator random(20261217);
        std::vector<QString> keys;
        std::vector<int> values;
        KeyedMap<int> expected;
        for (int i = 0; i < 200000; ++i) {
            // Some keys come more than once, some many times.
            const int n = i % 10 == 0 ? random.bounded(50) : i;
            // Every tenth entry goes to one of 50 keys, so 20000 entries fall on them, about 400
            // each.
            keys.push_back(QStringLiteral("k%1").arg(n));
            // The value is the entry's index, so it shows which of several entries for a key won.
            values.push_back(i);
            expected.insert(keys.back(), i);
        }
        KeyedMap<int> map = KeyedMap<int>::fromEntries(keys, values);
        QCOMPARE(map.size(), expected.size());
        QCOMPARE(contentOf(map), contentOf(expected));
        // The two fallbacks differ on purpose: a key missing from both maps gives -1 and -2 and
        // fails, where equal fallbacks would hide it.
        for (const QString &key : keys)
            QCOMPARE(map.value(key, -1), expected.value(key, -2));
        QVERIFY(!map.contains(QStringLiteral("k200000")));
        for (int step = 0; step < 20000; ++step) {
            // The range reaches past the 200000 keys built above, so some writes meet keys that
            // neither map holds. The return values are compared as well.
            const QString key = QStringLiteral("k%1").arg(random.bounded(210000));
            if (step % 2 == 0) {
                QCOMPARE(map.remove(key), expected.remove(key));
            } else {
                QCOMPARE(map.insert(key, step), expected.insert(key, step));
            }
        }
        QCOMPARE(contentOf(map), contentOf(expected));
        QVERIFY(KeyedMap<int>::fromEntries({}, {}).isEmpty());
    }

    // A mapped map shares its source's key index: the keys it leaves out,
    // and writes to either map afterwards, leave the other as it was.
    void mappedMapSharesTheIndexButNotTheWrites()
    {
        const auto key = [](int i) {
            return QStringLiteral("k%1").arg(i);
        };
        KeyedMap<int> source;
        for (int i = 0; i < 5000; ++i)
            source.insert(key(i), i);
        KeyedMap<QString> mapped
            = source.mapValues<QString>([](const QString &, int value) -> std::optional<QString> {
                  // Returning no value leaves the key out of the mapped map.
                  if (value % 3 == 0)
                      return std::nullopt;
                  return QString::number(value);
              });
        // The multiples of 3 from 0 to 4998 number 1667, which leaves 3333 entries.
        QCOMPARE(mapped.size(), 5000 - 1667);

        // Each write touches one map only. Key 4 goes from the mapped map but is rewritten in the
        // source, key 5 goes from the source but stays in the mapped map, and key 3, left out by
        // the mapping, is added back. insert() returns true for a key that was not there and false
        // for a rewrite.
        QVERIFY(mapped.remove(key(4)));
        QVERIFY(mapped.insert(key(3), QStringLiteral("three")));
        QVERIFY(mapped.insert(QStringLiteral("new"), QStringLiteral("n")));
        QVERIFY(source.remove(key(5)));
        QVERIFY(!source.insert(key(4), 44));
        for (int i = 0; i < 5000; ++i) {
            QCOMPARE(source.value(key(i), -1), i == 5 ? -1 : i == 4 ? 44 : i);
            const QString expected = i == 3 ? QStringLiteral("three")
                : i == 4 || i % 3 == 0      ? QString()
                                            : QString::number(i);
            QCOMPARE(mapped.value(key(i)), expected);
        }
        QVERIFY(!source.contains(QStringLiteral("new")));
        // Key 3 counts as new here and goes behind the other entries, although the source has it
        // between 2 and 4.
        QCOMPARE(mapped.keys().mid(mapped.size() - 2),
                 (QStringList { key(3), QStringLiteral("new") }));
    }

    void copiesShareUntilWritten()
    {
        KeyedMap<int> map;
        for (int i = 0; i < 100; ++i)
            map.insert(QString::number(i), i);
        KeyedMap<int> copy = map;
        QVERIFY(copy.isSharedWith(map));
        // The first write ends the sharing, even though it rewrites an existing key and the size
        // stays the same.
        copy.insert(QStringLiteral("5"), 50);
        QVERIFY(!copy.isSharedWith(map));
        QCOMPARE(map.value(QStringLiteral("5")), 5);
        QCOMPARE(copy.value(QStringLiteral("5")), 50);
        QStringList reported;
        copy.forEachChange(map, [&](const QString &key) { reported.append(key); });
        QVERIFY(reported.contains(QStringLiteral("5")));
        QVERIFY(reported.size() <= 64); // one leaf, not the whole map
    }
};

QTEST_GUILESS_MAIN(TestKeyedMap)
#include "tst_keyed_map.moc"
