/*
 * A spreadsheet-like grid that addresses cells as (column, row), with row 0 the headers and column
 * 0 the row numbers. Frame_Grid_Model stores headers, numbers, data texts and per-cell notes, and
 * Frame_Grid_Delegate edits and paints cells by the kind of their column. Frame_Grid hides column
 * 0 in the table and shows its texts as the vertical header. Grid row r is model row r - 1, while
 * grid and model columns match; check boxes store the text "Y" or "N". Key presses from the view
 * and from open editors both reach On_Key_Press through Handle_Key.
 */
#include "widgets/FrameGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Backgrounds for error and warning notes; a note's mark overrides the column colour.
constexpr QRgb Error_Colour = 0xF4B4B4, Warning_Colour = 0xFFE39A;

// Shapes that differ without their colours: a round cross for an error, a triangle with a bar
// for a warning.
QIcon Mark_Icon(Cell_Mark mark)
{
    // Drawn once, on first use; index 0 is the warning triangle and 1 the error cross, and any
    // mark other than Error gets the triangle.
    static const QIcon icons[2] = {
        [] {
            QPixmap p(12, 12);
            p.fill(Qt::transparent);
            QPainter g(&p);
            g.setRenderHint(QPainter::Antialiasing);
            g.setPen(Qt::NoPen);
            g.setBrush(QColor(0x8A, 0x5A, 0x00));
            g.drawPolygon(QPolygonF({QPointF(6, 0.5), QPointF(11.5, 11.5), QPointF(0.5, 11.5)}));
            g.setPen(QPen(Qt::white, 1.6));
            g.drawLine(QPointF(6, 4.5), QPointF(6, 8));
            g.drawPoint(QPointF(6, 10));
            return QIcon(p);
        }(),
        [] {
            QPixmap p(12, 12);
            p.fill(Qt::transparent);
            QPainter g(&p);
            g.setRenderHint(QPainter::Antialiasing);
            g.setPen(Qt::NoPen);
            g.setBrush(QColor(0xB0, 0x00, 0x20));
            g.drawEllipse(QRectF(0.5, 0.5, 11, 11));
            g.setPen(QPen(Qt::white, 1.8));
            g.drawLine(QPointF(3.5, 3.5), QPointF(8.5, 8.5));
            g.drawLine(QPointF(8.5, 3.5), QPointF(3.5, 8.5));
            return QIcon(p);
        }(),
    };
    return icons[mark == Cell_Mark::Error ? 1 : 0];
}

} // namespace

// ---- model ----

void Frame_Grid_Model::Reset(int tableRows, int columns)
{
    // Table rows count the header row, so Reset(5, 4) gives 4 model rows of 3 data texts each.
    // Notes are always cleared. A changed column count resets the whole model; otherwise rows are
    // removed or inserted as needed and every text is cleared in place, which keeps the column
    // widths.
    const int rows = qMax(0, tableRows - 1);
    const int dataColumns = qMax(0, columns - 1);
    m_notes = QList<QList<Cell_Note>>(rows);
    if (columns != columnCount()) {
        // Only when the grid is set up: a full reset also forgets the view's column widths.
        beginResetModel();
        m_headers.resize(columns);
        // resize keeps the values of surviving columns; new columns start as Text, with no colour,
        // shown.
        m_kinds.resize(columns, Cell_Kind::Text);
        m_colours.resize(columns);
        m_hidden.resize(columns, false);
        m_rows = QList<QStringList>(rows, QStringList(dataColumns));
        m_numbers = QStringList(rows);
        endResetModel();
        return;
    }
    if (rows < m_rows.size()) {
        beginRemoveRows({}, rows, int(m_rows.size()) - 1);
        m_rows.resize(rows);
        m_numbers.resize(rows);
        endRemoveRows();
    } else if (rows > m_rows.size()) {
        beginInsertRows({}, int(m_rows.size()), rows - 1);
        m_rows.resize(rows, QStringList(dataColumns));
        m_numbers.resize(rows);
        endInsertRows();
    }
    for (QStringList& r : m_rows)
        r = QStringList(dataColumns);
    m_numbers = QStringList(rows);
    if (rows > 0) {
        // One change signal for the whole cleared block and one for the row numbers, instead of
        // one per cell.
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, columns - 1));
        Q_EMIT headerDataChanged(Qt::Vertical, 0, rows - 1);
    }
}

