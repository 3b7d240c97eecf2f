/*
 * A modal dialog that edits one frame table, receive or send as set by the Frame_Table_Kind it is
 * given, in a Frame_Grid whose row 0 holds the titles and column 0 the row numbers. Each
 * non-spontaneous show reloads the file through FormShow. Every cell change goes through
 * Cell_Changed, which records an undo snapshot of all rows and reruns the live checks behind the
 * error and warning lists and the byte and row counters. Frame_Batch holds this back while many
 * cells change, so one user action is one undo step. OK checks the rows, confirms rows that would
 * be lost and saves unless the file changed on disk; the DBC and CSV imports and the CSV export
 * work on the same rows.
 */
#include "editors/FrameEditor.h"

#include "editors/ChangedOnDisk.h"
#include "editors/DbcPickerDialog.h"
#include "editors/FrameCommands.h"
#include "editors/FrameImport.h"
#include "editors/TableText.h"
#include "signals/FieldMap.h"

#include "app/LastFolder.h"
#include "app/LocalSettings.h"
#include "app/Settings.h"
#include "app/UserInteraction.h"
#include "configurations/InputLimits.h"
#include "configurations/SafeFile.h"
#include "language/ULanguage.h"
#include "widgets/ConfNameLabel.h"
#include "widgets/FrameGrid.h"
#include "widgets/LinkList.h"

#include <QFileInfo>
#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include <optional>
#include <functional>
#include <memory>

namespace {

// Column 0 holds the row numbers; columns 1 to 10 hold the ten values of a Frame_Cells, read with
// value(c - 1).
constexpr int Columns = 11;

// Texts of the live checks under the table.
namespace Live_Msg {
constexpr int Error = 910, Errors = 911, Row = 912, Warning = 913, Warnings = 914, Bytes_Used = 915,
              Of = 916, Rows = 917, Undo = 918, Redo = 919, Undo_Hint = 920, Redo_Hint = 921,
              Modified = 922, Bare_Hex = 923;
}

// How close a count is to its limit, shown by the label's colour and its "level" property.
void Show_Level(QLabel* label, int used, int limit, bool past)
{
    // Past wins over near. Near starts at 90 percent: with limit 455, a count of 410 gives 4100 >=
    // 4095 and is near, while 409 is not.
    const char* level = past ? "past" : used * 10 >= limit * 9 ? "near" : "";
    // A new style sheet polishes the label again: only when the level changes.
    if (!label->styleSheet().isEmpty() &&
        label->property("level").toString() == QLatin1String(level))
        return;
    label->setProperty("level", QString::fromLatin1(level));
    label->setStyleSheet(past     ? QStringLiteral("QLabel { background: #F4B4B4; color: #6A0010; "
                                                       "font-weight: bold; padding: 1px 4px; }")
                         : *level ? QStringLiteral("QLabel { background: #FFE39A; color: #4A3000; "
                                                   "padding: 1px 4px; }")
                                  : QStringLiteral("QLabel { padding: 1px 4px; }"));
}

// "3 errors: row 4 PGN, row 9 Num Bytes": each entry a link to its cell ("col:row"), as rich
// text and as the runs the list draws.
struct List_Text {
    QString rich;
    QList<Link_List_Label::Run> runs;
};
// Builds the count head, then the entries separated by ", ". Each entry's rich and plain texts are
// cached in `texts` under its cell, so a long list rebuilds only new cells. The "col:row" link
// goes back to the label's linkActivated handler, which selects that cell.
List_Text Entry_List(const QList<Live_Entry>& entries, int one, int many,
                     const std::function<QString(int)>& title,
                     QHash<qint64, List_Entry_Text>& texts)
{
    List_Text out;
    const QString head = QString::number(entries.size()) + Msg(entries.size() == 1 ? one : many);
    out.rich = head.toHtmlEscaped();
    out.runs.append({head, {}});
    // The reservations are estimates of the final size; they only spare reallocations as the text
    // grows.
    out.rich.reserve(out.rich.size() + entries.size() * 72);
    out.runs.reserve(2 * entries.size() + 1);
    const QString comma = QStringLiteral(", ");
    for (int i = 0; i < entries.size(); ++i) {
        const Live_Entry& e = entries.at(i);
        // The column goes in the high 32 bits and the row in the low 32 bits, so the key is one
        // number per cell. For example, column 5, row 9 gives 5 * 2^32 + 9.
        const qint64 key = (qint64(e.col) << 32) | quint32(e.row);
        auto t = texts.constFind(key);
        if (t == texts.constEnd()) {
            const QString r = QString::number(e.row);
            const QString plain = Msg(Live_Msg::Row) + r + QLatin1Char(' ') + title(e.col);
            const QString link = QString::number(e.col) + QLatin1Char(':') + r;
            t = texts.insert(key, {QLatin1String("<a href=\"") + link + QLatin1String("\">") +
                                       plain.toHtmlEscaped() + QLatin1String("</a>"),
                                   plain, link});
        }
        if (i > 0) {
            out.rich += comma;
            out.runs.append({comma, {}});
        }
        out.rich += t->rich;
        out.runs.append({t->plain, t->link});
    }
    return out;
}

const std::array<const char*, 6> Button_Names = {"Btn_OK",     "Btn_Cancel",  "Btn_DelRow",
                                                 "Btn_InsRow", "Btn_CopyRow", "Btn_PasteRow"};

// Window sizes are stored under the class name, so every window of this class shares one stored
// size.
QString Size_Key(const QObject* window)
{
    return QString::fromLatin1(window->metaObject()->className());
}

// The keys of the six buttons, in their order; none for OK and Cancel.
const std::array<QKeyCombination, 6> Button_Keys = {QKeyCombination(),
                                                    QKeyCombination(),
                                                    QKeyCombination(Qt::CTRL, Qt::Key_Delete),
                                                    QKeyCombination(Qt::CTRL, Qt::Key_Insert),
                                                    QKeyCombination(Qt::CTRL, Qt::Key_C),
                                                    QKeyCombination(Qt::CTRL, Qt::Key_V)};

QString Shortcut_Hint(QKeyCombination key)
{
    // An empty combination gives no hint, so OK and Cancel get none here.
    if (key == QKeyCombination())
        return {};
    return QStringLiteral(" (") + QKeySequence(key).toString(QKeySequence::NativeText) +
           QLatin1Char(')');
}

// Ctrl+Enter as a user names it: the main keyboard's Return and the keypad's Enter both work.
QList<QKeySequence> Ok_Keys()
{
    // Ctrl+S is a third way to press OK.
    return {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter),
            QKeySequence(Qt::CTRL | Qt::Key_S)};
}

