#pragma once

#include "grid/GridImageList.h"
#include "grid/clsHeaders.h"
#include "grid/clsPowGridItems.h"

#include <QCache>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QStaticText>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class GridNumberValidator;
class GridUpDown;
class PropertyStore;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPainter;
class QScrollBar;

// A colour as the grid keeps it: 0x00BBGGRR for a plain colour, or 0x80000000 plus a system
// colour index (resolved through the widget's palette when drawn).
using GridColor = std::uint32_t;

// The cell data-type codes of Header::ColumnDataType and PowGridItem::DataType.
enum PowGridDataType : std::int32_t {
    pgText = 1, // the text; edited in a line edit
    pgPassword = 2, // one "*" per character
    pgCheckBox = 3, // a glyph; a click toggles "True"/"False"
    pgDate = 4, // dd/mm/yy; edited with the date picker
    pgTime = 5, // hh.mm.ss; edited with the time picker
    pgList = 6, // the column's list (or the row's own list) text for the value
    pgWholeNumber = 7, // a number; line edit with an up-down spinner, NumericMin..NumericMax
    pgDecimal = 8, // a number with a decimal comma
    pgButton = 9, // a rounded button; a click raises ItemChanged
    pgProgressBar = 10, // a bar for a value from 0 to 1 and its percentage
    pgRowList = 11, // like 6, from the row's own list only
};

// The owner-drawn grid control: shows the columns of Headers() and the rows of Items(), paints
// every cell itself on a surface of its own, scrolls by whole rows and by HScrollIncrement
// steps, and edits a cell in place with one of its child editors. It never writes anything but
// its own model: every change a user makes is reported through ItemChanged.
//
// Lengths are twips (1/1440 inch; TwipsPerPixelX/Y from the screen's logical DPI, 15 at 96).
// Column numbers in signals are 0-based; row numbers (SelRow, Index) are 1-based.
//
// Typical host code:
//     grid->Headers()->Add(QStringLiteral("Property"), 1500, true, pgText);
//     auto value = grid->Headers()->Add(QStringLiteral("Value"), 1500, true, pgText);
//     value->ColumnEditable = true;
//     grid->SetAutoRefresh(false);               // many rows: one repaint at the end
//     auto row = grid->Items()->Add();
//     row->SetItemColumns(QStringLiteral("x"), QStringLiteral("12"));
//     row->SetDataType(1, pgWholeNumber);
//     grid->AutoSizeHeadersFull();
//     grid->RedrawGrid();                        // also turns AutoRefresh back on
//     connect(grid, &PowGrid::ItemChanged, this, [](PowGridItem* item, int column) { ... });
class PowGrid : public QWidget {
    Q_OBJECT
public:
    // System colours used by the defaults.
    static constexpr GridColor SysHighlight = 0x8000000D;
    static constexpr GridColor SysHighlightText = 0x8000000E;
    static constexpr GridColor SysButtonFace = 0x8000000F;
    static constexpr GridColor SysButtonShadow = 0x80000010;
    static constexpr GridColor SysButtonText = 0x80000012;
    static constexpr GridColor SysDarkShadow = 0x80000015;

    explicit PowGrid(QWidget* parent = nullptr);
    ~PowGrid() override;

    // --- The model, owned by the grid ---
    clsHeaders* Headers() const { return mHeaders.get(); }
    clsPowGridItems* Items() const { return mItems.get(); }

    // --- Persisted properties: read with their defaults, written only when they differ ---
    void ReadProperties(const PropertyStore& store);
    void WriteProperties(PropertyStore& store) const;

    // --- Properties (the grid's own settings; Set* of a few repaint, as noted) ---
    GridColor HeadlineColor() const { return mHeadlineColor; }
    void SetHeadlineColor(GridColor value); // RedrawGrid
    GridColor ShadowColor() const { return mShadowColor; }
    void SetShadowColor(GridColor value); // RedrawGrid

    // Closes the open in-place editor, storing its value unless Esc closed it.
    void HideInputs();
    // Repaints all shown rows and updates the scroll bars.
    void RefreshCells();
    // Repaints the column headers, then RefreshCells.
    void RedrawGrid();
    // Repaints the cells, not the scroll bars.
    void UpdateCells();