// Grid coordinates; anything out of range gives an empty string through value().
QString Frame_Grid_Model::Cell(int col, int row) const
{
    if (row == 0)
        return m_headers.value(col);
    if (col == 0)
        return m_numbers.value(row - 1);
    return m_rows.value(row - 1).value(col - 1);
}

// Writes one cell by grid coordinates: row 0 is the header, column 0 the row number. Out-of-range
// cells are ignored. Data cells emit Cell_Changed; row numbers emit a vertical header change
// instead.
void Frame_Grid_Model::Set_Cell(int col, int row, const QString& text)
{
    if (col < 0 || col >= columnCount())
        return;
    if (row == 0) {
        m_headers[col] = text;
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    if (row < 1 || row > m_rows.size())
        return;
    // Compared before writing: a write access would unshare the row list even for the same text.
    if (Cell(col, row) == text)
        return;
    if (col == 0)
        m_numbers[row - 1] = text;
    else
        m_rows[row - 1][col - 1] = text;
    // The model index of grid row r is row r - 1; grid (2, 3) is model (2, 2).
    const QModelIndex i = index(row - 1, col);
    Q_EMIT dataChanged(i, i);
    if (col == 0)
        Q_EMIT headerDataChanged(Qt::Vertical, row - 1, row - 1);
    else
        Q_EMIT Cell_Changed(col, row);
}

// Replaces the notes of a grid row and signals only the columns whose note changed, compared up to
// the longer of the old and new lists; a missing note compares as a default one.
void Frame_Grid_Model::Set_Row_Notes(int row, const QList<Cell_Note>& notes)
{
    if (row < 1 || row > m_notes.size())
        return;
    QList<Cell_Note>& kept = m_notes[row - 1];
    const QList<Cell_Note> old = kept;
    kept = notes;
    const int columns = int(qMax(old.size(), notes.size()));
    for (int c = 0; c < columns; ++c)
        if (old.value(c) != notes.value(c)) {
            const QModelIndex i = index(row - 1, c);
            Q_EMIT dataChanged(i, i, {Qt::BackgroundRole, Qt::DecorationRole, Qt::ToolTipRole});
        }
}

// col must be a valid column; no change signal is sent, so views see the kind on their next query.
void Frame_Grid_Model::Set_Kind(int col, Cell_Kind kind)
{
    m_kinds[col] = kind;
}

void Frame_Grid_Model::Set_Colour(int col, const QColor& colour)
{
    m_colours[col] = colour;
}

// Signals the whole header because the tooltips of later columns shift with each hidden column.
void Frame_Grid_Model::Set_Hidden(int col, bool hidden)
{
    m_hidden[col] = hidden;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void Frame_Grid_Model::Set_Hints(const QStringList& hints)
{
    m_hints = hints;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// Counts the shown data columns up to and including col. Example: columns 1 to 4 with 2 hidden,
// col 4 gives 3; a hidden col counts only the shown ones before it.
int Frame_Grid_Model::Shown_Data_Position(int col) const
{
    int pos = 0;
    for (int c = 1; c <= col && c < columnCount(); ++c)
        if (!m_hidden.at(c))
            ++pos;
    return pos;
}

int Frame_Grid_Model::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int Frame_Grid_Model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant Frame_Grid_Model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Column 0 text is the row number; the others are the row's data at column - 1.
    const QString& text = index.column() == 0 ? m_numbers.at(index.row())
                                              : m_rows.at(index.row()).at(index.column() - 1);
    const Cell_Kind kind = Kind(index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (kind == Cell_Kind::Check_Box)
            return {};
        return text;
    case Qt::EditRole:
        return text;
    case Qt::CheckStateRole:
        if (kind != Cell_Kind::Check_Box)
            return {};
        // Only the exact text Y is ticked; any other text, also a lower-case y or an empty one,
        // shows unticked.
        return text == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole: {
        // Note takes grid coordinates, hence row + 1.
        const Cell_Mark mark = Note(index.column(), index.row() + 1).mark;
        return mark == Cell_Mark::None ? QVariant() : QVariant(Mark_Icon(mark));
    }
    case Qt::ToolTipRole: {
        const QString tip = Note(index.column(), index.row() + 1).tip;
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::BackgroundRole:
        switch (Note(index.column(), index.row() + 1).mark) {
        case Cell_Mark::Error:
            return QColor(Error_Colour);
        case Cell_Mark::Warning:
            return QColor(Warning_Colour);
        case Cell_Mark::None:
            break;
        }
        // With no mark, the column's colour if one was set.
        return m_colours.at(index.column()).isValid() ? QVariant(m_colours.at(index.column()))
                                                      : QVariant();
    case Qt::TextAlignmentRole:
        if (kind == Cell_Kind::Pick_List)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

// Check boxes change only through the check-state role and store Y or N; the other editable kinds
// take the edit role as text. Both go through Set_Cell, so an unchanged value emits nothing.
bool Frame_Grid_Model::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    const Cell_Kind kind = Kind(index.column());
    if (kind == Cell_Kind::Row_Number)
        return false;
    if (role == Qt::CheckStateRole && kind == Cell_Kind::Check_Box) {
        const bool ticked = value.toInt() == Qt::Checked;
        Set_Cell(index.column(), index.row() + 1,
                 ticked ? QStringLiteral("Y") : QStringLiteral("N"));
        return true;
    }
    if (role == Qt::EditRole && kind != Cell_Kind::Check_Box) {
        Set_Cell(index.column(), index.row() + 1, value.toString());
        return true;
    }
    return false;
}

Qt::ItemFlags Frame_Grid_Model::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    switch (Kind(index.column())) {
    case Cell_Kind::Row_Number:
        // Never current: the row numbers are the editor's, not the user's.
        return Qt::NoItemFlags;
    case Cell_Kind::Check_Box:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    default:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }
}

QVariant Frame_Grid_Model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The row numbers of column 0, shown as the fixed column.
        if (section < 0 || section >= rowCount())
            return {};
        if (role == Qt::DisplayRole)
            return m_numbers.at(section);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_headers.at(section);
    if (role == Qt::ToolTipRole && section > 0) {
        // Hints are indexed by shown data column from 0; with column 2 hidden, column 3 takes hint
        // 1.
        const QString hint = m_hints.value(Shown_Data_Position(section) - 1);
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    return {};
}

// ---- delegate ----

namespace {

// Null when the index belongs to another model; Kind_Of then treats the cell as text.
const Frame_Grid_Model* Grid_Model(const QModelIndex& index)
{
    return qobject_cast<const Frame_Grid_Model*>(index.model());
}

Cell_Kind Kind_Of(const QModelIndex& index)
{
    const Frame_Grid_Model* m = Grid_Model(index);
    return m ? m->Kind(index.column()) : Cell_Kind::Text;
}

} // namespace

// Row numbers and check boxes get no editor; check boxes toggle in editorEvent instead.
QWidget* Frame_Grid_Delegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    switch (Kind_Of(index)) {
    case Cell_Kind::Row_Number:
    case Cell_Kind::Check_Box:
        return nullptr;
    case Cell_Kind::Pick_List: {
        auto* box = new QComboBox(parent);
        box->addItems(pick_items);
        auto* self = const_cast<Frame_Grid_Delegate*>(this);
        // Picking an entry commits at once, without waiting for the editor to close.
        connect(box, &QComboBox::activated, self, [self, box] { Q_EMIT self->commitData(box); });
        return box;
    }
    case Cell_Kind::Text:
        break;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // A cell holds any length; the line edit's own limit would cut a long text on editing.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setMaxLength(std::numeric_limits<int>::max());
    return editor;
}

void Frame_Grid_Delegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // A text not in the list gives index -1, an empty selection, which setModelData leaves
        // alone.
        box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void Frame_Grid_Delegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // An untouched list keeps what the cell held, also a text not in the list.
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

// Check box cells draw the background and selection without text or the style's own indicator,
// then one indicator centred in the cell, ticked from the check state.
void Frame_Grid_Delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    if (Kind_Of(index) != Cell_Kind::Check_Box) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const bool ticked = opt.checkState == Qt::Checked;
    // The stock indicator would sit at the left, beside the centred one.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QStyleOptionViewItem box = opt;
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, widget);
    // Centred by indicator size: a 13 by 13 indicator in a cell centred at (50, 10) starts at (44,
    // 4).
    box.rect = QRect(opt.rect.center().x() - w / 2, opt.rect.center().y() - h / 2, w, h);
    box.state =
        (opt.state & QStyle::State_Enabled) | (ticked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

bool Frame_Grid_Delegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Other kinds, and disabled cells, get the base handling.
    if (Kind_Of(index) != Cell_Kind::Check_Box || !(index.flags() & Qt::ItemIsEnabled))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        // Anywhere in the cell: the box is centred and small.
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint()))
            return false;
        break;
    }
    // Swallowed, so no edit trigger sees it; the cell toggles only on button releases.
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Toggles from the current state; setData stores Y or N through Set_Cell.
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

