/*
 * Judges the text of a number edit in one scan from left to right, after tidying it. A text that
 * breaks the number's form still passes as unfinished when it is the previous text with one
 * stretch cut out.
 */
#include "grid/GridNumberValidator.h"

#include <QLineEdit>

#include <algorithm>

GridNumberValidator::GridNumberValidator(QLineEdit* edit)
    : QValidator(edit)
    , mPrevious(edit->text())
{
    // textChanged comes after validation, so during validate mPrevious still holds the text before
    // the change.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { mPrevious = text; });
}

void GridNumberValidator::Setup(bool decimal, bool allowMinus, bool allowPlus)
{
    mDecimal = decimal;
    mAllowMinus = allowMinus;
    mAllowPlus = allowPlus;
}

QValidator::State GridNumberValidator::validate(QString& input, int& pos) const
{
    // Blanks around a pasted number are no part of it.
    qsizetype lead = 0;
    while (lead < input.size() && input.at(lead).isSpace())
        ++lead;
    input = input.trimmed();
    // The cursor moves back by the blanks cut in front: position 5 in "  123" becomes 3.
    pos = static_cast<int>(std::clamp<qsizetype>(pos - lead, 0, input.size()));
    if (mDecimal)
        input.replace(QLatin1Char('.'), QLatin1Char(','));

    bool digits = false;
    bool separator = false;
    bool wellFormed = true;
    for (qsizetype i = 0; i < input.size() && wellFormed; ++i) {
        const QChar c = input.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits = true;
        else if (i == 0 && c == QLatin1Char('-'))
            wellFormed = mAllowMinus;
        else if (i == 0 && c == QLatin1Char('+'))
            wellFormed = mAllowPlus;
        else if (mDecimal && c == QLatin1Char(',') && !separator)
            separator = true;
        else
            wellFormed = false;
    }
    if (wellFormed)
        return digits ? Acceptable : Intermediate;
    return IsDeletionFromPrevious(input) ? Intermediate : Invalid;
}

bool GridNumberValidator::IsDeletionFromPrevious(const QString& input) const
{
    if (input.size() >= mPrevious.size())
        return false;
    // "1a2" cut to "12" shares the start "1", and the remaining "2" ends the old text, so it
    // counts as a deletion.
    qsizetype same = 0;
    while (same < input.size() && input.at(same) == mPrevious.at(same))
        ++same;
    return mPrevious.endsWith(QStringView(input).mid(same));
}