    GridColor TextColor() const { return mTextColor; }
    void SetTextColor(GridColor value); // RedrawGrid
    // The selected (highlighted) row, 1-based; 0 for none.
    std::int32_t SelRow() const { return mSelRow; }
    void SetSelRow(std::int32_t value);
    const QFont& Font() const { return mFont; }
    void SetFont(const QFont& value) { mFont = value; }
    const QFont& HeaderFont() const { return mHeaderFont; }
    void SetHeaderFont(const QFont& value) { mHeaderFont = value; }
    std::int32_t HeaderHeight() const { return mHeaderHeight; }
    std::int32_t CellHeight() const { return mCellHeight; }
    bool AllowEdit() const { return mAllowEdit; }
    void SetAllowEdit(bool value) { mAllowEdit = value; }
    GridColor ColorUneditable() const { return mColorUneditable; }
    void SetColorUneditable(GridColor value) { mColorUneditable = value; }
    GridColor ColorEditable() const { return mColorEditable; }
    void SetColorEditable(GridColor value) { mColorEditable = value; }
    GridColor ColorSelectedRow() const { return mColorSelectedRow; }
    void SetColorSelectedRow(GridColor value) { mColorSelectedRow = value; }
    // Text editors open with the cell's text selected, so that typing replaces it (off: the
    // caret goes to the end; numbers are selected either way).
    bool SelectTextOnEdit() const { return mSelectTextOnEdit; }
    void SetSelectTextOnEdit(bool value) { mSelectTextOnEdit = value; }
    // Whether a click moves SelRow.
    bool ShowSelectedRow() const { return mShowSelectedRow; }
    void SetShowSelectedRow(bool value); // RedrawGrid
    GridColor ColorSelectedText() const { return mColorSelectedText; }
    void SetColorSelectedText(GridColor value) { mColorSelectedText = value; }
    GridColor ColorLightShadow() const { return mColorLightShadow; }
    void SetColorLightShadow(GridColor value) { mColorLightShadow = value; }
    GridColor ColorDarkShadow() const { return mColorDarkShadow; }
    void SetColorDarkShadow(GridColor value) { mColorDarkShadow = value; }
    GridColor ColorUnused() const { return mColorUnused; }
    void SetColorUnused(GridColor value) { mColorUnused = value; }
    GridColor ColorGrid() const { return mColorGrid; }
    void SetColorGrid(GridColor value) { mColorGrid = value; }
    // Cell images (PowGridItem::Icon, 1-based); none by default.
    const GridImageList* ImageList() const { return mImageList.get(); }
    void SetImageList(std::shared_ptr<const GridImageList> value) { mImageList = std::move(value); }
    std::int32_t HScrollIncrement() const { return mHScrollIncrement; }
    void SetHScrollIncrement(std::int32_t value) { mHScrollIncrement = value; }
    // Off: adding and changing rows does not repaint. Every repaint turns it back on.
    bool AutoRefresh() const { return mAutoRefresh; }
    void SetAutoRefresh(bool value) { mAutoRefresh = value; }
    std::int32_t CellHeightMargin() const { return mCellHeightMargin; }
    void SetCellHeightMargin(std::int32_t value); // RefreshCells
    GridColor ColorHeadlineShadow() const { return mColorHeadlineShadow; }
    void SetColorHeadlineShadow(GridColor value) { mColorHeadlineShadow = value; }

    // The first row shown at the top, or none.
    PowGridItem* FirstVisible() const;
    // Scrolls so that the row is at the top (hidden rows above it are not discounted).
    void SetFirstVisible(const PowGridItem* row);
    // The number of rows that fit in the inner height.
    std::int32_t VisibleCells() const;
    // The row SelRow names, or none.
    PowGridItem* SelectedItem() const;

    // Keeps the vertical bar shown (disabled) even when the rows fit.
    bool ShowVerticalBar() const { return mShowVerticalBar; }
    void SetShowVerticalBar(bool value); // RefreshCells when AutoRefresh
    // The inner size in twips, without the scroll bars.
    double ScaleWidth() const;
    double ScaleHeight() const;
    // Text lines per row; 0 or less is ignored.
    std::int32_t CellLines() const { return mCellLines; }
    void SetCellLines(std::int32_t value);
    // Shows what has been drawn.
    void Refresh();

