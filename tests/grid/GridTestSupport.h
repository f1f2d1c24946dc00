#pragma once
// A grid of a known size for the widget tests, and helpers that speak its twips.

#include "grid/PowGrid.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QString>

#include <ostream>

inline QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// Failure messages show texts and days as they read.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QDate& d, std::ostream* os)
{
    *os << d.toString(Qt::ISODate).toStdString();
}
inline void PrintTo(const QTime& t, std::ostream* os)
{
    *os << t.toString(Qt::ISODate).toStdString();
}

// The height of "M" in the grid's cell font, in twips, as the grid measures it.
inline double TextHeightTwips(const PowGrid& g, const QFont& f)
{
    return QFontMetrics(f, &g.Surface()).height() * g.TwipsPerPixelY();
}

inline double TextWidthTwips(const PowGrid& g, const QFont& f, const QString& text)
{
    return QFontMetrics(f, &g.Surface()).horizontalAdvance(text) * g.TwipsPerPixelX();
}

// Makes the rows exactly rowTwips high.
inline void SetRowHeight(PowGrid& g, int rowTwips)
{
    g.SetCellHeightMargin(rowTwips - static_cast<int>(TextHeightTwips(g, g.Font())));
}

// A grid whose inner area is w x h pixels (the border adds one pixel on each side).
inline void SizeInner(PowGrid& g, int w, int h)
{
    g.resize(w + 2, h + 2);
}