// Keys typed into an open editor reach On_Key_Press too; a key it handles never reaches the
// editor.
bool Frame_Grid_Delegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && on_key &&
        on_key(Key_Char(static_cast<QKeyEvent*>(event))))
        return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---- view ----

QChar Key_Char(const QKeyEvent* event)
{
    // Enter of either kind maps to carriage return, 13; otherwise the first typed character, or a
    // null character for keys that type nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return QChar(13);
    const QString text = event->text();
    return text.isEmpty() ? QChar() : text.at(0);
}

Frame_Grid::Frame_Grid(QWidget* parent)
    : QTableView(parent), m_model(new Frame_Grid_Model(this)),
      m_delegate(new Frame_Grid_Delegate(this))
{
    // Until the grid is polished, no scroll bars and no header geometry: a range set while the
    // window is still hidden would show a scroll bar, and showing a control of a hidden window
    // polishes the whole window long before anything needs it; each model change would measure
    // every header section again. Any showing, grab or size read polishes the grid first.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setModel(m_model);
    setItemDelegate(m_delegate);
    // The same handler as keyPressEvent uses, so keys behave alike in editors and in the grid.
    m_delegate->on_key = [this](QChar key) { return Handle_Key(key); };
    // Column 0 is shown as the vertical header, so it stays in place when the grid scrolls.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A click on a row number selects the row, as in a spreadsheet.
    verticalHeader()->setSectionsClickable(true);
    verticalHeader()->setHighlightSections(false);
    // The table's corner button, found as its first button child; eventFilter replaces its
    // painting.
    if (auto* corner = findChild<QAbstractButton*>()) {
        corner->installEventFilter(this);
    }
    horizontalHeader()->setHighlightSections(false);
    // A zero minimum lets Set_Column_Width set any width, even 0.
    horizontalHeader()->setMinimumSectionSize(0);
    // Several rows at once for copy, paste and clearing.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Any typed key starts editing the current cell, as in a spreadsheet.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setWordWrap(false);

    // Fitting a column is the editor's choice (an option), also from a header border.
    disconnect(horizontalHeader(), SIGNAL(sectionHandleDoubleClicked(int)), this,
               SLOT(resizeColumnToContents(int)));
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int col) { Q_EMIT Cell_Double_Clicked(0, col); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int col) { Q_EMIT Cell_Double_Clicked(0, col); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { Q_EMIT Cell_Double_Clicked(i.row() + 1, i.column()); });
}