    // 0 none, 1 a single line around the control.
    std::int32_t BorderStyle() const { return mBorderStyle; }
    void SetBorderStyle(std::int32_t value);
    GridColor ColorHeadlineText() const { return mColorHeadlineText; }
    void SetColorHeadlineText(GridColor value) { mColorHeadlineText = value; }
    GridColor ColorUneditableAlternate() const { return mColorUneditableAlternate; }
    void SetColorUneditableAlternate(GridColor value) { mColorUneditableAlternate = value; }
    // Uneditable cells of rows 2, 4, 6 ... use ColorUneditableAlternate.
    bool AlternateColors() const { return mAlternateColors; }
    void SetAlternateColors(bool value) { mAlternateColors = value; }
    bool UseTouchScreen() const { return mUseTouchScreen; }
    void SetUseTouchScreen(bool value) { mUseTouchScreen = value; }
    // Header images (Header::Icon, 1-based); none by default.
    const GridImageList* ImageListHeader() const { return mImageListHeader.get(); }
    void SetImageListHeader(std::shared_ptr<const GridImageList> value)
    {
        mImageListHeader = std::move(value);
    }
    const QFont& ButtonFont() const { return mButtonFont; }
    void SetButtonFont(const QFont& value) { mButtonFont = value; }
    // Corner roundness of button cells, pixels.
    std::int32_t ButtonRoundSize() const { return mButtonRoundSize; }
    void SetButtonRoundSize(std::int32_t value) { mButtonRoundSize = value; }
    GridColor ButtonColor() const { return mButtonColor; }
    void SetButtonColor(GridColor value) { mButtonColor = value; }
    GridColor ButtonBorderColor() const { return mButtonBorderColor; }
    void SetButtonBorderColor(GridColor value) { mButtonBorderColor = value; }
    GridColor ButtonClickColor() const { return mButtonClickColor; }
    void SetButtonClickColor(GridColor value) { mButtonClickColor = value; }

    // Column widths from the captions and cells (twips); neither method repaints.
    void AutoSizeHeaders();
    // AutoSizeHeaders, then the visible columns share ScaleWidth - 15 in proportion.
    void AutoSizeHeadersFull();

    GridColor ColorProgressBar() const { return mColorProgressBar; }
    void SetColorProgressBar(GridColor value) { mColorProgressBar = value; }
    GridColor ColorEmptyProgressBar() const { return mColorEmptyProgressBar; }
    void SetColorEmptyProgressBar(GridColor value) { mColorEmptyProgressBar = value; }
    const QFont& TitleFont() const { return mTitleFont; }
    void SetTitleFont(const QFont& value) { mTitleFont = value; }
    GridColor ColorTitleBackground() const { return mColorTitleBackground; }
    void SetColorTitleBackground(GridColor value) { mColorTitleBackground = value; }
    GridColor ColorTitleText() const { return mColorTitleText; }
    void SetColorTitleText(GridColor value) { mColorTitleText = value; }

    // Scrolls one row: down for Delta < 0, up for Delta >= 1. Wheel events over the grid come
    // here by themselves, one call per wheel notch.
    void MouseWheel(long Delta);
    // A click on a title row shows or hides the rows up to the next title row.
    bool AllowExpandCollapse() const { return mAllowExpandCollapse; }
    void SetAllowExpandCollapse(bool value) { mAllowExpandCollapse = value; }
    // Hides every row that is not a title row, then RefreshCells.
    void CollapseAll();

    // --- Helpers for hosts and tests ---
    // What the grid repainted since the log was last reset: whole repaints of the shown rows,
    // and single cells with the lowest and highest row they were in (0 when none). A host that
    // updates one row can show that nothing else was repainted.
    struct RepaintLog {
        std::int64_t allRows = 0;
        std::int64_t cells = 0;
        std::int32_t firstRow = 0;
        std::int32_t lastRow = 0;
    };
    const RepaintLog& Repaints() const { return mRepaints; }
    void ResetRepaints() { mRepaints = {}; }
    double TwipsPerPixelX() const { return mTppX; }
    double TwipsPerPixelY() const { return mTppY; }
    // What the grid has drawn (its surface, the size of the inner area).
    const QImage& Surface() const { return mSurface; }
    QColor ResolveColor(GridColor color) const;
    static GridColor ColorFromRgb(int red, int green, int blue);
    // The display text of a decimal number: "3.50" gives "3,5", "12" gives "12".
    static QString FormatDecimal(const QString& text);
    // The number of a decimal text: the first "," counts as the decimal point.
    static double ParseDecimal(const QString& text);

    // The child components, for styling and for tests.
    QScrollBar* VScroll() const { return mVScroll; }
    QScrollBar* HScroll() const { return mHScroll; }
    QLineEdit* txtInput() const { return mTxtInput; }
    GridUpDown* updInput() const { return mUpdInput; }
    QComboBox* cmbInput() const { return mCmbInput; }
    QDateTimeEdit* dtpInput() const { return mDtpInput; }

