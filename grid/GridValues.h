#pragma once
// How the grid reads cell texts as numbers, truth values and dates: the project's one
// leading-number reader applied to QString, plus the grid's own text forms.

#include <QDateTime>
#include <QString>

#include <optional>

namespace GridValues {

// The leading number of the text ("." as decimal point, "&h" hex; no number reads 0).
double LeadingNumber(const QString& text);
// The whole text, apart from leading and trailing blanks, is one number.
bool IsNumeric(const QString& text);
// Nearest whole number, halves to even.
double Round(double value);
// A number written back as text: up to 15 significant digits, "." as decimal point.
QString NumberText(double value);
// The truth of a cell value: "True"/"False" in any letter case, else a number other than 0.
bool IsTrue(const QString& text);
// The texts a check-box click stores.
inline QString TrueText()
{
    return QStringLiteral("True");
}
inline QString FalseText()
{
    return QStringLiteral("False");
}

// A date and/or time in one of the forms the grid writes or accepts: day first
// (dd/MM/yyyy, dd.MM.yyyy, dd-MM-yyyy, also with two-digit years), ISO yyyy-MM-dd, each
// optionally followed by a time; or a time alone (HH:mm[:ss], HH.mm[.ss]). A time alone
// lies on 30/12/1899, the day the serial date 0 stands for.
std::optional<QDateTime> ParseDateTime(const QString& text);
// The texts the date picker stores for a date cell (type 4) and a time cell (type 5).
QString DateText(const QDate& date);
QString TimeText(const QTime& time);

} // namespace GridValues