QString Ok_Hint()
{
    // The hint names Enter and S only; Ctrl+Return works as well.
    return QStringLiteral(" (") +
           QKeySequence(Qt::CTRL | Qt::Key_Enter).toString(QKeySequence::NativeText) +
           QStringLiteral(", ") +
           QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText) +
           QLatin1Char(')');
}

QString Cancel_Hint()
{
    return QStringLiteral(" (") + QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText) +
           QLatin1Char(')');
}

} // namespace

// Defers the checks until a change of many cells is complete.
struct Frame_Batch {
    // Batches nest through a counter. Only the outermost one, when it ends, runs Cell_Changed.
    // That run takes one snapshot, and Record_Change drops it when nothing changed.
    Frame_Editor* editor;
    explicit Frame_Batch(Frame_Editor* e) : editor(e) { ++editor->m_batch; }
    ~Frame_Batch()
    {
        if (--editor->m_batch == 0)
            editor->Cell_Changed();
    }
    Frame_Batch(const Frame_Batch&) = delete;
    Frame_Batch& operator=(const Frame_Batch&) = delete;
};

Frame_Editor::Frame_Editor(const Frame_Table_Kind& kind, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_live(kind)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* title = new QHBoxLayout;
    L_SW_Code = new QLabel(Shared.SW_Code, this);
    L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    QFont codeFont = L_SW_Code->font();
    codeFont.setBold(true);
    codeFont.setPointSizeF(codeFont.pointSizeF() * 1.4);
    L_SW_Code->setFont(codeFont);
    L_SW_Desc = new QLabel(this);
    L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
    QFont descFont = L_SW_Desc->font();
    descFont.setBold(true);
    L_SW_Desc->setFont(descFont);
    title->addWidget(L_SW_Code);
    title->addSpacing(16);
    title->addWidget(L_SW_Desc, 1);
    title->addWidget(new Conf_Name_Label(this));
    layout->addLayout(title);

    sga = new Frame_Grid(this);
    sga->setObjectName(QStringLiteral("sga"));
    // This first reset uses the full row count. FormShow resets again once the file tells whether
    // the table is reduced.
    sga->Reset(Frame_Row_Count(false), Columns);
    for (int c = 0; c < Columns; ++c) {
        const Frame_Column& col = m_kind.columns[c];
        sga->Set_Column(c, col.kind, QColor(QRgb(col.colour)));
    }
    sga->Set_Pick_Items(m_kind.pick_items);
    // Typed characters go to sgaKeyPress (Enter moves to the next cell). Key combinations go to
    // Grid_Key, which returns whether it used the key.
    sga->On_Key_Press = [this](QChar key) { return sgaKeyPress(key); };
    sga->On_Grid_Key = [this](const QKeyEvent* e) {
        bool used = false;
        Guarded([&] { used = Grid_Key(e); });
        return used;
    };
    connect(sga, &Frame_Grid::Cell_Double_Clicked, this,
            [this](int row, int col) { sgaDblClickCell(row, col); });
    layout->addWidget(sga, 1);
    // Each cell the model changes calls Cell_Changed, including cells written by code. Frame_Batch
    // exists so that a multi-cell change gives one call.
    connect(sga->Model(), &Frame_Grid_Model::Cell_Changed, this, [this] { Cell_Changed(); });

    auto* status = new QHBoxLayout;
    L_Bytes = new QLabel(this);
    L_Bytes->setObjectName(QStringLiteral("L_Bytes"));
    L_Rows = new QLabel(this);
    L_Rows->setObjectName(QStringLiteral("L_Rows"));
    status->addWidget(L_Bytes);
    status->addWidget(L_Rows);
    status->addStretch(1);
    layout->addLayout(status);
    const auto listLabel = [this](const char* name, const char* colour) {
        auto* l = new Link_List_Label(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        l->setTextFormat(Qt::RichText);
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        l->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(QLatin1String(colour)));
        // Links come only from Entry_List as "col:row". Any other form is ignored.
        connect(l, &QLabel::linkActivated, this, [this](const QString& link) {
            const QStringList parts = link.split(QLatin1Char(':'));
            if (parts.size() == 2)
                Select_Cell(parts.at(0).toInt(), parts.at(1).toInt());
        });
        return l;
    };
    L_Errors = listLabel("L_Errors", "#B00020");
    L_Warnings = listLabel("L_Warnings", "#7A4E00");
    // A long list scrolls within three lines, so that the table keeps its rows in view.
    const auto listArea = [this](QLabel* label) {
        auto* area = new QScrollArea(this);
        area->setWidget(label);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return area;
    };
    m_errorArea = listArea(L_Errors);
    m_warningArea = listArea(L_Warnings);
    layout->addWidget(m_errorArea);
    layout->addWidget(m_warningArea);
    L_Own_Address = new QLabel(this);
    L_Own_Address->setObjectName(QStringLiteral("L_Own_Address"));
    L_Own_Address->setWordWrap(true);
    L_Own_Address->setStyleSheet(QStringLiteral("QLabel { color: #7A4E00; }"));
    L_Own_Address->hide();
    layout->addWidget(L_Own_Address);
    // However long the lists, the table keeps a useful number of rows in view.
    sga->setMinimumHeight(sga->horizontalHeader()->sizeHint().height() +
                          6 * sga->verticalHeader()->defaultSectionSize() + 2 * sga->frameWidth());

    auto* buttons = new QHBoxLayout;
    // The order matches Button_Names, Button_Keys and the message offsets Frame_Msg::Buttons + i
    // that Set_Lang uses.
    const std::array<void (Frame_Editor::*)(), 6> handlers = {
        &Frame_Editor::Btn_OKClick,      &Frame_Editor::Btn_CancelClick,
        &Frame_Editor::Btn_DelRowClick,  &Frame_Editor::Btn_InsRowClick,
        &Frame_Editor::Btn_CopyRowClick, &Frame_Editor::Btn_PasteRowClick};
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(Button_Names[i]));
        // Enter belongs to the table (next cell), never to a default button.
        b->setAutoDefault(false);
        const auto handler = handlers[i];
        connect(b, &QPushButton::clicked, this,
                [this, handler] { Guarded([&] { (this->*handler)(); }); });
        buttons->addWidget(b);
        m_buttons[i] = b;
    }
    m_undo = new QUndoStack(this);
    const auto undoButton = [&](const char* name, void (Frame_Editor::*handler)()) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        // The buttons start disabled and then follow the stack's canUndoChanged and canRedoChanged
        // signals.
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        buttons->addWidget(b);
        return b;
    };
    buttons->addSpacing(12);
    Btn_Undo = undoButton("Btn_Undo", &Frame_Editor::Btn_UndoClick);
    Btn_Redo = undoButton("Btn_Redo", &Frame_Editor::Btn_RedoClick);
    connect(m_undo, &QUndoStack::canUndoChanged, Btn_Undo, &QWidget::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, Btn_Redo, &QWidget::setEnabled);
    // An open cell editor keeps Ctrl+Z for its own text; these act on the table.
    auto* undo = new QAction(this);
    undo->setShortcuts(QKeySequence::Undo);
    undo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(undo, &QAction::triggered, this, &Frame_Editor::Btn_UndoClick);
    auto* redo = new QAction(this);
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    redo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(redo, &QAction::triggered, this, &Frame_Editor::Btn_RedoClick);
    addActions({undo, redo});
    // The same commands on the table's context menu.
    undo->setObjectName(QStringLiteral("A_Undo"));
    redo->setObjectName(QStringLiteral("A_Redo"));
    connect(m_undo, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    undo->setEnabled(false);
    redo->setEnabled(false);
    // Set_Lang depends on this order and on the count of 6: undo and redo first, then the four row
    // actions added below.
    m_menuActions = {undo, redo};
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    sga->addActions({undo, redo, separator});
    // The menu's row actions click the buttons themselves, so their confirmations and batching are
    // the same.
    for (int i = 2; i < 6; ++i) {
        auto* a = new QAction(this);
        // Skipping the first four characters drops "Btn_", which gives names such as "A_DelRow".
        a->setObjectName(QStringLiteral("A_") + QString::fromLatin1(Button_Names[i] + 4));
        QPushButton* b = m_buttons[i];
        connect(a, &QAction::triggered, b, &QPushButton::click);
        sga->addAction(a);
        m_menuActions.append(a);
    }
    sga->setContextMenuPolicy(Qt::ActionsContextMenu);
    buttons->addSpacing(12);
    Btn_Import = new QPushButton(this);
    Btn_Import->setObjectName(QStringLiteral("Btn_Import"));
    Btn_Import->setAutoDefault(false);
    auto* importMenu = new QMenu(Btn_Import);
    importMenu->setObjectName(QStringLiteral("M_Import"));
    const std::array<std::pair<const char*, void (Frame_Editor::*)()>, 3> imports = {
        {{"A_Import_Dbc", &Frame_Editor::Import_Dbc},
         {"A_Import_Csv", &Frame_Editor::Import_Csv},
         {"A_Export_Csv", &Frame_Editor::Export_Csv}}};
    for (int i = 0; i < 3; ++i) {
        // The separator sets Export apart from the two imports.
        if (i == 2)
            importMenu->addSeparator();
        QAction* a = importMenu->addAction(QString());
        a->setObjectName(QString::fromLatin1(imports[i].first));
        const auto handler = imports[i].second;
        connect(a, &QAction::triggered, this,
                [this, handler] { Guarded([&] { (this->*handler)(); }); });
        // The index matches the offsets Import_Msg::Dbc_File + i that Set_Lang uses for the texts.
        m_importActions[i] = a;
    }
    Btn_Import->setMenu(importMenu);
    buttons->addWidget(Btn_Import);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // OK from anywhere in the window, also from an open cell, whose text it keeps.
    for (const QKeySequence& key : Ok_Keys()) {
        auto* ok = new QShortcut(key, this);
        ok->setContext(Qt::WindowShortcut);
        connect(ok, &QShortcut::activated, this, [this] { Guarded([&] { Btn_OKClick(); }); });
    }

    // This size holds only until the first show, when FormShow replaces it with the stored or
    // computed size.
    resize(m_kind.client_width, Frame_Client_Height);
    Set_Lang();
}

