/*
 * Turns cell texts into numbers, truth values and dates, and back again. Number reading passes the
 * text as bytes to the global readers. Date reading splits the text at its first blank and tries
 * fixed patterns on each part, the first valid match winning; a text that fits none gives an empty
 * optional.
 */
#include "grid/GridValues.h"

#include "text/Cp1252Text.h"
#include "text/Numbers.h"

namespace GridValues {

double LeadingNumber(const QString& text)
{
    // Without the leading :: the lookup would stop at this namespace's own function of the same
    // name.
    return ::LeadingNumber(BytesFromText(text));
}

bool IsNumeric(const QString& text)
{
    return ::IsNumeric(BytesFromText(text));
}

double Round(double value)
{
    return RoundHalfEven(value);
}

QString NumberText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // Fifteen digits hide binary rounding: 0.1 + 0.2 is written as 0.3. From 1E15 up the 'g'
    // format switches to an exponent.
    return QString::number(value, 'g', 15);
}

bool IsTrue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // The whole text must be a number, so "5 apples" is false although its leading number is 5.
    return IsNumeric(t) && LeadingNumber(t) != 0;
}

namespace {

std::optional<QTime> ParseTime(const QString& text)
{
    static const char* const forms[] = { "H:mm:ss", "H:mm", "H.mm.ss", "H.mm" };
    for (const char* f : forms) {
        const QTime t = QTime::fromString(text, QLatin1String(f));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

std::optional<QDate> ParseDate(const QString& text)
{
    struct Form {
        const char* pattern;
        bool twoDigitYear;
    };
    static const Form forms[]
        = { { "d/M/yyyy", false }, { "d.M.yyyy", false }, { "d-M-yyyy", false },
              { "yyyy-M-d", false }, { "d/M/yy", true }, { "d.M.yy", true }, { "d-M-yy", true } };
    for (const Form& f : forms) {
        QDate d = QDate::fromString(text, QLatin1String(f.pattern));
        if (!d.isValid())
            continue;
        // Two-digit years 00-29 are this century, 30-99 the last one.
        if (f.twoDigitYear) {
            // Only the last two digits of the parsed year are used, so "1/2/24" lands in 2024 and
            // "1/2/85" in 1985.
            const int y = d.year() % 100;
            d.setDate(y < 30 ? 2000 + y : 1900 + y, d.month(), d.day());
        }
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

} // namespace

std::optional<QDateTime> ParseDateTime(const QString& text)
{
    const QString t = text.simplified();
    if (t.isEmpty())
        return std::nullopt;
    QString datePart = t;
    QString timePart;
    const int blank = t.indexOf(QLatin1Char(' '));
    if (blank > 0) {
        datePart = t.left(blank);
        timePart = t.mid(blank + 1);
    }
    // Dates are tried before times, so "10.11.12" is 10 November 2012 and not a time.
    if (const std::optional<QDate> d = ParseDate(datePart)) {
        if (timePart.isEmpty())
            return QDateTime(*d, QTime(0, 0));
        if (const std::optional<QTime> tm = ParseTime(timePart))
            return QDateTime(*d, *tm);
        // A date followed by something that is no time fails as a whole; the tail is not dropped.
        return std::nullopt;
    }
    if (blank < 0)
        if (const std::optional<QTime> tm = ParseTime(t))
            return QDateTime(QDate(1899, 12, 30), *tm);
    return std::nullopt;
}

QString DateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString TimeText(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace GridValues
