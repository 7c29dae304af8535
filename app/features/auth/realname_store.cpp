/*
 * Keeps a masked name and a mark under two separate keys, where the name counts only while the
 * mark reads "1".
 */
#include "features/auth/realname_store.h"

namespace zuvo::realname_store {

QString mask(const QString &name)
{
    // By characters, not UTF-16 units: a name may hold characters beyond
    // the basic plane.
    const QList<uint> characters = name.toUcs4();
    // An empty or one-character name comes back as it is; "ABC" becomes "A**".
    if (characters.size() <= 1)
        return name;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), 1)
        + QString(characters.size() - 1, u'*');
}

QCoro::Task<void> save(SafeStorage storage, QString name)
{
    co_await storage.write(maskedNameKey, mask(name));
    // Written last: if storing the name throws, no new mark is set for it.
    co_await storage.write(verifiedKey, QStringLiteral("1"));
}

QCoro::Task<std::optional<QString>> verifiedName(SafeStorage storage)
{
    const std::optional<QString> mark = co_await storage.read(verifiedKey);
    if (mark != QStringLiteral("1"))
        co_return std::nullopt;
    co_return co_await storage.read(maskedNameKey);
}

} // namespace zuvo::realname_store