    // The 0-based cell index and the 1-based row at a point of the widget, as a click finds
    // them; -1 / 0 when the point is on no column / row.
    int ColumnAt(const QPoint& pos) const;
    int RowAt(const QPoint& pos) const;
    // The widget-pixel rectangle of a cell in the last repaint (empty when it is not shown).
    QRect CellRect(int row, int column) const;

Q_SIGNALS:
    // A cell was edited to a different value, a check box was toggled or a button cell was
    // clicked. The cell holds the new value already.
    void ItemChanged(PowGridItem* Item, int ColumnChanged);
    // A click landed on another row than the previous one; oldItem is the row clicked before
    // (none for the first click).
    void ItemSelected(PowGridItem* Item, PowGridItem* oldItem);
    // X is the editor about to be set up for the cell (not for a row's own list).
    void BeforeEdit(PowGridItem* Item, int ColumnChanged, QWidget* X);
    // The editor X is shown for the cell.
    void BeginEdit(PowGridItem* Item, int ColumnChanged, QWidget* X);
    void BeforeExpand();
    void BeforeCollapse();
    void AfterExpand();
    void AfterCollapse();
    // A scroll bar's value changed (not while its thumb is dragged).
    void ScrollGrid();
    // The control was resized and repainted (a host calls AutoSizeHeadersFull and RedrawGrid).
    void Resize();
    // A character key reached the control itself; the handler may change KeyAscii (0 drops the
    // key). Esc and Enter that are not dropped go on to the window, a dialog's Cancel and OK.
    void KeyPress(int& KeyAscii);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Box {
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    enum class Editor { None, Text, List, Date };
    // Per drawing font: the advances of the Latin-1 characters (pixels, -1 for control
    // characters), so that a text that plainly fits is not measured exactly, and the texts
    // shaped for drawing, kept for the next repaint (a bounded cache).
    struct FontCache {
        QFont font;
        std::array<float, 256> px {};
        QCache<QString, QStaticText> texts { 2048 };
    };

    // Layout and scrolling (PowGrid.cpp).
    void OnHeadersAdded();
    void OnItemsAdded();
    void OnItemsChanged(PowGridItem* item, int column);
    void OnItemsRemoved();
    void OnVScrollChanged(int value);
    void OnHScrollChanged(int value);
    void ComputeCellHeight();
    bool UpdateVerticalScrollBar();
    bool UpdateHorizontalScrollBar(double totalWidth);
    void ArrangeScrollBars();
    double SurfaceWidth() const;
    double SurfaceHeight() const;
    double VScrollWidth() const;
    double HScrollHeight() const;
    bool VScrollEnabled() const;
    bool HScrollEnabled() const;
    int EffectiveCellHeight() const { return mCellHeight < 1 ? 1 : mCellHeight; }
    int EffectiveHScrollIncrement() const { return mHScrollIncrement < 1 ? 1 : mHScrollIncrement; }
    void ResizeSurface();
    void UpdateTwipsPerPixel();
    QPoint SurfaceOrigin() const;
    template <class Self, class Visitor> static void VisitProperties(Self& self, Visitor&& visit);

    // Painting (PowGridPaint.cpp).
    void DrawHeaders(QPainter& p);
    void DrawCell(QPainter& p, int column, int row, double x, double y, bool pressed = false);
    void RefreshItemCell(PowGridItem* item, int column);
    void PaintRows(QPainter& p, double& totalWidth, double& bottom);
    void PrintWrappedText(QPainter& p, double x, double y, const QString& text, double width,
        int alignment, GridColor textColor, double boxHeight, GridColor shadowColor, int maxLines);
    void DrawButton(
        QPainter& p, double left, double width, double y, const QString& value, GridColor fill);
    void DrawProgressBar(QPainter& p, double left, double width, double y, const QString& value);
    Box ButtonBox(double left, double width, double y);
    Box CheckGlyphBox(double left, double width, double y) const;
    void SetDrawFont(QPainter* p, const QFont& font);
    double TextWidth(const QString& text) const;
    bool PlainlyFits(const QString& text, double limit) const;
    FontCache& CurrentFontCache() const;
    void DrawText(QPainter& p, const QString& text, const QPoint& topLeft);
    double TextHeight() const;
    void FillBox(QPainter& p, double x1, double y1, double x2, double y2, GridColor color);
    void DrawLine(QPainter& p, double x1, double y1, double x2, double y2, GridColor color);
    int PxX(double twips) const;
    int PxY(double twips) const;
    int CellType(const PowGridItem& row, int column) const;
    void TextArea(const PowGridItem& row, int column, double x, double width, double& left,
        double& areaWidth) const;
    QString CellDisplayText(const PowGridItem& row, int column, int type, bool& asText) const;
    void FinishPaint(const QRect& dirty);

    // Interaction and editors (PowGridInput.cpp).
    void CreateEditors();
    void CloseEditor(Editor which);
    void CommitEdit();
    void FillListEditor(clsComboList& list, const QString& value);
    void PlaceListEditor(double left, double width, double top);
    bool TextInputKey(QKeyEvent* event);
    bool ListInputKey(QKeyEvent* event);
    bool DateInputKey(QKeyEvent* event);
    void ToggleTitleRows(int row);
    void BringIntoView(int row, double& top, double& left, double& right);
    void OpenTextEditor(
        PowGridItem* item, int column, int type, double left, double width, double top);

    // Auto-sizing (PowGridAutoSize.cpp).
    double MeasureWidth(const QFont& font, const QString& text) const;

    std::unique_ptr<clsHeaders> mHeaders;
    std::unique_ptr<clsPowGridItems> mItems;

    QScrollBar* mVScroll = nullptr;
    QScrollBar* mHScroll = nullptr;
    QLineEdit* mTxtInput = nullptr;
    GridUpDown* mUpdInput = nullptr;
    QComboBox* mCmbInput = nullptr;
    QDateTimeEdit* mDtpInput = nullptr;
    GridNumberValidator* mNumberValidator = nullptr;

    QImage mSurface;
    QFont mAmbientFont;
    QFont mDrawFont;
    std::optional<QFontMetrics> mFm;
    std::vector<std::unique_ptr<FontCache>> mFontCaches;
    int mFontCacheIndex = -1;
    double mTppX = 15;
    double mTppY = 15;

    // Properties.
    GridColor mHeadlineColor = SysButtonFace;
    GridColor mShadowColor = SysButtonShadow;
    GridColor mTextColor = SysButtonText;
    std::int32_t mSelRow = 0;
    QFont mFont;
    QFont mHeaderFont;
    std::int32_t mHeaderHeight = 0;
    std::int32_t mCellHeight = 0;
    bool mAllowEdit = true;
    GridColor mColorUneditable = 0xFFFFFF;
    GridColor mColorEditable = 0xFFFFFF;
    GridColor mColorSelectedRow = SysHighlight;
    bool mShowSelectedRow = false;
    bool mSelectTextOnEdit = false;
    GridColor mColorSelectedText = SysHighlightText;
    GridColor mColorLightShadow = SysButtonShadow;
    GridColor mColorDarkShadow = SysDarkShadow;
    GridColor mColorUnused = 0xC8C8C8;
    GridColor mColorGrid = SysButtonShadow;
    std::shared_ptr<const GridImageList> mImageList;
    std::int32_t mHScrollIncrement = 750;
    bool mAutoRefresh = true;
    bool mVScrollWithdrawn = false; // taken as hidden until the bars are next arranged
    std::int32_t mCellHeightMargin = 120;
    GridColor mColorHeadlineShadow = 0xC8C8C8;
    bool mShowVerticalBar = true;
    std::int32_t mCellLines = 1;
    std::int32_t mBorderStyle = 1;
    GridColor mColorHeadlineText = SysButtonText;
    GridColor mColorUneditableAlternate = 0xFFFFFF;
    bool mAlternateColors = false;
    bool mUseTouchScreen = false;
    std::shared_ptr<const GridImageList> mImageListHeader;
    QFont mButtonFont;
    std::int32_t mButtonRoundSize = 20;
    GridColor mButtonColor = 0xC8C8C8;
    GridColor mButtonBorderColor = 0x505050;
    GridColor mButtonClickColor = 0x00FFFF;
    GridColor mColorProgressBar = 0xFF0000;
    GridColor mColorEmptyProgressBar = 0xFFFFFF;
    QFont mTitleFont;
    GridColor mColorTitleBackground = 0xFFFFFF;
    GridColor mColorTitleText = 0;
    bool mAllowExpandCollapse = true;

    // Layout state.
    int mVPos = 0; // visible rows scrolled off the top
    int mHPos = 0; // HScrollIncrement steps scrolled to the left
    bool mBusy = false;
    int mFirstPainted = 0; // rows painted by the last RefreshCells, by position
    int mLastPainted = 0;
    int mVDragStart = 0;
    int mHDragStart = 0;
    bool mInternalScroll = false;
    bool mDestroying = false;

    // Edit state.
    int mEditRow = 0;
    int mEditCol = 0;
    int mEditType = 0;
    bool mEditCancelled = false;
    std::weak_ptr<PowGridItem> mEditItem;
    Editor mOpenEditor = Editor::None;
    int mWheelRemainder = 0;

    RepaintLog mRepaints;

    // The pressed button cell.
    int mPressedRow = 0;
    int mPressedCol = 0;
    Box mPressedBox;
    std::weak_ptr<PowGridItem> mPressedItem;
    bool mHandCursor = false;
};
