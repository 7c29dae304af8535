#include "core/ws/ready_frame_reader.h"

#include <algorithm>
#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/parser.hpp>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace zuvo {

namespace {

// Boost.JSON's own limit for a whole text; values read on their own start
// that many levels down.
constexpr std::size_t maxDepth = 32;

boost::json::parse_options depthOptions(std::size_t levelsAbove)
{
    boost::json::parse_options options;
    options.max_depth = maxDepth - levelsAbove;
    return options;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Texts that read the same from their JSON string and from the frame's
// bytes between the quotes.
bool isPlain(std::string_view text)
{
    for (const char c : text) {
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

// Members come one space after the other, and those of one space share its
// id's text.
class SpaceIdText
{
public:
    QString of(std::string_view id)
    {
        if (m_text.isNull() || id != m_utf8) {
            m_text = QString::fromUtf8(id.data(), qsizetype(id.size()));
            m_utf8.assign(id);
        }
        return m_text;
    }

private:
    QString m_text;
    std::string m_utf8;
};

// One text per user id: a user is a member of many spaces. An open table
// that keeps the ids' bytes in its slots, so that a lookup touches one slot;
// a table of nodes costs several cache misses a lookup, which for a hundred
// thousand members takes longer than the texts it saves are worth.
class UserIdTexts
{
public:
    QString of(std::string_view id)
    {
        if (id.size() > maxBytes)
            return QString::fromUtf8(id.data(), qsizetype(id.size()));
        if ((m_used + 1) * 2 > m_slots.size())
            grow();
        Slot &slot = find(id);
        if (!slot.used) {
            std::memcpy(slot.bytes, id.data(), id.size());
            slot.size = quint8(id.size());
            slot.text = QString::fromUtf8(id.data(), qsizetype(id.size()));
            slot.used = true;
            ++m_used;
        }
        return slot.text;
    }

private:
    static constexpr std::size_t maxBytes = 32; // a ULID takes 26

    struct Slot
    {
        char bytes[maxBytes];
        quint8 size = 0;
        bool used = false;
        QString text;

        std::string_view id() const { return { bytes, size }; }
    };

    Slot &find(std::string_view id)
    {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = std::hash<std::string_view>()(id) & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (!slot.used || slot.id() == id)
                return slot;
        }
    }

    void grow()
    {
        std::vector<Slot> old(std::max<std::size_t>(1024, m_slots.size() * 2));
        old.swap(m_slots);
        for (Slot &slot : old) {
            if (slot.used)
                find(slot.id()) = std::move(slot);
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
};

// Checks a member's text and notes its "_id"."server" and "_id"."user",
// without making its object: a Ready has a hundred thousand members.
class MemberIdReader
{
public:
    using error_code = boost::system::error_code;
    using string_view = boost::json::string_view;
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);

    // Keeps the texts' memory for the next member.
    void reset()
    {
        m_part.clear();
        m_serverId.clear();
        m_userId.clear();
        m_depth = m_idSize = 0;
        m_idCount = m_serverCount = m_userCount = 0;
        m_field = Field::other;
        m_afterIdKey = m_inId = m_unusual = false;
    }

    // Whether the member has one "_id", an object with one text "server"
    // and one text "user" in it.
    bool hasIds() const
    {
        return !m_unusual && m_idCount == 1 && m_serverCount == 1 && m_userCount == 1;
    }
    std::string_view serverId() const { return m_serverId; }
    std::string_view userId() const { return m_userId; }
    // The number of keys in "_id".
    std::size_t idSize() const { return m_idSize; }

    bool on_document_begin(error_code &) { return true; }
    bool on_document_end(error_code &) { return true; }
    bool on_object_begin(error_code &)
    {
        if (m_depth == 1 && m_afterIdKey)
            m_inId = true;
        else
            scalarOrArray();
        m_afterIdKey = false;
        ++m_depth;
        return true;
    }
    bool on_object_end(std::size_t size, error_code &)
    {
        if (--m_depth == 1 && m_inId) {
            m_inId = false;
            m_idSize = size;
        }
        return true;
    }
    bool on_array_begin(error_code &)
    {
        scalarOrArray();
        ++m_depth;
        return true;
    }
    bool on_array_end(std::size_t, error_code &)
    {
        --m_depth;
        return true;
    }
    bool on_key_part(string_view part, std::size_t, error_code &)
    {
        m_part.append(part.data(), part.size());
        return true;
    }
    bool on_key(string_view last, std::size_t, error_code &)
    {
        const std::string_view key = whole(last);
        if (m_depth == 1) {
            m_afterIdKey = key == "_id";
            m_idCount += m_afterIdKey ? 1 : 0;
        } else if (m_depth == 2 && m_inId) {
            m_field = key == "server" ? Field::server : key == "user" ? Field::user : Field::other;
        }
        m_part.clear();
        return true;
    }
    bool on_string_part(string_view part, std::size_t, error_code &)
    {
        m_part.append(part.data(), part.size());
        return true;
    }
    bool on_string(string_view last, std::size_t, error_code &)
    {
        if (m_depth == 2 && m_inId && m_field == Field::server) {
            m_serverId.assign(whole(last));
            ++m_serverCount;
        } else if (m_depth == 2 && m_inId && m_field == Field::user) {
            m_userId.assign(whole(last));
            ++m_userCount;
        } else {
            scalarOrArray();
        }
        m_afterIdKey = false;
        m_part.clear();
        return true;
    }
    bool on_number_part(string_view, error_code &) { return true; }
    bool on_int64(std::int64_t, string_view, error_code &) { return scalar(); }
    bool on_uint64(std::uint64_t, string_view, error_code &) { return scalar(); }
    bool on_double(double, string_view, error_code &) { return scalar(); }
    bool on_bool(bool, error_code &) { return scalar(); }
    bool on_null(error_code &) { return scalar(); }
    bool on_comment_part(string_view, error_code &) { return true; }
    bool on_comment(string_view, error_code &) { return true; }

private:
    enum class Field : quint8 { other, server, user };

    std::string_view whole(string_view last)
    {
        if (m_part.empty())
            return { last.data(), last.size() };
        m_part.append(last.data(), last.size());
        return m_part;
    }

    bool scalar()
    {
        scalarOrArray();
        m_afterIdKey = false;
        return true;
    }

    // Anything but an object for "_id", anything but a text for its ids.
    void scalarOrArray()
    {
        if ((m_depth == 1 && m_afterIdKey) || (m_depth == 2 && m_inId && m_field != Field::other))
            m_unusual = true;
    }

    std::string m_part;
    std::string m_serverId;
    std::string m_userId;
    std::size_t m_depth = 0;
    std::size_t m_idSize = 0;
    int m_idCount = 0;
    int m_serverCount = 0;
    int m_userCount = 0;
    Field m_field = Field::other;
    bool m_afterIdKey = false;
    bool m_inId = false;
    bool m_unusual = false;
};

// Where a member's text is in the frame, and how much of its start is the
// "_id" its key gives back.
struct MemberSpan
{
    std::size_t start;
    std::size_t end;
    std::size_t idLength; // 0: kept whole
};

class FrameSplitter
{
public:
    FrameSplitter(std::string_view text, const boost::json::storage_ptr &storage)
        : m_text(text),
          m_storage(storage),
          m_valueParser({}, depthOptions(1)),
          m_memberReader(depthOptions(2))
    { }

    std::optional<SplitFrame> read()
    {
        SplitFrame split { boost::json::object(m_storage), {} };
        if (!take('{'))
            return std::nullopt;
        if (!take('}')) {
            bool membersRead = false;
            do {
                skipSpace();
                std::optional<boost::json::value> key = parse(m_valueParser, {});
                if (!key || !key->is_string())
                    return std::nullopt;
                const std::string_view name = key->get_string();
                if (!take(':') || split.frame.contains(name) || (name == "members" && membersRead))
                    return std::nullopt;
                if (name == "members" && peek() == '[') {
                    if (!readMembers(split.members))
                        return std::nullopt;
                    membersRead = true;
                    continue;
                }
                std::optional<boost::json::value> value = parse(m_valueParser, m_storage);
                if (!value)
                    return std::nullopt;
                split.frame.emplace(name, std::move(*value));
            } while (take(','));
            if (!take('}'))
                return std::nullopt;
        }
        skipSpace();
        if (m_pos != m_text.size())
            return std::nullopt;
        return split;
    }

private:
    void skipSpace()
    {
        while (m_pos < m_text.size() && isSpace(m_text[m_pos]))
            ++m_pos;
    }

    char peek()
    {
        skipSpace();
        return m_pos < m_text.size() ? m_text[m_pos] : '\0';
    }

    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    // The value at the current position, which then moves past it.
    std::optional<boost::json::value> parse(boost::json::parser &parser,
                                            const boost::json::storage_ptr &storage)
    {
        parser.reset(storage);
        boost::system::error_code error;
        const std::size_t used
            = parser.write_some(m_text.data() + m_pos, m_text.size() - m_pos, error);
        if (error)
            return std::nullopt;
        m_pos += used;
        return parser.release();
    }

    bool readMembers(QList<ReadyMember> &members)
    {
        take('[');
        if (take(']'))
            return true;
        std::vector<MemberSpan> spans;
        std::vector<MemberKey> keys;
        do {
            // Elements that are not objects are the whole parse's to judge.
            if (peek() != '{')
                return false;
            const std::size_t start = m_pos;
            m_memberReader.reset();
            m_memberReader.handler().reset();
            boost::system::error_code error;
            m_pos += m_memberReader.write_some(false, m_text.data() + start, m_text.size() - start,
                                               error);
            if (error)
                return false;
            std::size_t end = m_pos;
            while (end > start && isSpace(m_text[end - 1]))
                --end;
            const MemberIdReader &ids = m_memberReader.handler();
            if (ids.hasIds()) {
                keys.push_back(
                    MemberKey { m_spaceId.of(ids.serverId()), m_userIds.of(ids.userId()) });
                spans.push_back({ start, end, idLength(start, end, ids) });
            } else {
                // Other ids ("_id" missing, given twice, or not texts) read as
                // the object reads them.
                keys.push_back(memberKeyOf(
                    boost::json::parse(m_text.substr(start, end - start)).get_object()));
                spans.push_back({ start, end, 0 });
            }
        } while (take(','));
        if (!take(']'))
            return false;
        store(spans, std::move(keys), members);
        return true;
    }

    // The length of the member's text up to and with the comma after its
    // "_id" when the text starts with an "_id" its key gives back exactly;
    // 0 otherwise.
    std::size_t idLength(std::size_t start, std::size_t end, const MemberIdReader &ids)
    {
        const std::string_view serverId = ids.serverId();
        const std::string_view userId = ids.userId();
        if (ids.idSize() != 2 || !isPlain(serverId) || !isPlain(userId))
            return 0;
        // {"_id":{"server":"…","user":"…"} at the very start, nothing between.
        std::string_view text = m_text.substr(start, end - start);
        for (const std::string_view part :
             { std::string_view(R"({"_id":{"server":")"), serverId,
               std::string_view(R"(","user":")"), userId, std::string_view(R"("})") }) {
            if (!text.starts_with(part))
                return 0;
            text.remove_prefix(part.size());
        }
        const std::size_t length = end - start - text.size();
        if (text.empty())
            return 0;
        // "{" stands for what goes, so a member of "_id" alone reads "{}".
        if (text.front() == ',')
            return length + 1;
        return text.front() == '}' ? length : 0;
    }

    // The members' texts go into one block that each of them holds.
    void store(const std::vector<MemberSpan> &spans, std::vector<MemberKey> keys,
               QList<ReadyMember> &members)
    {
        std::size_t total = 0;
        for (const MemberSpan &span : spans)
            total += span.end - span.start - span.idLength + (span.idLength ? 1 : 0);
        const std::shared_ptr<char[]> block(new char[total]);
        members.reserve(members.size() + qsizetype(spans.size()));
        std::size_t offset = 0;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const MemberSpan &span = spans[i];
            char *out = block.get() + offset;
            std::size_t size = span.end - span.start - span.idLength;
            if (span.idLength) {
                out[0] = '{';
                std::memcpy(out + 1, m_text.data() + span.start + span.idLength, size);
                ++size;
            } else {
                std::memcpy(out, m_text.data() + span.start, size);
            }
            members.append(ReadyMember(std::move(keys[i]),
                                       MemberJson(std::shared_ptr<const char>(block, out),
                                                  quint32(size), span.idLength != 0)));
            offset += size;
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    boost::json::storage_ptr m_storage;
    boost::json::parser m_valueParser;
    boost::json::basic_parser<MemberIdReader> m_memberReader;
    SpaceIdText m_spaceId;
    UserIdTexts m_userIds;
};

} // namespace

ReadyData SplitFrame::toReadyData() &&
{
    // "members" is in the frame only when it was not an array.
    ReadyData ready = ReadyData::fromJson(std::move(frame));
    if (!members.isEmpty())
        ready.members = std::move(members);
    return ready;
}

std::optional<SplitFrame> splitReadyFrame(std::string_view text,
                                          const boost::json::storage_ptr &storage)
{
    return FrameSplitter(text, storage).read();
}

} // namespace zuvo