void Frame_Editor::Set_Lang()
{
    // Every text comes from a message number offset from the kind's base message, so one code path
    // serves both tables.
    const int m = m_kind.msg;
    setWindowTitle(Msg(m + Frame_Msg::Caption));
    L_SW_Desc->setText(Msg(m + Frame_Msg::Description));
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        m_buttons[i]->setText(Msg(m + Frame_Msg::Buttons + i));
        m_buttons[i]->setToolTip(Msg(m + Frame_Msg::Button_Hints + i) +
                                 Shortcut_Hint(Button_Keys[i]));
    }
    m_buttons[0]->setToolTip(m_buttons[0]->toolTip() + Ok_Hint());
    m_buttons[1]->setToolTip(m_buttons[1]->toolTip() + Cancel_Hint());
    L_Own_Address->setText(Msg(Warning_Msg::Own_Address_Unset));
    Btn_Undo->setText(Msg(Live_Msg::Undo));
    Btn_Undo->setToolTip(Msg(Live_Msg::Undo_Hint));
    Btn_Redo->setText(Msg(Live_Msg::Redo));
    Btn_Redo->setToolTip(Msg(Live_Msg::Redo_Hint));
    if (m_menuActions.size() == 6) {
        m_menuActions[0]->setText(Msg(Live_Msg::Undo));
        m_menuActions[1]->setText(Msg(Live_Msg::Redo));
        for (int i = 2; i < 6; ++i)
            m_menuActions[i]->setText(Msg(m + Frame_Msg::Buttons + i));
    }
    Btn_Import->setText(Msg(Import_Msg::Button));
    Btn_Import->setToolTip(Msg(Import_Msg::Button_Hint));
    for (int i = 0; i < 3; ++i)
        m_importActions[i]->setText(Msg(Import_Msg::Dbc_File + i));
    for (int c = 0; c < Columns; ++c)
        sga->Set_Cell(c, 0, Msg(m + Frame_Msg::Headers + c));
    Hint.clear();
    // Hints are built from the full column set here. Apply_Layout replaces them with the reduced
    // set when the table is reduced.
    for (int c = 1; c < Columns; ++c)
        Hint.append(Msg(m_kind.columns[c].hint));
    sga->Set_Hints(Hint);
    for (int c = 0; c < Columns; ++c)
        Set_Column_Width(c, c == Mnemonic_Column && Old_Hardware ? m_kind.mnemonic_width_reduced
                                                                 : m_kind.columns[c].width);
    // The cached entry texts hold the old titles. m_textsChanged makes Update_Checks rebuild both
    // lists.
    m_live.Forget_Texts();
    m_textsChanged = true;
    Update_Checks();
}

void Frame_Editor::Cell_Changed()
{
    // Inside a batch nothing is recorded or checked; the batch's end calls back here once.
    if (m_batch > 0)
        return;
    Record_Change();
    Update_Checks();
}

void Frame_Editor::Record_Change()
{
    // Rows written by undo, redo or loading are not a new edit. An unchanged snapshot (a batch
    // that changed nothing) pushes no step.
    if (m_applying)
        return;
    QList<Frame_Cells> now = Rows();
    if (now == m_recorded)
        return;
    // The command keeps the snapshots before and after the edit, and it restores either one
    // through Set_Rows.
    m_undo->push(new Frame_Rows_Command(
        m_recorded, now, [this](const QList<Frame_Cells>& rows) { Set_Rows(rows); }));
    m_recorded = std::move(now);
}