// On polish, turns the scroll bars on and releases the held geometry updates once; exchange clears
// the flag first, so updateGeometries runs the base version.
bool Frame_Grid::event(QEvent* event)
{
    const bool polish = event->type() == QEvent::Polish;
    if (polish) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    const bool done = QTableView::event(event);
    if (polish && std::exchange(m_geometriesHeld, false))
        updateGeometries(); // its headers are polished after it
    return done;
}

void Frame_Grid::updateGeometries()
{
    // Skipped while m_geometriesHeld is set; event clears it at the first polish.
    if (!m_geometriesHeld)
        QTableView::updateGeometries();
}

void Frame_Grid::Set_Column(int col, Cell_Kind kind, const QColor& colour)
{
    m_model->Set_Kind(col, kind);
    m_model->Set_Colour(col, colour);
    // Column 0 is hidden in the table because the vertical header shows its texts.
    if (col == 0)
        setColumnHidden(0, true);
}

void Frame_Grid::Set_Column_Width(int col, int width)
{
    // Column 0's width is the vertical header's fixed width.
    if (col == 0)
        verticalHeader()->setFixedWidth(width);
    else
        setColumnWidth(col, width);
}

int Frame_Grid::Column_Width(int col) const
{
    return col == 0 ? verticalHeader()->width() : columnWidth(col);
}

