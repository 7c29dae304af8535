#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Library { Missing, NotALibrary, WithoutEntry, EntryFails };

} // namespace

// zuvo_app as a user starts it: a copy in a folder of its own with the
// library under data/, started from another working directory.
class TestLinuxRunner : public QObject
{
    Q_OBJECT

    QTemporaryDir m_install;
    // Serves as the working directory and holds the log, so a program that looked for data/
    // relative to the working directory would not find its library.
    QTemporaryDir m_elsewhere;

    QString program() const { return m_install.filePath(QStringLiteral("zuvo_app")); }
    QString logPath() const { return m_elsewhere.filePath(QStringLiteral("fake_app.log")); }

    // Lays out the program and, unless library is empty, its data/app.so. Returns false when a
    // copy fails.
    bool install(const QString &library)
    {
        // The old folder has to go first because QFile::copy does not overwrite. This removes the
        // temporary folder itself too; mkpath then makes it again along with data/.
        QDir(m_install.path()).removeRecursively();
        QDir().mkpath(m_install.filePath(QStringLiteral("data")));
        // The log lies outside the install folder, so it is removed separately; otherwise a case
        // could read the lines of the one before.
        QFile::remove(logPath());
        return QFile::copy(QStringLiteral(ZUVO_APP_PATH), program())
            && (library.isEmpty()
                || QFile::copy(library, m_install.filePath(QStringLiteral("data/app.so"))));
    }

    // Runs the program to its end and returns its exit code.
    int run(const QStringList &arguments, const QStringList &environment = {})
    {
        QProcess process;
        process.setWorkingDirectory(m_elsewhere.path());
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the child show its window on a machine without a display.
        variables.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        variables.insert(QStringLiteral("FAKE_APP_LOG"), logPath());
        // The value "1" has no meaning of its own: the library looks at whether the variable is
        // set.
        for (const QString &variable : environment)
            variables.insert(variable, QStringLiteral("1"));
        process.setProcessEnvironment(variables);
        process.start(program(), arguments);
        // A program that does not start, runs past 30 seconds or crashes gives -1, which none of
        // the expected codes equals.
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

    QByteArrayList log() const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArrayList lines = file.readAll().split('\n');
        // Drops the empty piece after the last line break. An empty argument survives, since its
        // line still reads "argument ".
        lines.removeAll(QByteArray());
        return lines;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_install.isValid());
        QVERIFY(m_elsewhere.isValid());
    }

    void endsWithOneWhenTheApplicationCannotStart_data()
    {
        QTest::addColumn<Library>("library");
        QTest::newRow("no library") << Library::Missing;
        QTest::newRow("not a library") << Library::NotALibrary;
        QTest::newRow("no entry") << Library::WithoutEntry;
        QTest::newRow("no window") << Library::EntryFails;
    }

    void endsWithOneWhenTheApplicationCannotStart()
    {
        QFETCH(Library, library);
        switch (library) {
        case Library::Missing:
            QVERIFY(install({}));
            break;
        case Library::NotALibrary: {
            // Installing without a library still creates data/, so the text file below can be
            // written there.
            QVERIFY(install({}));
            QFile file(m_install.filePath(QStringLiteral("data/app.so")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a shared library");
            // Leaving the block destroys the QFile, which writes the text out and closes it before
            // the program starts.
            break;
        }
        case Library::WithoutEntry:
            QVERIFY(install(QStringLiteral(FAKE_APP_WITHOUT_ENTRY_PATH)));
            break;
        case Library::EntryFails:
            QVERIFY(install(QStringLiteral(FAKE_APP_PATH)));
            break;
        }
        // FAKE_APP_FAIL is set for every row but matters just for the library with the entry,
        // which logs its arguments before it fails.
        QCOMPARE(run({ QStringLiteral("x") }, { QStringLiteral("FAKE_APP_FAIL") }), 1);
        // The entry was reached exactly when the library has one.
        QCOMPARE(log().isEmpty(), library != Library::EntryFails);
    }

    // The arguments after the program path arrive in order as UTF-8; the
    // window is transparent until its first frame, and closing it ends the
    // program with 0.
    void handsTheArgumentsOverAndEndsWithZeroWhenTheWindowCloses()
    {
        QVERIFY(install(QStringLiteral(FAKE_APP_PATH)));
        // The list covers a space, text outside ASCII and an empty argument, which must arrive as
        // an argument of its own.
        const QStringList arguments { QStringLiteral("a"), QStringLiteral("b c"),
                                      QStringLiteral("zuvo://invite/频道"), QString() };
        QCOMPARE(run(arguments), 0);
        QByteArrayList expected;
        // The library writes hexadecimal, so no byte of an argument can break a log line.
        for (const QString &argument : arguments)
            expected.append("argument " + argument.toUtf8().toHex());
        expected.append("opacity when shown 0");
        QCOMPARE(log(), expected);
    }
};

// The test itself needs no GUI application; the window belongs to the child process.
QTEST_GUILESS_MAIN(TestLinuxRunner)
#include "tst_linux_runner.moc"
