// Civil-date arithmetic (days-from-civil on 400-year eras), the binary form, formatting and parsing.
#include "engine/clock/date_time.h"

#include <stdexcept>

namespace quorvel {

namespace {

// Civil fields and ticks meet through a day count: ToTicks checks the fields, gets days from 1970
// out of DaysFromCivil and adds this constant, and FromTicks subtracts it before CivilFromDays.
// Its value is 719162. The text functions work on the same LocalDateTime fields, and ParseDateTime
// ends with the check that ToTicks starts with.
constexpr std::int64_t kDaysBeforeUnixEpoch = kUnixEpochTicks / kTicksPerDay;  // 0001-01-01 .. 1970-01-01
constexpr std::uint64_t kTicksMask = (std::uint64_t{1} << 62) - 1;

struct Civil {
    std::int64_t year;
    int month;
    int day;
};

// Inverse of DaysFromCivil. The year is counted from 1 March, which puts the leap day last, so
// month lengths follow one formula. Day 0 becomes 719468, era 4, day 135080 of the era, year 369
// of the era, day 306 of that year, month index 10, which is 1 January; the January correction
// then gives 1970.
Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    // Integer division truncates toward zero, so negative values are shifted by 146096 first to
    // make it a floor. That keeps doe within 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The corrections take out the leap days before dividing by 365, so the last day of a leap
    // year does not spill into the next year.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The width counts digits and not the sign, so -5 at width 2 gives "-05". Negative values do get
// here, because ToTicks formats the rejected fields into its exception text. A longer number is
// written whole, not cut.
void AppendPadded(std::string& out, long long value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out += '-';
    for (int i = static_cast<int>(digits.size()); i < width; ++i)
        out += '0';
    out += digits;
}

// Reads minDigits..maxDigits decimal digits.
class Cursor {
  public:
    explicit Cursor(std::string_view text) : text_(text) {}