void Frame_Editor::Set_Rows(const QList<Frame_Cells>& rows)
{
    // m_applying stays true until the inner block has closed. The batch's Cell_Changed then
    // updates the checks but records no new undo step.
    m_applying = true;
    {
        Frame_Batch batch(this);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 1; c < Columns; ++c)
                sga->Set_Cell(c, r + 1, rows.at(r).value(c - 1));
    }
    m_applying = false;
    // The next edit is measured against the rows just restored.
    m_recorded = rows;
}

bool Frame_Editor::Grid_Key(const QKeyEvent* event)
{
    const QKeyCombination key = event->keyCombination();
    // Before the standard keys: some desktops copy with Ctrl+Insert.
    if (key == QKeyCombination(Qt::CTRL, Qt::Key_Insert)) {
        Btn_InsRowClick();
        return true;
    }
    if (key == QKeyCombination(Qt::CTRL, Qt::Key_Delete)) {
        Btn_DelRowClick();
        return true;
    }
    if (event->matches(QKeySequence::Copy)) {
        Copy_Rows();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        Paste_Rows();
        return true;
    }
    // A plain Delete clears the selected cells; it does not delete the row.
    if (key == QKeyCombination(Qt::Key_Delete)) {
        Clear_Selected_Cells();
        return true;
    }
    return false;
}

void Frame_Editor::Copy_Rows()
{
    // An open cell editor's text is committed first, so the copy holds what the user sees.
    sga->Commit_Edit();
    const QList<int> selected = sga->Selected_Rows();
    if (selected.isEmpty())
        return;
    // This also fills the internal one-row copy that Paste Row uses (Do_Copy).
    Btn_CopyRowClick();
    // The shown columns in their order, as a spreadsheet would take them.
    QList<QStringList> rows;
    for (int r : selected) {
        QStringList cells;
        for (int c = 1; c < Columns; ++c)
            if (!sga->isColumnHidden(c))
                cells << sga->Cell(c, r);
        rows << cells;
    }
    // The clipboard text and row count are kept so that Paste_Rows can tell that this editor made
    // a one-row copy.
    m_clipText = Rows_To_Tab_Text(rows);
    m_clipRows = int(rows.size());
    QGuiApplication::clipboard()->setText(m_clipText);
}

void Frame_Editor::Paste_Rows()
{
    sga->Commit_Edit();
    const int start = sga->Current_Row();
    // Row 0 is the title row, so nothing is pasted when no data row is current.
    if (start < 1)
        return;
    const QString text = QGuiApplication::clipboard()->text();
    // One row copied here: the Paste Row of the table, hidden cells and questions included.
    if (text.isEmpty() || (text == m_clipText && m_clipRows == 1)) {
        Btn_PasteRowClick();
        return;
    }
    QList<QStringList> lines = Tab_Text_To_Rows(text);
    QList<int> shown;
    for (int c = 1; c < Columns; ++c)
        if (!sga->isColumnHidden(c))
            shown << c;
    // A block copied with its title line: the titles are no row.
    const Csv_Layout csv = Frame_Csv_Layout(m_kind);
    QList<QStringList> titles;
    for (int c : shown)
        titles << QStringList{sga->Cell(c, 0), csv.titles.value(c - 1), csv.names.value(c - 1)};
    if (!lines.isEmpty() && Is_Header_Line(lines.first(), titles))
        lines.removeFirst();
    if (lines.isEmpty())
        return;
    // Lines past the grid's last data row are dropped. For example, with 32 data rows, a paste of
    // 5 lines at row 30 fills rows 30 to 32.
    const int last = qMin(sga->Row_Count() - 1, start + int(lines.size()) - 1);
    // A spreadsheet's ticks come as 1, x, TRUE, ja ...: stored as Y or N, anything else refused.
    for (int r = start; r <= last; ++r) {
        QStringList& cells = lines[r - start];
        for (int i = 0; i < shown.size() && i < cells.size(); ++i) {
            if (!sga->Is_Check_Box_Column(shown.at(i)))
                continue;
            const std::optional<QString> v = Check_Box_Value(cells.at(i));
            if (!v) {
                Ui().Error_Box(Msg(Import_Msg::Row) + QString::number(r) + Msg(Import_Msg::Column) +
                               Msg(m_kind.msg + Frame_Msg::Headers + shown.at(i)) +
                               Msg(Import_Msg::Not_A_Tick) + QLatin1Char('"') + cells.at(i) +
                               QLatin1Char('"') + Msg(Import_Msg::Tick_Spellings));
                return;
            }
            cells[i] = *v;
        }
    }
    // Only text in a non-tick cell of the target area asks for confirmation. Tick cells always
    // hold a value, so they do not count.
    bool used = false;
    for (int r = start; r <= last && !used; ++r)
        for (int c = 1; c < Columns && !used; ++c)
            used = !sga->Is_Check_Box_Column(c) && !sga->Cell(c, r).trimmed().isEmpty();
    if (used && !Ui().Confirm_Box(Msg(900)))
        return;
    // The whole paste is one batch, so it is one undo step.
    Frame_Batch batch(this);
    for (int r = start; r <= last; ++r) {
        const QStringList& cells = lines.at(r - start);
        for (int i = 0; i < shown.size() && i < cells.size(); ++i)
            sga->Set_Cell(shown.at(i), r, cells.at(i));
    }
}

void Frame_Editor::Clear_Selected_Cells()
{
    Frame_Batch batch(this);
    // Selection indexes count from the first data row, while grid rows count from the title row,
    // hence the +1. Only Text and Pick_List cells are emptied; tick cells keep their value.
    for (const QModelIndex& i : sga->selectionModel()->selectedIndexes())
        if (const Cell_Kind k = sga->Model()->Kind(i.column());
            k == Cell_Kind::Text || k == Cell_Kind::Pick_List)
            sga->Set_Cell(i.column(), i.row() + 1, QString());
}

void Frame_Editor::Btn_UndoClick()
{
    // An open cell editor's text is committed first, so undo and redo act on the table as it is
    // shown.
    sga->Commit_Edit();
    m_undo->undo();
}

void Frame_Editor::Btn_RedoClick()
{
    sga->Commit_Edit();
    m_undo->redo();
}

