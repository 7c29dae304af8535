/*
 * Turns a stored member back into a JSON object and compares stored members. The data pointer is
 * untyped: it leads either to a parsed object or to text, and the form beside it says which, so
 * the form must be checked before the pointer is cast. Text that lost its "_id" can only be
 * completed with the key the member was stored under, which is why reading and comparing both take
 * one.
 */
#include "core/ws/ready_member.h"

#include "core/models/json_reader.h"

#include <boost/json/parse.hpp>
#include <cstring>
#include <string_view>

namespace zuvo {

namespace {

std::string_view textOf(const std::shared_ptr<const void> &data, quint32 size)
{
    return { static_cast<const char *>(data.get()), size };
}

boost::json::string jsonText(const QString &text)
{
    // JSON strings are UTF-8, and passing the length keeps the text whole even if it contains a
    // null character.
    const QByteArray utf8 = text.toUtf8();
    return boost::json::string(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

} // namespace

MemberKey memberKeyOf(const boost::json::object &member)
{
    const boost::json::value *id = json::field(member, "_id");
    if (!id || !id->is_object())
        return {};
    const auto text = [&](std::string_view key) {
        const boost::json::value *value = json::field(id->get_object(), key);
        return value ? json::textOf(*value) : QString();
    };
    return MemberKey { text("server"), text("user") };
}

MemberJson::MemberJson(JsonObjectPtr object) : m_data(std::move(object)) { }

MemberJson::MemberJson(std::shared_ptr<const char> text, quint32 size, bool withoutId)
    : m_data(std::move(text)), m_size(size), m_form(withoutId ? Form::textWithoutId : Form::text)
{ }

JsonObjectPtr MemberJson::object(const MemberKey &key) const
{
    // The cast is right because only an object pointer is ever stored under this form. A
    // default-made value has it too, with a null pointer, and so returns null.
    if (m_form == Form::object)
        return std::static_pointer_cast<const boost::json::object>(m_data);
    if (!m_data)
        return nullptr;
    boost::system::error_code error;
    boost::json::value value = boost::json::parse(textOf(m_data, m_size), error);
    if (error || !value.is_object())
        return nullptr;
    if (m_form == Form::text)
        return std::make_shared<const boost::json::object>(std::move(value.get_object()));
    // "_id" goes back in first, where the frame had it.
    boost::json::object &rest = value.get_object();
    auto member = std::make_shared<boost::json::object>();
    member->reserve(rest.size() + 1);
    // For example, key server "s1", user "u1" and text {"nickname":"A"} give
    // {"_id":{"server":"s1","user":"u1"},"nickname":"A"}.
    member->emplace("_id",
                    boost::json::object { { "server", jsonText(key.serverId) },
                                          { "user", jsonText(key.userId) } });
    for (boost::json::key_value_pair &entry : rest)
        member->emplace(entry.key(), std::move(entry.value()));
    return member;
}

bool MemberJson::equal(const MemberJson &a, const MemberJson &b, const MemberKey &key)
{
    if (a.isSameAs(b))
        return true;
    // Texts of one form that match read the same; any other pair is read.
    if (a.m_form != Form::object && a.m_form == b.m_form && a.m_size == b.m_size
        && std::memcmp(a.m_data.get(), b.m_data.get(), a.m_size) == 0)
        return true;
    // Texts that differ in spacing or key order can still be equal, since object comparison
    // ignores both.
    const JsonObjectPtr left = a.object(key);
    const JsonObjectPtr right = b.object(key);
    // When either side is null the pointers are compared, so two unreadable members are equal and
    // an unreadable one never equals a readable one.
    return left && right ? *left == *right : left == right;
}

// The key must be read before the object is moved away; this holds because ReadyMember declares
// key before json, and members are initialised in that order.
ReadyMember::ReadyMember(boost::json::object object)
    : key(memberKeyOf(object)), json(std::make_shared<const boost::json::object>(std::move(object)))
{ }

} // namespace zuvo
