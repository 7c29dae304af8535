#include "core/platform/quick_file_dialogs.h"

#include "core/theme/zuvo_theme.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

namespace {

// FileDialog.FileMode
constexpr int openFile = 0;
constexpr int openFiles = 1;
constexpr int saveFile = 2;

// A dialog's end as one signal: accepted or rejected.
class DialogOutcome : public QObject
{
    Q_OBJECT
public:
    bool finished = false;
    bool accepted = false;

public slots:
    void accept() { finish(true); }
    void reject() { finish(false); }

signals:
    void done();

private:
    void finish(bool wasAccepted)
    {
        if (finished)
            return;
        finished = true;
        accepted = wasAccepted;
        emit done();
    }
};

// The window the dialog belongs to: the focused one, else the first shown.
QWindow *parentWindow()
{
    if (QWindow *focused = QGuiApplication::focusWindow())
        return focused;
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (window->isVisible())
            return window;
    }
    return nullptr;
}

// Qt's own dialog does not take the theme of the window it opens in: its
// grounds, rows and overlay paint with the palette's defaults (a light list
// and footer under the dark theme's light text), while its controls follow
// the style. The popup gets the theme's colours as its palette, which its
// parts inherit, and each control the theme and accent.
void matchTheme(QObject *dialog)
{
    auto *window = dialog->property("parentWindow").value<QWindow *>();
    if (!window)
        return;
    const ZuvoTheme *theme = ZuvoTheme::instance();
    const QList<std::pair<const char *, QColor>> palette {
        { "window", theme->surfaceContainerHigh() },
        { "light", theme->surfaceContainer() },
        { "midlight", theme->surfaceContainerHighest() },
        { "dark", theme->outlineVariant() },
        { "button", theme->outline() },
        { "base", theme->surfaceContainerHighest() },
        { "windowText", theme->onSurface() },
        { "text", theme->onSurface() },
        { "buttonText", theme->onSurface() },
        { "placeholderText", theme->onSurfaceVariant() },
        { "highlight", theme->primary() },
        { "highlightedText", theme->onSurface() },
        { "shadow", theme->scrim() },
    };
    const auto popups = window->findChildren<QObject *>();
    for (QObject *popup : popups) {
        if (!popup->inherits("QQuickFileDialogImpl"))
            continue;
        QQmlContext *context = qmlContext(popup);
        // Like every other dialog, it holds the window and dims the page
        // behind; Qt shows it modeless, with a barely visible shade.
        popup->setProperty("modal", true);
        popup->setProperty("dim", true);
        for (const auto &[role, colour] : palette)
            QQmlProperty(popup, u"palette."_s + QLatin1String(role), context).write(colour);
        // The popup, then every item of its visual tree (header, body,
        // footer), which is no child of the popup object.
        QList<QObject *> parts { popup };
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        QList<QQuickItem *> items;
        if (content)
            items.append(content->parentItem() ? content->parentItem() : content);
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeLast();
            parts.append(item);
            items += item->childItems();
        }
        for (QObject *part : std::as_const(parts)) {
            QQmlProperty themeProperty(part, u"Material.theme"_s, context);
            if (!themeProperty.isValid())
                continue;
            themeProperty.write(theme->isDark() ? 1 : 0);
            QQmlProperty(part, u"Material.accent"_s, context).write(theme->primary());
            // The path bar's ground is white whatever the palette.
            if (QByteArray(part->metaObject()->className()).contains("Breadcrumb")) {
                if (auto *ground = part->property("background").value<QQuickItem *>())
                    ground->setProperty("color", theme->surfaceContainerHighest());
            }
        }
    }
}

} // namespace

QuickFileDialogs::QuickFileDialogs(QQmlEngine *engine) : m_engine(engine)
{
    if (!m_engine) {
        m_ownEngine = std::make_unique<QQmlEngine>();
        m_engine = m_ownEngine.get();
    }
}

QuickFileDialogs::~QuickFileDialogs() = default;