void Frame_Editor::Update_Checks()
{
    // Update returns only the rows whose notes changed, so the grid model repaints just those
    // rows.
    for (int row : m_live.Update(sga->Model()->Data_Rows()))
        sga->Model()->Set_Row_Notes(row, m_live.Notes(row));
    m_failures = m_live.Failures();
    m_warnings = m_live.Warnings();
    m_bytesUsed = m_live.Bytes_Used();
    L_Own_Address->setVisible(Own_Address_Unset(m_context, Old_Hardware));

    // A list is laid out again only when its text changed: a long one costs far more than all
    // the checks.
    bool listsChanged = false;
    // Changing either the text or the visibility of a list sets listsChanged, which makes
    // Fit_Lists size the areas again afterwards.
    const auto showList = [&](Link_List_Label* label, QScrollArea* area, const List_Text& text,
                              bool shown) {
        if (label->text() != text.rich) {
            label->Set_List(text.runs, text.rich);
            listsChanged = true;
        }
        if (area->isHidden() == shown) {
            area->setVisible(shown);
            listsChanged = true;
        }
    };
    const auto title = [this](int col) { return sga->Cell(col, 0); };
    // After a language change, the cached entry texts carry old titles, so they are dropped.
    if (m_textsChanged)
        m_entryTexts.clear();
    if (m_textsChanged || m_live.Error_Entries() != m_errorEntries ||
        m_live.Hex_Hint() != m_hexHint) {
        m_errorEntries = m_live.Error_Entries();
        m_hexHint = m_live.Hex_Hint();
        List_Text text =
            Entry_List(m_errorEntries, Live_Msg::Error, Live_Msg::Errors, title, m_entryTexts);
        // The hint follows the errors on a new line, both in the rich text and as runs, so both
        // forms of the list stay alike.
        if (!m_hexHint.isEmpty()) {
            text.rich += QStringLiteral("<br>") + m_hexHint.toHtmlEscaped();
            text.runs.append({QStringLiteral("\n"), {}});
            text.runs.append({m_hexHint, {}});
        }
        // The area is shown only when there are errors.
        showList(L_Errors, m_errorArea, text, !m_errorEntries.isEmpty());
    }
    if (m_textsChanged || m_live.Warning_Entries() != m_warningEntries) {
        m_warningEntries = m_live.Warning_Entries();
        showList(L_Warnings, m_warningArea,
                 Entry_List(m_warningEntries, Live_Msg::Warning, Live_Msg::Warnings, title,
                            m_entryTexts),
                 !m_warningEntries.isEmpty());
    }
    // Cleared only after both lists are rebuilt, so each list sees the language change once.
    m_textsChanged = false;

    // The reduced table has no byte budget: its checks leave the hidden counts alone.
    L_Bytes->setText(Msg(Live_Msg::Bytes_Used) + QString::number(m_bytesUsed) + Msg(Live_Msg::Of) +
                     QString::number(Frame_Byte_Budget));
    Show_Level(L_Bytes, m_bytesUsed, Frame_Byte_Budget, m_bytesUsed > Frame_Byte_Budget);
    // The byte counter is hidden for a reduced table.
    L_Bytes->setVisible(!Old_Hardware);
    // Capacity leaves out title row 0. For example, a 33-row grid holds 32 data rows.
    const int capacity = sga->Row_Count() - 1;
    const int used = m_live.Rows_Used();
    L_Rows->setText(Msg(Live_Msg::Rows) + QString::number(used) + Msg(Live_Msg::Of) +
                    QString::number(capacity));
    // Past the limit: the file held rows this table cannot keep.
    Show_Level(L_Rows, used, capacity, m_fileRows > capacity);
    if (listsChanged)
        Fit_Lists();
    Update_Title();
}

void Frame_Editor::Fit_Lists()
{
    // The width the layout gives the lists, known before the layout has placed them.
    const QMargins m = layout()->contentsMargins();
    // The dialog's width minus its margins is the width the lists will get. The labels may not
    // have been laid out yet, so their own width cannot be used.
    const int width = this->width() - m.left() - m.right();
    for (QScrollArea* area : {m_errorArea, m_warningArea}) {
        const QWidget* label = area->widget();
        // The cap is three text lines plus 2 pixels. For example, a line spacing of 16 gives 50.
        const int most = 3 * label->fontMetrics().lineSpacing() + 2;
        int h = label->heightForWidth(width);
        const bool scroll = h > most;
        if (scroll)
            h = label->heightForWidth(width - area->verticalScrollBar()->sizeHint().width());
        area->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        area->setFixedHeight(qMin(h, most));
    }
}

void Frame_Editor::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A new width changes the wrapping, so the list heights are fitted again.
    Fit_Lists();
}

void Frame_Editor::Update_Title()
{
    // The "modified" mark follows Is_Changed, which compares the rows with those loaded, not with
    // the undo history.
    setWindowTitle(Msg(m_kind.msg + Frame_Msg::Caption) +
                   (Is_Changed() ? Msg(Live_Msg::Modified) : QString()));
}

void Frame_Editor::Select_Cell(int col, int row)
{
    const QModelIndex i = sga->Index_Of(col, row);
    // A column or row outside the grid gives an invalid index, so a stale link does nothing.
    if (!i.isValid())
        return;
    // Exactly this cell, whatever modifier keys the selection would otherwise follow.
    sga->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    sga->scrollTo(i);
    sga->setFocus();
}

void Frame_Editor::Set_Column_Width(int col, int width)
{
    // The design widths suit the original fonts; a title must never be cut off.
    const QHeaderView* h = sga->horizontalHeader();
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    // The width needed to show the whole title is its text width, plus a header margin on each
    // side, plus 2 pixels. The larger of this and the design width is used.
    const int title = h->fontMetrics().horizontalAdvance(sga->Cell(col, 0)) + 2 * margin + 2;
    sga->Set_Column_Width(col, qMax(width, title));
}

void Frame_Editor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring a minimised window, keep the edits and do not reload.
    if (event->spontaneous())
        return;
    // A file that cannot be read keeps the window from opening; closing it from inside its
    // own showing would leave a modal loop without end, so it closes once the loop runs.
    if (!Guarded([this] { FormShow(); }))
        QTimer::singleShot(0, this, [this] { QDialog::reject(); });
}

