// Mouse and keyboard handling of the grid, its in-place editors and the storing of an edit.
#include "grid/PowGrid.h"

#include "grid/GridNumberValidator.h"
#include "grid/GridUpDown.h"
#include "grid/GridValues.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// Rounds both operands before dividing and raises the divisor to at least 1, so a zero height
// cannot divide by zero. The quotient drops its fraction: 650.3 by 300 gives 2.
long long WholeDivision(double a, double b)
{
    const long long d = std::max<long long>(1, static_cast<long long>(GridValues::Round(b)));
    return static_cast<long long>(GridValues::Round(a)) / d;
}

// The focus is in the editor or in one of its own pop-ups (the list of a drop-down, the calendar
// of a date picker), which are windows of their own with the editor as parent.
bool FocusIsIn(const QWidget* editor)
{
    // parentWidget() also leads from a pop-up window back to its owner, which is why the walk does
    // not stop at window borders. Without any focus widget the answer is false.
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w == editor)
            return true;
    return false;
}

// Focus that moves to a pop-up, to another window or into the editor's own parts leaves the edit
// open.
bool EndsEdit(const QFocusEvent* e, const QWidget* editor)
{
    return e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason
        && !FocusIsIn(editor);
}

// Accepts a comma as the decimal sign by probing a copy. Only the first comma is replaced: "1,5"
// is tested as "1.5", while "1,2,3" is tested as "1.2,3".
bool IsDecimalNumeric(const QString& text)
{
    QString probe = text;
    const qsizetype comma = probe.indexOf(QLatin1Char(','));
    if (comma >= 0)
        probe[comma] = QLatin1Char('.');
    return GridValues::IsNumeric(probe);
}

} // namespace

// One editor of each kind serves all cells; it is moved, filled and shown when an edit opens. The
// event filter sends their keys and focus losses through the grid, so that every way out of an
// editor ends in CloseEditor.
void PowGrid::CreateEditors()
{
    mTxtInput = new QLineEdit(this);
    mTxtInput->setFrame(false);
    // The password character is "*" whatever the style would show.
    mTxtInput->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    mNumberValidator = new GridNumberValidator(mTxtInput);
    mUpdInput = new GridUpDown(this);
    mCmbInput = new QComboBox(this);
    mDtpInput = new QDateTimeEdit(this);
    for (QWidget* w : { static_cast<QWidget*>(mTxtInput), static_cast<QWidget*>(mUpdInput),
             static_cast<QWidget*>(mCmbInput), static_cast<QWidget*>(mDtpInput) }) {
        w->hide();
        w->installEventFilter(this);
    }
    // Choosing an entry closes the list, which stores it.
    connect(mCmbInput, &QComboBox::activated, this, [this](int) { CloseEditor(Editor::List); });
}

// ---------------------------------------------------------------------------------------------
// Hit testing

int PowGrid::RowAt(const QPoint& pos) const
{
    // Rows are numbered from 1; 0 stands for the header area or the space below the last row.
    const double y = (pos.y() - SurfaceOrigin().y()) * mTppY;
    if (y < mHeaderHeight)
        return 0;
    // With a cell height of 300, a point 650 below the header and mVPos at 4, this is 2 + 4 + 1 =
    // row 7, before hidden rows are counted.
    long long r = WholeDivision(y - mHeaderHeight, EffectiveCellHeight()) + mVPos + 1;
    if (r > mItems->Count())
        return 0;
    // Hidden rows take up no height, so the count has to be moved on past them. That can lead
    // beyond the last row, hence the second check against Count().
    r += mItems->CountVisibleOffset(static_cast<int>(r));
    return r <= mItems->Count() ? static_cast<int>(r) : 0;
}

