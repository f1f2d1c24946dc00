/*
 * Steps the number in a bound line edit from two auto-repeating arrow buttons. Both end in StepBy,
 * which reads the edit's text afresh each time, so what was typed between two clicks counts.
 * Without a bound edit a click does nothing.
 */
#include "grid/GridUpDown.h"

#include "grid/GridValues.h"

#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

GridUpDown::GridUpDown(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    mUp = new QToolButton(this);
    mDown = new QToolButton(this);
    for (QToolButton* b : { mUp, mDown }) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setAutoRaise(false);
    }
    mUp->setArrowType(Qt::UpArrow);
    mDown->setArrowType(Qt::DownArrow);
    connect(mUp, &QToolButton::clicked, this, [this] { StepBy(1); });
    connect(mDown, &QToolButton::clicked, this, [this] { StepBy(-1); });
}

void GridUpDown::Bind(QLineEdit* buddy)
{
    mBuddy = buddy;
    setFocusProxy(buddy);
}

void GridUpDown::Unbind()
{
    mBuddy = nullptr;
    setFocusProxy(nullptr);
}

void GridUpDown::SetRange(std::int64_t minimum, std::int64_t maximum)
{
    mMin = minimum;
    // A maximum below the minimum is raised to it, because std::clamp needs its bounds in order.
    mMax = std::max(minimum, maximum);
}

void GridUpDown::StepBy(int steps)
{
    if (!mBuddy)
        return;
    const double current = GridValues::Round(GridValues::LeadingNumber(mBuddy->text()));
    // The sum is held in range as a double, before the conversion to an integer: 100 + 1 with
    // maximum 100 stays 100.
    const double next
        = std::clamp(current + steps, static_cast<double>(mMin), static_cast<double>(mMax));
    mBuddy->setText(QString::number(static_cast<std::int64_t>(next)));
    mBuddy->setCursorPosition(static_cast<int>(mBuddy->text().size()));
}

void GridUpDown::resizeEvent(QResizeEvent*)
{
    // An odd height gives the lower button the extra pixel: 21 splits into 10 and 11.
    const int h = height() / 2;
    mUp->setGeometry(0, 0, width(), h);
    mDown->setGeometry(0, h, width(), height() - h);
}
