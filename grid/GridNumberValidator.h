#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// Keeps the line edit of a number cell to what a number of that cell can hold, whether it is
// typed, pasted or dropped: digits, one leading sign where the cell allows it and, for decimal
// cells, one decimal comma (a typed "." becomes ","). Deleting is always allowed, so that a
// stored value that is no number can still be corrected character by character.
class GridNumberValidator : public QValidator {
    Q_OBJECT
public:
    // Follows the edit's text, to tell a deletion from an insertion.
    explicit GridNumberValidator(QLineEdit* edit);

    void Setup(bool decimal, bool allowMinus, bool allowPlus);

    State validate(QString& input, int& pos) const override;

private:
    bool IsDeletionFromPrevious(const QString& input) const;

    QString mPrevious;
    bool mDecimal = false;
    bool mAllowMinus = false;
    bool mAllowPlus = false;
};