// Returns a column counted from 0, whereas ItemExist counts headers from 1, so callers add 1.
// Hidden columns add no width but still advance k: with widths 1000, hidden and 2000, an
// unscrolled x of 1500 gives 2. Right of the last column the result is -1.
int PowGrid::ColumnAt(const QPoint& pos) const
{
    const double x = (pos.x() - SurfaceOrigin().x()) * mTppX;
    double sum = -(static_cast<double>(mHPos) * EffectiveHScrollIncrement());
    int k = 0;
    for (const auto& h : *mHeaders) {
        if (h->Visible) {
            sum += h->ColumnWidth;
            if (x < sum)
                return k;
        }
        ++k;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Mouse

void PowGrid::mousePressEvent(QMouseEvent* event)
{
    // The steps below depend on their order: select the row, store and close the open edit, take
    // over the new cell, and only then open its editor.
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const double mx = (pos.x() - SurfaceOrigin().x()) * mTppX;
    const double my = (pos.y() - SurfaceOrigin().y()) * mTppY;
    if (my < mHeaderHeight)
        return;
    if (VScrollEnabled() && mx >= SurfaceWidth() - VScrollWidth())
        return;
    const int r = RowAt(pos);
    if (r < 1)
        return;
    const int k = ColumnAt(pos);
    if (k < 0)
        return;
    std::shared_ptr<PowGridItem> row = mItems->ItemExist(r);

    // A title line that can be folded does not become the selected row.
    if (!(mAllowExpandCollapse && row->TitleLine()) && mShowSelectedRow) {
        mSelRow = r;
        RedrawGrid();
    }

    // CommitEdit reads mEditRow, mEditCol and mEditType, so the old edit must be closed before any
    // of them is set for the new cell.
    HideInputs();
    // Storing the open edit may have made the host refill the rows.
    row = mItems->ItemExist(r);
    if (!row)
        return;

    bool selectionChanged = false;
    // mEditRow follows each click on a row, even if no editor opens, so it also tells ItemSelected
    // which row was left. If that row no longer exists, previous is null.
    const int previousRow = mEditRow;
    if (r != mEditRow) {
        selectionChanged = true;
        mEditRow = r;
    }
    const std::shared_ptr<PowGridItem> previous = mItems->ItemExist(previousRow);
    const int t = CellType(*row, k);

    if (mAllowExpandCollapse && row->TitleLine())
        ToggleTitleRows(r);

    const std::shared_ptr<Header> col = mHeaders->ItemExist(k + 1);
    // A button stays usable in a locked row or with mAllowEdit off, because pressing it opens no
    // editor. Title lines are excluded in either case.
    const bool editable = !row->TitleLine()
        && ((mAllowEdit && !row->LockEdit() && col->ColumnEditable) || t == pgButton);
    // Left edge of column k in view coordinates: the widths of the visible columns before it, less
    // what is scrolled away. It is negative if the column starts left of the view.
    double colLeft = -(static_cast<double>(mHPos) * EffectiveHScrollIncrement());
    for (int c = 1; c <= k; ++c) {
        const Header* h = mHeaders->ItemExist(c).get();
        if (h->Visible)
            colLeft += h->ColumnWidth;
    }
    double textLeft = 0;
    double textWidth = 0;
    TextArea(*row, k, colLeft, col->ColumnWidth, textLeft, textWidth);

    // A click in the cell but left of its text area opens nothing.
    if (editable && mx >= textLeft) {
        mEditRow = r;
        mEditCol = k;
        mEditType = t;
        // Esc leaves this flag set, and CommitEdit would then drop the next edit as well.
        mEditCancelled = false;
        // CommitEdit compares this with the row found at mEditRow, to notice that the rows were
        // replaced in the meantime.
        mEditItem = row;
        // Snaps the click to the top of its row: with a header of 300 and cells of 300, a click at
        // 950 gives 2 * 300 + 300 = 900.
        double top = static_cast<double>(WholeDivision(my - mHeaderHeight, EffectiveCellHeight())
                         * EffectiveCellHeight())
            + mHeaderHeight;
        double colRight = colLeft + col->ColumnWidth;
        BringIntoView(r, top, colLeft, colRight);
        // BringIntoView may have shifted the column, so the text area from before the scrolling no
        // longer holds.
        TextArea(*row, k, colLeft, col->ColumnWidth, textLeft, textWidth);
        const QString value = row->CellText(k);

        if (row->HasOwnList(k)) {
            // The row's own list overrides the column type. CommitEdit has to know this, or it
            // would read the value from the wrong editor.
            mEditType = pgRowList;
            FillListEditor(row->ComboList(k), value);
            PlaceListEditor(textLeft, textWidth, top);
            Q_EMIT BeginEdit(row.get(), k, mCmbInput);
        } else {
            switch (t) {
            case pgPassword:
            case pgWholeNumber:
            case pgDecimal:
                Q_EMIT BeforeEdit(row.get(), k, mTxtInput);
                OpenTextEditor(row.get(), k, t, textLeft, textWidth, top);
                break;
            // A check box has no editor: the click stores the opposite value at once, and
            // mOpenEditor stays at None.
            case pgCheckBox: {
                const Box g = CheckGlyphBox(textLeft, textWidth, row->Top());
                if (mx >= g.left && mx <= g.right && my >= g.top && my <= g.bottom) {
                    // An empty cell counts as unchecked, so its first click stores the true text.
                    row->SetCellText(k,
                        value.isEmpty() || !GridValues::IsTrue(value) ? GridValues::TrueText()
                                                                      : GridValues::FalseText());
                    Q_EMIT ItemChanged(row.get(), k);
                }
                break;
            }
            case pgDate:
            case pgTime: {
                Q_EMIT BeforeEdit(row.get(), k, mDtpInput);
                mDtpInput->setFont(mFont);
                // A QRect made from two corner points includes both of them, hence the -1 on the
                // right and bottom edges.
                mDtpInput->setGeometry(QRect(QPoint(PxX(textLeft), PxY(top)),
                    QPoint(PxX(textLeft + textWidth) - 1, PxY(top + mCellHeight) - 1))
                                           .translated(SurfaceOrigin()));
                mDtpInput->setCalendarPopup(t == pgDate);
                mDtpInput->setDisplayFormat(
                    t == pgDate ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("HH:mm:ss"));
                // A time-only format pins the picker's range to the day it holds; every cell
                // starts again from the whole range.
                mDtpInput->setDateTimeRange(QDateTime(QDate(100, 1, 1), QTime(0, 0)),
                    QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
                const std::optional<QDateTime> d = GridValues::ParseDateTime(value);
                // A cell without a readable date starts at the current moment. CommitEdit treats
                // such a cell as changed, so closing the picker stores the shown value unless Esc
                // was used.
                mDtpInput->setDateTime(d ? *d : QDateTime::currentDateTime());
                mDtpInput->show();
                mDtpInput->raise();
                mOpenEditor = Editor::Date;
                mDtpInput->setFocus(Qt::OtherFocusReason);
                Q_EMIT BeginEdit(row.get(), k, mDtpInput);
                break;
            }
            case pgList:
                Q_EMIT BeforeEdit(row.get(), k, mCmbInput);
                FillListEditor(col->ComboList(), value);
                PlaceListEditor(textLeft, textWidth, top);
                Q_EMIT BeginEdit(row.get(), k, mCmbInput);
                break;
            case pgButton:
                if (!value.isEmpty()) {
                    // Only the press is recorded here; ItemChanged follows in mouseReleaseEvent if
                    // the button is let go inside the same box.
                    mPressedRow = r;
                    mPressedCol = k;
                    mPressedItem = row;
                    const double rowTop = row->Top();
                    mPressedBox = ButtonBox(textLeft, textWidth, rowTop);
                    // A paint device takes only one active painter, so the pressed look is skipped
                    // while mSurface is already being painted.
                    if (!mSurface.paintingActive()) {
                        QPainter p(&mSurface);
                        SetDrawFont(&p, mFont);
                        DrawCell(p, k + 1, r, colLeft, rowTop, true);
                    }
                    update();
                }
                break;
            case pgRowList:
                Q_EMIT BeforeEdit(row.get(), k, mCmbInput);
                FillListEditor(row->ComboList(k), value);
                PlaceListEditor(textLeft, textWidth, top);
                Q_EMIT BeginEdit(row.get(), k, mCmbInput);
                break;
            default:
                Q_EMIT BeforeEdit(row.get(), k, mTxtInput);
                OpenTextEditor(row.get(), k, t, textLeft, textWidth, top);
                break;
            }
        }
    }

    // Sent last, when the editor is already open. The shared pointers keep both rows alive even if
    // a handler called earlier removed them from the grid.
    if (selectionChanged)
        Q_EMIT ItemSelected(row.get(), previous.get());
}

// Scrolls the cell into view and moves the caller's coordinates along with it, so that the editor
// lands where the cell is now. Vertically it goes one step at most, horizontally as many as
// needed.
void PowGrid::BringIntoView(int row, double& top, double& left, double& right)
{
    const double visibleHeight = SurfaceHeight() - (HScrollEnabled() ? HScrollHeight() : 0);
    if (top + mCellHeight > visibleHeight) {
        const int before = mVScroll->value();
        mVScroll->setValue(before + 1);
        mVPos = mVScroll->value();
        // Where the repaint put the row; it also holds with hidden rows above.
        if (mVScroll->value() != before)
            if (const PowGridItem* item = mItems->ItemExist(row).get())
                top = item->Top();
    }
    const double step = EffectiveHScrollIncrement();
    const double visibleWidth = SurfaceWidth() - (VScrollEnabled() ? VScrollWidth() : 0);
    if (left < 0) {
        // With left at -500 and a step of 300, two steps bring it to 100. A scroll bar that no
        // longer moves has reached its end, and without the break the loop would not finish.
        while (left < 0) {
            const int before = mHScroll->value();
            mHScroll->setValue(before - 1);
            if (mHScroll->value() == before)
                break;
            mHPos = mHScroll->value();
            left += step;
            right += step;
        }
    } else {
        // Stops once another step would push the left edge to or past the view's border, so a
        // column wider than the view still shows its beginning.
        while (right > visibleWidth && left > step) {
            const int before = mHScroll->value();
            mHScroll->setValue(before + 1);
            if (mHScroll->value() == before)
                break;
            mHPos = mHScroll->value();
            left -= step;
            right -= step;
        }
    }
}

// Flips the rows between this title line and the next one, or the end of the grid. The first of
// them decides whether the signals speak of expanding or collapsing. A title line without rows
// below it sends no signal.
void PowGrid::ToggleTitleRows(int row)
{
    bool any = false;
    bool expand = false;
    for (int i = row + 1; i <= mItems->Count(); ++i) {
        PowGridItem* r = mItems->ItemExist(i).get();
        if (r->TitleLine())
            break;
        if (!any) {
            any = true;
            expand = !r->Visible();
        }
        r->SetVisible(!r->Visible());
    }
    if (!any)
        return;
    if (expand)
        Q_EMIT BeforeExpand();
    else
        Q_EMIT BeforeCollapse();
    RefreshCells();
    if (expand)
        Q_EMIT AfterExpand();
    else
        Q_EMIT AfterCollapse();
}

void PowGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    bool hand = false;
    const int r = RowAt(pos);
    const int k = ColumnAt(pos);
    // ItemExist counts from 1 and a row holds at most MaxCells cells, so both limits are checked
    // before the cell is read.
    if (r > 0 && k >= 0 && k < PowGridItem::MaxCells) {
        const Header* h = mHeaders->ItemExist(k + 1).get();
        const PowGridItem* row = mItems->ItemExist(r).get();
        hand = h && row && h->ColumnDataType == pgButton && !row->CellText(k).isEmpty();
    }
    // mHandCursor remembers the current shape, so the cursor is touched only when it has to change
    // and not on every move.
    if (hand != mHandCursor) {
        mHandCursor = hand;
        if (hand)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
}

// Completes a button press. Letting go outside the box cancels it, as with an ordinary push
// button.
void PowGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (mPressedRow <= 0)
        return;
    // The lock gives null if the row was removed since the press, and otherwise keeps it alive
    // while ItemChanged is handled. The pressed state is copied and cleared first, so the repaint
    // and the handlers no longer find it.
    const std::shared_ptr<PowGridItem> item = mPressedItem.lock();
    const int column = mPressedCol;
    const Box box = mPressedBox;
    mPressedRow = 0;
    mPressedItem.reset();
    RefreshCells();
    const QPoint pos = event->position().toPoint();
    const double mx = (pos.x() - SurfaceOrigin().x()) * mTppX;
    const double my = (pos.y() - SurfaceOrigin().y()) * mTppY;
    const bool inside = mx >= box.left && mx <= box.right && my >= box.top && my <= box.bottom;
    if (inside && item && item->Index() > 0)
        Q_EMIT ItemChanged(item.get(), column);
}

// ---------------------------------------------------------------------------------------------
// Keys

void PowGrid::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Keys that produce no text, such as the arrows, are not reported through KeyPress but get the
    // default handling of QWidget.
    if (text.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    int keyAscii = text.at(0).unicode();
    // A handler can change keyAscii; a 0 left in it marks the key as dropped, and the event is
    // then accepted here instead of going on.
    Q_EMIT KeyPress(keyAscii);
    // Esc and Enter that no handler dropped go on to the window: a dialog's Cancel and OK.
    const int key = event->key();
    if (keyAscii != 0 && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter))
        event->ignore();
    else
        event->accept();
}

// Returning true from here makes eventFilter swallow the key, so Enter and Esc end the edit
// without also reaching the line edit or the window around the grid.
bool PowGrid::TextInputKey(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        HideInputs();
        return true;
    }
    if (key == Qt::Key_Escape) {
        // Must be set before closing, because HideInputs runs through CommitEdit, which stores the
        // text unless it finds this flag.
        mEditCancelled = true;
        HideInputs();
        return true;
    }
    // What a number may hold is the validator's; here only the spinner's keys.
    if (mEditType != pgWholeNumber || !mUpdInput->Buddy())
        return false;
    // The arrow keys step by 1 and the page keys by 10; any other key gives 0 and is left to the
    // line edit.
    const int steps = key == Qt::Key_Up ? 1
        : key == Qt::Key_Down           ? -1
        : key == Qt::Key_PageUp         ? 10
        : key == Qt::Key_PageDown       ? -10
                                        : 0;
    if (steps == 0)
        return false;
    mUpdInput->StepBy(steps);
    return true;
}