void Frame_Editor::FormShow()
{
    sga->Commit_Edit();
    // Loading is no edit: nothing of it goes on the undo stack, also when it fails half-way.
    m_undo->clear();
    m_applying = true;
    // A scope guard whose deleter clears m_applying on every exit, exceptions included.
    const std::unique_ptr<void, std::function<void(void*)>> loaded(
        this, [this](void*) { m_applying = false; });
    // Declared after the guard, so it ends first. Its Cell_Changed runs while m_applying is still
    // true and records no undo step.
    Frame_Batch batch(this);
    sga->Reset(sga->Row_Count(), Columns);
    const QString path = Shared.*m_kind.file_path;
    // The folder is locked for shared access only while the file is read and stamped.
    // Save_Unless_Changed later compares against that stamp, so a change on disk after this read
    // is caught.
    std::optional<Folder_Lock> reading(std::in_place, QFileInfo(path).absolutePath(),
                                       Folder_Lock::Shared);
    const Frame_Table_Content content = Load_Frame_Table(m_kind, Shared.File_ParGen, path);
    m_stamp = File_Stamp::Of(path);
    reading.reset();
    // Advice only: settings that cannot be read give the defaults, as for a missing file.
    try {
        m_context = Read_Frame_Context(Shared.File_ParGen);
    } catch (const App_Error&) {
        m_context = {};
    }
    m_fields.clear();
    if (!Signal_Files(Shared.Conf_Dir).isEmpty()) {
        // Advice only: a configuration that does not compile, or a database that cannot be
        // read, shows no fields.
        try {
            const Field_Map map = Compile_Field_Map();
            // Which half of the field map is used depends on whether this editor edits the receive
            // file.
            m_fields = m_kind.file_path == &Shared_State::File_Receive_Frame ? map.receive
                                                                              : map.transmit;
        } catch (const App_Error&) {
        }
    }
    Old_Hardware = content.reduced;
    Apply_Layout();
    // The grid is reset again with the row count that matches the layout just applied.
    sga->Reset(Frame_Row_Count(Old_Hardware), Columns);
    // Column 0 numbers the data rows from 1.
    for (int r = 1; r < sga->Row_Count(); ++r)
        sga->Set_Cell(0, r, QString::number(r));
    for (int i = 0; i < content.rows.size(); ++i)
        for (int c = 1; c < Columns; ++c)
            sga->Set_Cell(c, i + 1, content.rows.at(i).value(c - 1));
    // Opening_Size measures the columns, so it runs after Apply_Layout has hidden or shown them.
    const QSize stored = Local_Settings(Data_Folder()).Window_Size(Size_Key(this));
    m_openedSize = stored.isValid() ? stored : Opening_Size();
    resize(m_openedSize);
    Do_Copy = false;
    // m_loaded is the baseline for Is_Changed, and m_recorded is the baseline for the next undo
    // step.
    m_loaded = Rows();
    m_recorded = m_loaded;
    m_fileRows = content.file_rows;
    // The checker is reset before the batch ends, so the checks run at the batch's end use this
    // context and these rows.
    m_live.Reset(m_context, Old_Hardware, m_fields, m_loaded);
    sga->Set_Current(1, 1);
    sga->setFocus();
}

void Frame_Editor::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // The size is stored only when the window closes at a size other than the one it opened with.
    // A failure to store it is shown as a warning and does not block closing.
    if (!event->spontaneous() && m_openedSize.isValid() && size() != m_openedSize)
        if (const QString failure =
                Local_Settings(Data_Folder()).Set_Window_Size(Size_Key(this), size());
            !failure.isEmpty())
            Ui().Warning_Box(failure);
}

QSize Frame_Editor::Opening_Size()
{
    constexpr int Screen_Width = 1366, Window_Frame = 16;
    int columns = 0;
    QList<int> shown;
    for (int c = 1; c < Columns; ++c)
        if (!sga->isColumnHidden(c)) {
            shown.append(c);
            columns += sga->columnWidth(c);
        }
    const QMargins m = layout()->contentsMargins();
    // Everything that is not a data column: margins, frames, the row-number column, the vertical
    // scroll bar and 2 pixels.
    const int fixed = m.left() + m.right() + 2 * sga->frameWidth() + sga->Column_Width(0) +
                      sga->verticalScrollBar()->sizeHint().width() + 2;
    // The smallest screen the program is made for; a window system keeps a wider window on a
    // smaller screen by itself.
    const int limit = Screen_Width - Window_Frame;
    // Too wide for the smallest screen: every shown column shrinks by one factor, and this resizes
    // the grid's columns, not only the returned size. For example, fixed 100 and columns 1500 give
    // a factor of 1250 / 1500, so a 120-pixel column becomes 100.
    if (fixed + columns > limit && columns > 0) {
        const double share = double(limit - fixed) / columns;
        for (int c : shown)
            sga->Set_Column_Width(c, int(sga->columnWidth(c) * share));
        columns = 0;
        for (int c : shown)
            columns += sga->columnWidth(c);
    }
    // The width is never below the kind's client width.
    return {qMax(m_kind.client_width, fixed + columns), Opening_Height()};
}

int Frame_Editor::Opening_Height()
{
    // Every row in view where the screen allows it, else as many as fit; never below the size
    // the window is made for.
    constexpr int Title_Bar = 32;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().height() - Title_Bar : 0;
    // The height the grid needs for the header, every data row, its frame and the horizontal
    // scroll bar.
    const int rows = sga->horizontalHeader()->sizeHint().height() +
                     (sga->Row_Count() - 1) * sga->verticalHeader()->defaultSectionSize() +
                     2 * sga->frameWidth() + sga->horizontalScrollBar()->sizeHint().height();
    // Activating the layout first makes its size hint current. The part around the grid is the
    // layout's height minus the grid's own hint.
    layout()->activate();
    const int around = layout()->sizeHint().height() - sga->sizeHint().height();
    // Without a screen, the available height is 0, so the window opens at Frame_Client_Height.
    return qMax(Frame_Client_Height, qMin(available, around + rows));
}

void Frame_Editor::Apply_Layout()
{
    for (int c = 1; c < Columns; ++c)
        sga->Set_Column_Hidden(c, Old_Hardware && !m_kind.columns[c].shown_reduced);
    Set_Column_Width(Mnemonic_Column, Old_Hardware ? m_kind.mnemonic_width_reduced
                                                   : m_kind.columns[Mnemonic_Column].width);
    Hint.clear();
    for (int message : Frame_Hint_Messages(m_kind, Old_Hardware))
        Hint.append(Msg(message));
    sga->Set_Hints(Hint);
}

Frame_Cells Frame_Editor::Row(int row) const
{
    Frame_Cells cells;
    for (int c = 1; c < Columns; ++c)
        cells.append(sga->Cell(c, row));
    return cells;
}

QList<Frame_Cells> Frame_Editor::Rows() const
{
    return sga->Model()->Data_Rows();
}

bool Frame_Editor::Controllo_dati()
{
    // The kind's check gives only the first failure, the one OK reports.
    const auto failure = m_kind.check(Rows(), Old_Hardware);
    if (!failure)
        return true;
    Ui().Error_Box(Check_Failure_Text(m_kind.msg + Frame_Msg::Error_In_Row, *failure));
    // Failure_Column gives a field index; the +1 skips the row-number column. For example, a check
    // mapped to field 5 selects grid column 6. An unmapped message gives -1 and selects column 0
    // of that row.
    Select_Cell(Failure_Column(failure->message) + 1, failure->row);
    return false;
}

