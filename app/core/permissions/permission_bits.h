#pragma once

#include <QMetaType>
#include <QString>
#include <boost/json/value.hpp>
#include <boost/multiprecision/cpp_int.hpp>
#include <compare>
#include <optional>

namespace zuvo {

// A permission value of any width. Bitwise operators behave as on an
// infinitely sign-extended two's-complement number, so NOT of a value is
// negative and masks with it keep working whatever the width.
class PermissionBits
{
public:
    using Integer = boost::multiprecision::cpp_int;

    PermissionBits() = default;
    PermissionBits(qint64 value) : m_value(value) { } // NOLINT: plain numbers are bits too
    explicit PermissionBits(Integer value) : m_value(std::move(value)) { }

    // Every bit from 0 up to and including `highestBit` set.
    static PermissionBits allUpTo(int highestBit);
    static PermissionBits bit(int index);

    // Longer decimal texts are refused: reading one costs the square of its
    // length, and no permission value comes near this width.
    static constexpr qsizetype maxDecimalDigits = 1000;

    // Optional sign, decimal digits (a leading 0 is still decimal), surrounding
    // white space; nothing else, and at most maxDecimalDigits digits.
    static std::optional<PermissionBits> fromDecimal(QStringView text);
    QString toDecimal() const;

    bool testBit(int index) const;
    bool isZero() const { return m_value.is_zero(); }

    // Limited to the signed 64-bit range: wider values give its maximum or
    // minimum.
    qint64 toInt64Saturating() const;

    const Integer &value() const { return m_value; }

    PermissionBits operator~() const;
    PermissionBits operator&(const PermissionBits &other) const;
    PermissionBits operator|(const PermissionBits &other) const;
    PermissionBits operator^(const PermissionBits &other) const;
    PermissionBits operator<<(int shift) const;
    PermissionBits operator>>(int shift) const;
    PermissionBits &operator&=(const PermissionBits &other);
    PermissionBits &operator|=(const PermissionBits &other);

    friend bool operator==(const PermissionBits &a, const PermissionBits &b)
    {
        return a.m_value == b.m_value;
    }
    friend std::strong_ordering operator<=>(const PermissionBits &a, const PermissionBits &b)
    {
        return a.m_value < b.m_value ? std::strong_ordering::less
            : a.m_value > b.m_value  ? std::strong_ordering::greater
                                     : std::strong_ordering::equal;
    }

private:
    Integer m_value;
};

// A permission value as the server sends it: null gives none, integers keep
// their value, fractions are truncated toward zero, and anything else is read
// as decimal text, where empty or unreadable text gives none.
std::optional<PermissionBits> parsePermissionBits(const boost::json::value &value);
inline std::optional<PermissionBits> parsePermissionBits(const PermissionBits &value)
{
    return value;
}

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::PermissionBits)