// Enter stores the current entry and Esc drops it. Other keys return false, so the drop-down still
// handles its own navigation.
bool PowGrid::ListInputKey(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        CloseEditor(Editor::List);
        return true;
    }
    if (key == Qt::Key_Escape) {
        mEditCancelled = true;
        HideInputs();
        return true;
    }
    return false;
}

// Enter and Esc take the same way out; only mEditCancelled decides whether the picker's value is
// stored.
bool PowGrid::DateInputKey(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        CloseEditor(Editor::Date);
        return true;
    }
    if (key == Qt::Key_Escape) {
        mEditCancelled = true;
        CloseEditor(Editor::Date);
        return true;
    }
    return false;
}

bool PowGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Editors can still lose the focus while the grid is being destroyed, and that must not start
    // storing an edit.
    if (mDestroying)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::FocusOut)
        return QWidget::eventFilter(watched, event);
    if (watched == mTxtInput) {
        if (type == QEvent::KeyPress)
            return TextInputKey(static_cast<QKeyEvent*>(event));
        // Closing does not consume the event: the editor still gets its FocusOut through the
        // return at the end.
        if (EndsEdit(static_cast<QFocusEvent*>(event), mTxtInput))
            CloseEditor(Editor::Text);
    } else if (watched == mCmbInput) {
        if (type == QEvent::KeyPress)
            return ListInputKey(static_cast<QKeyEvent*>(event));
        if (EndsEdit(static_cast<QFocusEvent*>(event), mCmbInput))
            CloseEditor(Editor::List);
    } else if (watched == mDtpInput) {
        if (type == QEvent::KeyPress)
            return DateInputKey(static_cast<QKeyEvent*>(event));
        if (EndsEdit(static_cast<QFocusEvent*>(event), mDtpInput))
            CloseEditor(Editor::Date);
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Editors

void PowGrid::OpenTextEditor(
    PowGridItem* item, int column, int type, double left, double width, double top)
{
    mTxtInput->setFont(mFont);
    mTxtInput->setEchoMode(type == pgPassword ? QLineEdit::Password : QLineEdit::Normal);
    const Header* header = mHeaders->ItemExist(column + 1).get();
    const bool number = type == pgWholeNumber || type == pgDecimal;
    if (number) {
        const double minimum = header ? header->NumericMin : 0;
        // A decimal cell takes no sign at all, as it always did; a whole number one where its
        // minimum is below zero.
        const bool negative = type == pgWholeNumber && GridValues::Round(minimum) < 0;
        mNumberValidator->Setup(type == pgDecimal, negative, type == pgWholeNumber);
    }
    // The line edit is shared, so text and password cells must clear the validator a number cell
    // left behind.
    mTxtInput->setValidator(number ? mNumberValidator : nullptr);
    QRect r = QRect(
        QPoint(PxX(left), PxY(top)), QPoint(PxX(left + width) - 1, PxY(top + mCellHeight) - 1))
                  .translated(SurfaceOrigin());
    if (type == pgWholeNumber) {
        // Converting a double outside the range of the integer type is undefined, so the bounds
        // are clamped first. Up to 9.0e15 a double also still holds every whole number exactly.
        const auto bound = [](double v) {
            return static_cast<std::int64_t>(GridValues::Round(std::clamp(v, -9.0e15, 9.0e15)));
        };
        mUpdInput->SetRange(
            header ? bound(header->NumericMin) : 0, header ? bound(header->NumericMax) : 0);
        mUpdInput->Bind(mTxtInput);
        // The spinner takes no more than half of the cell. In a cell with pixels 0 to 99 and sw at
        // 20, it covers 80 to 99 and the line edit ends at 79.
        const int sw = std::min(
            r.width() / 2, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 2);
        mUpdInput->setGeometry(r.right() - sw + 1, r.top(), sw, r.height());
        r.setRight(r.right() - sw);
        mUpdInput->show();
        mUpdInput->raise();
    }
    mTxtInput->setGeometry(r);
    mTxtInput->setText(item->CellText(column));
    mTxtInput->show();
    mTxtInput->raise();
    mOpenEditor = Editor::Text;
    // Sent after the text is set and the editor is shown, so a handler can still adjust it before
    // the focus and the selection are applied.
    Q_EMIT BeginEdit(item, column, mTxtInput);
    if (mOpenEditor != Editor::Text)
        return; // the host closed it
    mTxtInput->setFocus(Qt::OtherFocusReason);
    // A number is selected, as in a spin box, so that what is typed replaces it.
    if (number || mSelectTextOnEdit)
        mTxtInput->selectAll();
    else
        mTxtInput->setCursorPosition(static_cast<int>(mTxtInput->text().size()));
}

// Shows the text of each entry but finds the current one by its Key, since the key is what the
// cell stores. If several entries share the key, the last one is selected.
void PowGrid::FillListEditor(clsComboList& list, const QString& value)
{
    mCmbInput->clear();
    mCmbInput->setFont(mFont);
    int position = 0;
    int selected = -1;
    for (const auto& entry : list) {
        mCmbInput->addItem(entry->strText);
        entry->ComboListIndex = position;
        if (entry->Key == value)
            selected = position;
        ++position;
    }
    // Needed even for -1: adding the first item to an empty drop-down makes it current, and
    // CommitEdit would then store an entry nobody chose.
    mCmbInput->setCurrentIndex(selected);
}

void PowGrid::PlaceListEditor(double left, double width, double top)
{
    const int h = mCmbInput->sizeHint().height();
    const int cellTop = PxY(top);
    const int cellHeight = PxY(top + mCellHeight) - cellTop;
    // The drop-down keeps its natural height and is centred on the cell. At 26 pixels in a cell of
    // 20 it starts 3 above the cell and ends 3 below.
    const int y = cellTop + (cellHeight - h) / 2;
    mCmbInput->setGeometry(
        QRect(PxX(left), y, PxX(left + width) - PxX(left), h).translated(SurfaceOrigin()));
    mCmbInput->show();
    mCmbInput->raise();
    mOpenEditor = Editor::List;
    mCmbInput->setFocus(Qt::OtherFocusReason);
}

// Ends the edit for all editors. A call for an editor that is not open does nothing, so callers
// need not check first.
void PowGrid::CloseEditor(Editor which)
{
    if (mOpenEditor != which)
        return;
    // Cleared before anything else, because moving the focus and hiding the editor can send a
    // FocusOut that calls this method again. That inner call then returns at once, and the edit is
    // stored only once.
    mOpenEditor = Editor::None;
    QWidget* w = which == Editor::Text ? static_cast<QWidget*>(mTxtInput)
        : which == Editor::List        ? static_cast<QWidget*>(mCmbInput)
                                       : static_cast<QWidget*>(mDtpInput);
    // A list still open would stay on the screen without its editor.
    if (which == Editor::List && mCmbInput->view()->isVisible())
        mCmbInput->hidePopup();
    // The focus comes back to the grid rather than wandering to the host's next widget; focus
    // that the user gave to another widget stays there.
    if (FocusIsIn(w))
        setFocus(Qt::OtherFocusReason);
    w->hide();
    if (which == Editor::Text) {
        mUpdInput->Unbind();
        mUpdInput->hide();
    }
    // Comes last so that handlers of ItemChanged find the editor closed and may refill the rows or
    // open another edit. The hidden editor still holds its value.
    CommitEdit();
}

// At most one of the three calls acts, since mOpenEditor names a single editor.
void PowGrid::HideInputs()
{
    CloseEditor(Editor::Text);
    CloseEditor(Editor::List);
    CloseEditor(Editor::Date);
    // isHidden() is asked rather than isVisible(), which would also be false whenever a parent of
    // the grid is hidden.
    if (!mUpdInput->isHidden()) {
        mUpdInput->Unbind();
        mUpdInput->hide();
    }
}

// Works out the new value by cell type and stores it only if it differs, so ItemChanged is not
// sent for an edit that changed nothing.
void PowGrid::CommitEdit()
{
    if (mEditCancelled || mEditType < 1 || mEditType > 11)
        return;
    // The host may have refilled the rows while the editor was open: store only into the row
    // the edit was opened on, and only while it still stands at its place.
    if (mEditRow < 1 || mEditRow > mItems->Count())
        return;
    const std::shared_ptr<PowGridItem> item = mItems->ItemExist(mEditRow);
    if (!item || item != mEditItem.lock())
        return;
    const int column = mEditCol;
    const QString current = item->CellText(column);
    // Unset means nothing to store, which must stay distinct from an empty text, a valid new value
    // for a text cell.
    std::optional<QString> next;
    switch (mEditType) {
    case pgText:
    case pgPassword:
        if (mTxtInput->text() != current)
            next = mTxtInput->text();
        break;
    case pgDate: {
        const QDate d = mDtpInput->date();
        const std::optional<QDateTime> old = GridValues::ParseDateTime(current);
        // Only the day is compared, so a cell that also holds a time is left as it is until
        // another day is picked.
        if (!old || old->date() != d)
            next = GridValues::DateText(d);
        break;
    }
    case pgTime: {
        const QTime t = mDtpInput->time();
        const std::optional<QDateTime> old = GridValues::ParseDateTime(current);
        if (!old || old->time() != t)
            next = GridValues::TimeText(t);
        break;
    }
    case pgList:
    case pgRowList: {
        // A list closed without a chosen entry keeps the value, even one that is in no entry.
        const int index = mCmbInput->currentIndex();
        if (index < 0)
            break;
        // The index is only meaningful for the list the drop-down was filled from: the row's own,
        // or the column's where the row has none.
        const clsComboList* list = item->ComboListIfAny(column);
        if (mEditType == pgList && (!list || list->Count() == 0)) {
            const Header* h = mHeaders->ItemExist(column + 1).get();
            list = h ? h->ComboListIfAny() : nullptr;
        }
        if (!list)
            break;
        const std::optional<QString> key = list->ItemKey(static_cast<std::int16_t>(index));
        if (key && *key != current)
            next = *key;
        break;
    }
    case pgWholeNumber: {
        const QString text = mTxtInput->text();
        if (!GridValues::IsNumeric(text))
            break;
        double v = GridValues::LeadingNumber(text);
        // The upper bound is raised to the lower one where needed, because std::clamp is undefined
        // if they are reversed. With a minimum of 5 and a maximum of 0, each input becomes 5.
        if (const Header* h = mHeaders->ItemExist(column + 1).get())
            v = std::clamp(v, GridValues::Round(h->NumericMin),
                std::max(GridValues::Round(h->NumericMin), GridValues::Round(h->NumericMax)));
        // Compared as numbers, so a cell whose text merely writes the same number differently is
        // not rewritten.
        const bool same = GridValues::IsNumeric(current) && GridValues::LeadingNumber(current) == v;
        if (!same)
            next = GridValues::NumberText(v);
        break;
    }
    case pgDecimal: {
        const QString text = mTxtInput->text();
        if (!IsDecimalNumeric(text))
            break;
        // The formatted text is compared, not the typed one, so input that formats to what the
        // cell already shows counts as unchanged.
        const QString formatted = FormatDecimal(text);
        if (formatted != current)
            next = formatted;
        break;
    }
    default: // check box, button, progress bar: nothing to store
        break;
    }
    if (!next)
        return;
    item->SetCellText(column, *next);
    Q_EMIT ItemChanged(item.get(), column);
}