void Frame_Editor::Btn_OKClick()
{
    sga->Commit_Edit();
    // The steps run in order: commit the open cell, check the rows, confirm any rows left out,
    // then save.
    if (!Controllo_dati())
        return;
    const QList<Frame_Cells> rows = Rows();
    if (!Confirm_Rows_Left_Out(rows))
        return;
    const QString path = Shared.*m_kind.file_path;
    // The write runs only if the file still matches the stamp taken when it was loaded. Reload
    // discards the edits and loads the file again, while Stay keeps the dialog open with its
    // edits.
    switch (Save_Unless_Changed(path, m_stamp, [&] { m_kind.write(path, rows); })) {
    case Save_Over::Write:
        accept();
        break;
    case Save_Over::Reload:
        FormShow();
        break;
    case Save_Over::Stay:
        break;
    }
}

bool Frame_Editor::Confirm_Rows_Left_Out(const QList<Frame_Cells>& rows)
{
    namespace M = Frame_Shared_Msg;
    const int capacity = sga->Row_Count() - 1;
    // The first question comes only when the file held more rows than the grid can show.
    if (m_fileRows > capacity &&
        !Ui().Confirm_Box(Msg(M::File_Holds) + QString::number(m_fileRows) + Msg(M::Table_Keeps) +
                          QString::number(capacity) + Msg(M::Others_Not_Saved)))
        return false;
    const QList<int> lost = Frame_Rows_Not_Saved(m_kind, rows);
    // The second question lists the rows that Frame_Rows_Not_Saved reports, and it is asked only
    // when that list is not empty.
    return lost.isEmpty() || Ui().Confirm_Box(Msg(m_kind.msg + Frame_Msg::Rows_Not_Saved) +
                                              Row_Numbers_Text(lost) + Msg(M::Save_Without_Them));
}

void Frame_Editor::Btn_CancelClick()
{
    reject();
}

bool Frame_Editor::Is_Changed() const
{
    return !Same_Frame_Rows(m_kind, Rows(), m_loaded);
}

void Frame_Editor::reject()
{
    sga->Commit_Edit();
    // Cancel, Escape and closing the window all come here. The question comes only when the rows
    // differ from those loaded.
    if (Is_Changed() && !Ui().Confirm_Box(Msg(458)))
        return;
    QDialog::reject();
}

void Frame_Editor::Btn_DelRowClick()
{
    sga->Commit_Edit();
    const int row = sga->Current_Row();
    if (row < 1)
        return;
    // The deletion is one batch, so it is one undo step.
    if (Ui().Confirm_Box(Msg(m_kind.msg + Frame_Msg::Confirm_Delete) + QString::number(row))) {
        Frame_Batch batch(this);
        Delete_Row(*sga, row);
    }
}

void Frame_Editor::Btn_InsRowClick()
{
    sga->Commit_Edit();
    if (sga->Current_Row() < 1)
        return;
    const int last = sga->Row_Count() - 1;
    // Inserting pushes every row down one place, so a filled last row would fall off the grid. The
    // user must confirm that first.
    if (Frame_Row_Filled(m_kind, Row(last)) &&
        !Ui().Confirm_Box(Msg(Frame_Shared_Msg::Insert_Drops_Row) + QString::number(last) +
                          Msg(Frame_Shared_Msg::Insert_Drops_Row_End)))
        return;
    Frame_Batch batch(this);
    Insert_Row(*sga, sga->Current_Row());
}

void Frame_Editor::Btn_CopyRowClick()
{
    sga->Commit_Edit();
    if (sga->Current_Row() < 1)
        return;
    Copy_Row(*sga, sga->Current_Row());
    // Marks that a row has been copied, which Paste_Row receives as Do_Copy.
    Do_Copy = true;
}

void Frame_Editor::Btn_PasteRowClick()
{
    sga->Commit_Edit();
    if (sga->Current_Row() < 1)
        return;
    // Paste_Row asks its questions and shows its errors through these callbacks, so the editor's
    // message boxes are used.
    const Table_Prompts prompts{[](const QString& text) { Ui().Error_Box(text); },
                                [](const QString& text) { return Ui().Confirm_Box(text); }};
    Frame_Batch batch(this);
    Paste_Row(*sga, sga->Current_Row(), Do_Copy, prompts);
}

bool Frame_Editor::sgaKeyPress(QChar key)
{
    return Enter_Key_Next_Cell(*sga, key);
}

void Frame_Editor::sgaDblClickCell(int row, int col)
{
    Auto_Size_Column(*sga, row, col);
}

QString Frame_Editor::Choose_File(bool save, int title, const QString& filter, const char* name,
                                  QString* chosenFilter, const QString& proposed)
{
    QFileDialog dialog(this, Msg(title));
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters = filter.split(QStringLiteral(";;"));
    // Only dialogs that do not report their filter get the all-files entry. Export reads the
    // chosen filter to pick its separator, so its list holds just the two separators.
    if (!chosenFilter)
        filters << QStringLiteral("* (*)");
    dialog.setNameFilters(filters);
    if (save)
        dialog.setDefaultSuffix(QStringLiteral("csv"));
    const QString folder = Start_Folder(Shared.Conf_Dir);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    if (Ui().Show_Modal(&dialog) != QDialog::Accepted)
        return {};
    if (chosenFilter)
        *chosenFilter = dialog.selectedNameFilter();
    const QString path = dialog.selectedFiles().value(0);
    // The folder is remembered for the next dialog, which starts in it through Start_Folder.
    Remember_Folder(path);
    return path;
}

void Frame_Editor::Apply_Import(const QList<Frame_Cells>& rows, int firstRow)
{
    {
        Frame_Batch batch(this);
        // Rows are written from grid row 1, and any row past the grid's last is dropped. The
        // single batch makes the import one undo step.
        for (int r = 0; r < rows.size() && r + 1 < sga->Row_Count(); ++r)
            for (int c = 1; c < Columns; ++c)
                sga->Set_Cell(c, r + 1, rows.at(r).value(c - 1));
    }
    // The key column of the first imported row is selected, clamped to the data rows.
    Select_Cell(m_kind.key_column, qBound(1, firstRow, sga->Row_Count() - 1));
}