    // Digits consumed before a failure are not given back, so a caller that wants to try another
    // layout needs a new Cursor. The largest maxDigits used here is 7, which keeps value well
    // inside an int.
    std::optional<int> Number(int minDigits, int maxDigits, int* digitsRead = nullptr) {
        int value = 0;
        int n = 0;
        while (n < maxDigits && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
            ++n;
        }
        if (n < minDigits) return std::nullopt;
        if (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') return std::nullopt;  // too long
        if (digitsRead) *digitsRead = n;
        return value;
    }
    bool Expect(char c) {
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    bool AtEnd() const { return pos_ == text_.size(); }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// " HH:mm:ss[.f...]" to the end of the text.
bool ParseTime(Cursor& c, LocalDateTime& t) {
    // Fields are only split here, not range checked: hour 25 passes and is turned down later by
    // IsValidDate in ParseDateTime. The caller's t may be partly filled when this returns false.
    if (!c.Expect(' ')) return false;
    const auto h = c.Number(1, 2);
    if (!h || !c.Expect(':')) return false;
    const auto m = c.Number(1, 2);
    if (!m || !c.Expect(':')) return false;
    const auto s = c.Number(1, 2);
    if (!s) return false;
    t.hour = *h;
    t.minute = *m;
    t.second = *s;
    if (c.Expect('.')) {
        int digits = 0;
        // The digit count gives the fraction its scale, since the number alone cannot tell ".5"
        // from ".005". ".5" reads as 5 with one digit and grows to 500 ms; ".1234567" is cut down
        // to 123 ms, without rounding.
        auto f = c.Number(1, 7, &digits);
        if (!f) return false;
        int ms = *f;
        for (; digits < 3; ++digits)
            ms *= 10;
        for (; digits > 3; --digits)
            ms /= 10;
        t.millisecond = ms;
    }
    return c.AtEnd();
}

}  // namespace

// January and February count as months 10 and 11 of the year before, hence the year adjustment.
// For 1970-01-01 the year is 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 -
// 719468 gives 0.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yoe = year - era * 400;
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A month outside 1-12 gives 0, which no day of 1 or more can satisfy, and the table is not
// indexed with it.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// utcOffsetMinutes is not part of the check, so a strange offset passes.
bool IsValidDate(const LocalDateTime& t) {
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
           t.minute <= 59 && t.second >= 0 && t.second <= 59 && t.millisecond >= 0 && t.millisecond <= 999;
}

int DayOfWeek(const LocalDateTime& t) {
    const std::int64_t days = DaysFromCivil(t.year, t.month, t.day);
    // The remainder is negative for dates well before 1970, so 7 is added back. Day -5 gives -1
    // and then 6, a Saturday.
    const std::int64_t w = (days + 4) % 7;  // 1970-01-01 was a Thursday
    return static_cast<int>(w < 0 ? w + 7 : w);
}

DateTicks ToTicks(const LocalDateTime& t) {
    if (!IsValidDate(t))
        throw std::out_of_range("date-time fields out of range: " +
                                FormatDateTime(t, "yyyy-MM-dd HH:mm:ss.fff"));
    const std::int64_t days = DaysFromCivil(t.year, t.month, t.day) + kDaysBeforeUnixEpoch;
    return days * kTicksPerDay + t.hour * 3600 * kTicksPerSecond + t.minute * kTicksPerMinute +
           t.second * kTicksPerSecond + t.millisecond * kTicksPerMillisecond;
}

// Ticks below a whole millisecond are dropped, so a trip through FromTicks and ToTicks rounds down
// to the millisecond: 19999 ticks come back as 10000.
LocalDateTime FromTicks(DateTicks ticks) {
    if (ticks < 0 || ticks > kMaxDateTicks)
        throw std::out_of_range("ticks out of range: " + std::to_string(ticks));
    const Civil c = CivilFromDays(ticks / kTicksPerDay - kDaysBeforeUnixEpoch);
    DateTicks rest = ticks % kTicksPerDay;
    LocalDateTime t;
    t.year = static_cast<int>(c.year);
    t.month = c.month;
    t.day = c.day;
    t.hour = static_cast<int>(rest / (3600 * kTicksPerSecond));
    rest %= 3600 * kTicksPerSecond;
    t.minute = static_cast<int>(rest / kTicksPerMinute);
    rest %= kTicksPerMinute;
    t.second = static_cast<int>(rest / kTicksPerSecond);
    rest %= kTicksPerSecond;
    t.millisecond = static_cast<int>(rest / kTicksPerMillisecond);
    return t;
}

// kMaxDateTicks is below 2^62, so a checked tick value cannot reach the kind bits. Local sets bit
// 63, which makes the stored number negative; that is a normal value and not an error mark.
std::int64_t ToBinary(DateTicks ticks, DateTimeKind kind) {
    const auto k = static_cast<std::uint64_t>(kind);
    if (ticks < 0 || ticks > kMaxDateTicks)
        throw std::out_of_range("ticks out of range: " + std::to_string(ticks));
    if (k > 2) throw std::out_of_range("unknown date-time kind " + std::to_string(k));
    return static_cast<std::int64_t>((k << 62) | static_cast<std::uint64_t>(ticks));
}

std::optional<BinaryDateTime> FromBinary(std::int64_t data) {
    // The shift is done on an unsigned copy. On the signed value a set top bit would be copied
    // downward and kind 2 would not read back as 2.
    const auto bits = static_cast<std::uint64_t>(data);
    const std::uint64_t kind = bits >> 62;
    const std::uint64_t ticks = bits & kTicksMask;
    if (kind > 2 || ticks > static_cast<std::uint64_t>(kMaxDateTicks)) return std::nullopt;
    return BinaryDateTime{static_cast<DateTicks>(ticks), static_cast<DateTimeKind>(kind)};
}

// At each position the tokens are tried in table order, and case matters: MM is the month, mm the
// minute. There is no escape for literal text, so the "mm" in a word like "hammer" would become
// the minute. The fields are not checked, which lets ToTicks print invalid ones.
std::string FormatDateTime(const LocalDateTime& t, std::string_view format) {
    struct Token {
        std::string_view text;
        int value;
        int width;
    };
    const Token tokens[] = {{"yyyy", t.year, 4},      {"MM", t.month, 2},  {"dd", t.day, 2},
                            {"HH", t.hour, 2},        {"mm", t.minute, 2}, {"ss", t.second, 2},
                            {"fff", t.millisecond, 3}};
    std::string out;
    out.reserve(format.size() + 8);
    std::size_t i = 0;
    while (i < format.size()) {
        bool matched = false;
        for (const Token& token : tokens) {
            if (format.substr(i, token.text.size()) == token.text) {
                AppendPadded(out, token.value, token.width);
                i += token.text.size();
                matched = true;
                break;
            }
        }
        if (!matched) out += format[i++];
    }
    return out;
}

std::optional<LocalDateTime> ParseDateTime(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    LocalDateTime t;
    bool ok = false;
    {
        // The two layouts cannot be confused: this one needs four digits first, while the other
        // rejects a first number of more than two.
        Cursor c(text);
        const auto y = c.Number(4, 4);
        if (y && c.Expect('-')) {
            const auto mo = c.Number(1, 2);
            if (mo && c.Expect('-')) {
                const auto d = c.Number(1, 2);
                if (d) {
                    t.year = *y;
                    t.month = *mo;
                    t.day = *d;
                    ok = ParseTime(c, t);
                }
            }
        }
    }
    if (!ok) {
        // A failed first attempt may have left values behind, as when "2024-01-02 03:04:05x" fails
        // only at the last character, so the second attempt starts from the defaults.
        t = LocalDateTime{};
        Cursor c(text);
        const auto mo = c.Number(1, 2);
        if (mo && c.Expect('/')) {
            const auto d = c.Number(1, 2);
            if (d && c.Expect('/')) {
                const auto y = c.Number(4, 4);
                if (y) {
                    t.year = *y;
                    t.month = *mo;
                    t.day = *d;
                    ok = ParseTime(c, t);
                }
            }
        }
    }
    if (!ok || !IsValidDate(t)) return std::nullopt;
    return t;
}

}  // namespace quorvel