bool QuickFileDialogs::canShowDialogs()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true; // the system's own dialogs
#else
    // Without a platform dialog Qt falls back to its Qt Quick dialog, which
    // needs Qt.labs.folderlistmodel; Qt 6.4 crashes when it is missing.
    if (!m_fallbackChecked) {
        m_fallbackChecked = true;
        QQmlComponent probe(m_engine);
        probe.setData("import Qt.labs.folderlistmodel\nFolderListModel {}\n",
                      QUrl(u"qrc:/zuvo/FolderProbe.qml"_s));
        std::unique_ptr<QObject> model(probe.isReady() ? probe.create() : nullptr);
        m_fallbackAvailable = model != nullptr;
        if (!m_fallbackAvailable)
            qWarning().noquote() << "file dialogs unavailable:" << probe.errorString().trimmed();
    }
    return m_fallbackAvailable;
#endif
}

QObject *QuickFileDialogs::createDialog(int fileMode, const FileTypeGroup &group)
{
    if (!m_engine || !canShowDialogs())
        return nullptr;
    QQmlComponent component(m_engine);
    component.setData("import QtQuick.Dialogs\nFileDialog {}\n",
                      QUrl(u"qrc:/zuvo/FileDialog.qml"_s));
    QObject *dialog = component.create();
    if (!dialog) {
        qWarning().noquote() << "file dialog unavailable:" << component.errorString();
        return nullptr;
    }
    dialog->setProperty("fileMode", fileMode);
    dialog->setProperty("nameFilters", QStringList { group.nameFilter() });
    dialog->setProperty("rejectLabel", u"取消"_s);
    if (QWindow *window = parentWindow())
        dialog->setProperty("parentWindow", QVariant::fromValue(window));
    return dialog;
}

QCoro::Task<QStringList> QuickFileDialogs::run(QObject *created)
{
    const QPointer<QObject> dialog(created);
    DialogOutcome outcome;
    QObject::connect(dialog, SIGNAL(accepted()), &outcome, SLOT(accept()));
    QObject::connect(dialog, SIGNAL(rejected()), &outcome, SLOT(reject()));
    // A dialog that goes away with its engine counts as cancelled.
    QObject::connect(dialog, &QObject::destroyed, &outcome, &DialogOutcome::reject);
    m_active = dialog;
    QMetaObject::invokeMethod(dialog, "open");
    matchTheme(dialog);
    if (!outcome.finished)
        co_await qCoro(&outcome, &DialogOutcome::done);
    if (!dialog)
        co_return QStringList {};
    dialog->deleteLater();
    QStringList paths;
    if (outcome.accepted) {
        const auto urls = dialog->property("selectedFiles").value<QList<QUrl>>();
        for (const QUrl &url : urls) {
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        }
    }
    co_return paths;
}

QString QuickFileDialogs::saveFolder(const QString &preferred)
{
    if (!preferred.isEmpty() && QDir().mkpath(preferred))
        return preferred;
    return QDir::homePath();
}

QCoro::Task<QStringList> QuickFileDialogs::open(FileTypeGroup group, bool multiple)
{
    QObject *dialog = createDialog(multiple ? openFiles : openFile, group);
    if (!dialog)
        co_return QStringList {};
    co_return co_await run(dialog);
}

QCoro::Task<std::optional<QString>> QuickFileDialogs::save(FileTypeGroup group,
                                                           QString suggestedName)
{
    QObject *dialog = createDialog(saveFile, group);
    if (!dialog)
        co_return std::nullopt;
    const QString folder
        = saveFolder(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    dialog->setProperty("acceptLabel", u"保存"_s);
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
    dialog->setProperty("selectedFile", QUrl::fromLocalFile(QDir(folder).filePath(suggestedName)));
    const QStringList paths = co_await run(dialog);
    if (paths.isEmpty())
        co_return std::nullopt;
    co_return paths.first();
}

} // namespace zuvo

#include "quick_file_dialogs.moc"