void Frame_Editor::Import_Dbc()
{
    namespace M = Import_Msg;
    sga->Commit_Edit();
    const QString path =
        Choose_File(false, M::Dbc_File, QStringLiteral("DBC (*.dbc)"), "Dbc_File_Dialog");
    if (path.isEmpty())
        return;
    Dbc_File file;
    try {
        file = Read_Dbc_File(path);
    } catch (const App_Error& e) {
        Ui().Error_Box(Msg(M::Cannot_Read) + e.text());
        return;
    }
    Dbc_Picker_Dialog picker(m_kind, Rows(), Old_Hardware, file, path, this);
    // The import stops if the picker is cancelled or if its plan was refused.
    if (Ui().Show_Modal(&picker) != QDialog::Accepted || picker.Plan().refusal)
        return;
    const Frame_Import_Plan plan = picker.Plan();
    // No row to add: the table and the undo history stay as they are.
    if (plan.added > 0)
        Apply_Import(plan.rows, plan.first_row);
    QString summary =
        plan.added > 0 ? Msg(M::Imported) + QString::number(plan.added) : Msg(M::Nothing_Imported);
    // Every message the mapping skipped is listed with its reason under the count.
    for (const Dbc_Row& r : plan.mapping.rows)
        if (r.skip != Dbc_Skip::None)
            summary += QLatin1Char('\n') + Msg(M::Skipped) + r.message + QStringLiteral(": ") +
                       Dbc_Skip_Text(r);
    if (plan.added > 0)
        Ui().Info_Box(summary);
    else
        Ui().Error_Box(summary);
    // The database can travel with the configuration, for its fields.
    if (plan.added > 0 && !Shared.Conf_Dir.isEmpty() &&
        QFileInfo(Signals_Dir(Shared.Conf_Dir) + QLatin1Char('/') + QFileInfo(path).fileName())
                .canonicalFilePath() != QFileInfo(path).canonicalFilePath() &&
        Ui().Confirm_Box(Msg(561))) {
        try {
            Keep_Signal_File(Shared.Conf_Dir, path);
        } catch (const App_Error& e) {
            Ui().Error_Box(e.text());
        }
    }
}

void Frame_Editor::Import_Csv()
{
    namespace M = Import_Msg;
    sga->Commit_Edit();
    const QString path =
        Choose_File(false, M::Csv_File, QStringLiteral("CSV (*.csv *.txt)"), "Csv_File_Dialog");
    if (path.isEmpty())
        return;
    Csv_Import in;
    try {
        in = Read_Csv_Table(Read_Input_File(path, Input_Kind::Csv), path, Frame_Csv_Layout(m_kind));
    } catch (const App_Error& e) {
        Ui().Error_Box(Msg(M::Cannot_Read) + e.text());
        return;
    }
    // A file with no rows stops here, so that replacing cannot empty the table.
    if (in.rows.isEmpty()) {
        // Replacing the rows with none would empty the table.
        Ui().Error_Box(Msg(M::Nothing_Imported) + QLatin1Char('\n') + Msg(M::No_Row_In_File));
        return;
    }
    const QList<Frame_Cells> table = Rows();
    bool replace = true;
    // An empty table is always replaced, with no question. Otherwise the box asks; closing it
    // without pressing Replace or Append cancels the import.
    if (Last_Filled_Row(m_kind, table) > 0) {
        QMessageBox box(QMessageBox::Question, Msg(M::Csv_File), Msg(M::Replace_Or_Append),
                        QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("Csv_Replace_Or_Append"));
        QPushButton* replaceButton = box.addButton(Msg(M::Replace), QMessageBox::AcceptRole);
        replaceButton->setObjectName(QStringLiteral("Btn_Replace"));
        QPushButton* appendButton = box.addButton(Msg(M::Append), QMessageBox::AcceptRole);
        appendButton->setObjectName(QStringLiteral("Btn_Append"));
        QPushButton* cancel = box.addButton(Msg(603), QMessageBox::RejectRole);
        cancel->setObjectName(QStringLiteral("Btn_Cancel"));
        box.setDefaultButton(appendButton);
        Ui().Show_Modal(&box);
        if (box.clickedButton() != replaceButton && box.clickedButton() != appendButton)
            return;
        replace = box.clickedButton() == replaceButton;
    }
    if (!replace) {
        // As the DBC import does: what the table holds already need not come twice.
        const QList<int> same = Rows_Already_In_Table(m_kind, table, in.rows);
        QList<int> lines;
        for (int i : same)
            lines << in.lines.value(i);
        if (!same.isEmpty() &&
            Ui().Confirm_Box(Msg(M::Identical_Lines) + Row_Numbers_Text(lines) +
                             Msg(M::Skip_Identical)))
            for (int k = int(same.size()) - 1; k >= 0; --k)
                in.rows.removeAt(same.at(k));
    }
    const Frame_Import_Plan plan = Plan_Rows_Import(m_kind, table, Old_Hardware, in.rows, replace);
    if (plan.refusal) {
        // A refused plan reports how many rows were to be added and how many free rows are left.
        Ui().Error_Box(Msg(M::Rows_Do_Not_Fit) + QString::number(plan.added) + Msg(916) +
                       QString::number(plan.rows_left) + Msg(M::Left));
        return;
    }
    Apply_Import(plan.rows, plan.first_row);
    QString summary = Msg(M::Imported) + QString::number(plan.added);
    if (!in.unknown.isEmpty())
        summary +=
            QLatin1Char('\n') + Msg(M::Unknown_Columns) + in.unknown.join(QStringLiteral(", "));
    Ui().Info_Box(summary);
}

void Frame_Editor::Export_Csv()
{
    namespace M = Import_Msg;
    sga->Commit_Edit();
    // The separator is chosen with the file type; the system's own comes first.
    const QString comma = Msg(M::Csv_Comma) + QStringLiteral(" (*.csv)");
    const QString semicolon = Msg(M::Csv_Semicolon) + QStringLiteral(" (*.csv)");
    // The filter holding the system's own separator is listed first, so it is the one selected
    // when the dialog opens.
    const bool semicolonFirst = Csv_System_Separator() == QLatin1Char(';');
    QString chosen;
    const QString path = Choose_File(true, M::Export_Csv,
                                     semicolonFirst ? semicolon + QStringLiteral(";;") + comma
                                                    : comma + QStringLiteral(";;") + semicolon,
                                     "Csv_Export_Dialog", &chosen,
                                     // Configuration and table in the name: exports of several
                                     // machines can share a folder.
                                     Export_File_Name(Shared.Conf_Name,
                                                      QFileInfo(m_kind.file_name).baseName()));
    if (path.isEmpty())
        return;
    // The separator follows the chosen filter text; any other choice gives a comma.
    const QChar separator = chosen == semicolon ? QLatin1Char(';') : QLatin1Char(',');
    // The rows are written as they would be saved, through Frame_Saved_Rows, not cell for cell
    // from the grid. Write_File_Atomic does the writing.
    Write_File_Atomic(
        path, Csv_Text(Frame_Csv_Layout(m_kind), Frame_Saved_Rows(m_kind, Rows()), separator));
}