bool Frame_Grid::Is_Shown(int col) const
{
    // Column 0 counts as shown, though hidden in the table, since it appears as the vertical
    // header.
    return col == 0 || !isColumnHidden(col);
}

// Paints the corner button as a header section with the text of grid cell (0, 0) and consumes that
// paint; other objects and events pass.
bool Frame_Grid::eventFilter(QObject* object, QEvent* event)
{
    // The corner above the row numbers carries the title of column 0.
    auto* corner = qobject_cast<QAbstractButton*>(object);
    if (!corner || event->type() != QEvent::Paint)
        return QTableView::eventFilter(object, event);
    QStyleOptionHeader opt;
    opt.initFrom(corner);
    opt.state = QStyle::State_Enabled | QStyle::State_Raised;
    opt.rect = corner->rect();
    opt.position = QStyleOptionHeader::OnlyOneSection;
    opt.orientation = Qt::Horizontal;
    opt.text = m_model->Cell(0, 0);
    opt.textAlignment = Qt::AlignCenter;
    QPainter painter(corner);
    corner->style()->drawControl(QStyle::CE_Header, &opt, &painter, corner);
    return true;
}

void Frame_Grid::Set_Column_Hidden(int col, bool hidden)
{
    // Column 0 cannot be hidden; it is the row-number header.
    if (col == 0)
        return;
    // The model learns first, so the header tooltips follow the new shown positions.
    m_model->Set_Hidden(col, hidden);
    setColumnHidden(col, hidden);
}

int Frame_Grid::Row_Count() const
{
    // Counts the header row: 4 model rows give 5.
    return m_model->rowCount() + 1;
}

int Frame_Grid::Data_Column_Count() const
{
    // Without the row-number column.
    return m_model->columnCount() - 1;
}

void Frame_Grid::Set_Cell(int col, int row, const QString& text)
{
    m_model->Set_Cell(col, row, text);
}

bool Frame_Grid::Is_Check_Box_Column(int col) const
{
    return m_model->Kind(col) == Cell_Kind::Check_Box;
}

// Position among the shown columns, with column 0 counting as 0. With column 2 hidden, a current
// cell in column 3 gives 2; no current cell gives 0.
int Frame_Grid::Current_Column() const
{
    const QModelIndex i = currentIndex();
    if (!i.isValid())
        return 0;
    int shown = 0;
    for (int c = 0; c < i.column(); ++c)
        if (Is_Shown(c))
            ++shown;
    return shown;
}

int Frame_Grid::Current_Row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

// The reverse of Current_Column: shown position 2 with column 2 hidden selects column 3. A
// position past the last shown column changes nothing.
void Frame_Grid::Set_Current(int shownCol, int row)
{
    int shown = -1;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (!Is_Shown(c))
            continue;
        if (++shown == shownCol) {
            const QModelIndex i = Index_Of(c, row);
            setCurrentIndex(i);
            scrollTo(i);
            return;
        }
    }
}

int Frame_Grid::Shown_Column_Count() const
{
    int shown = 0;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (Is_Shown(c))
            ++shown;
    return shown;
}

void Frame_Grid::Fit_Column(int col)
{
    if (col > 0)
        resizeColumnToContents(col);
}

// Writes an open editor's text to the model and closes it, so callers read the edited value.
void Frame_Grid::Commit_Edit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QModelIndex Frame_Grid::Index_Of(int col, int row) const
{
    // Row 0, the header row, has no model index.
    return row > 0 ? m_model->index(row - 1, col) : QModelIndex();
}

bool Frame_Grid::Handle_Key(QChar key)
{
    return On_Key_Press && On_Key_Press(key);
}

// The grid rows touched by the selection, sorted, each once; with no selection, the current row
// alone; empty when there is neither.
QList<int> Frame_Grid::Selected_Rows() const
{
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        if (!rows.contains(i.row() + 1))
            rows.append(i.row() + 1);
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && Current_Row() > 0)
        rows.append(Current_Row());
    return rows;
}

// On_Grid_Key sees the full event first, then On_Key_Press the character; either taking it stops
// the table's own handling, including the any-key edit trigger.
void Frame_Grid::keyPressEvent(QKeyEvent* event)
{
    if (On_Grid_Key && On_Grid_Key(event)) {
        event->accept();
        return;
    }
    if (Handle_Key(Key_Char(event))) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
