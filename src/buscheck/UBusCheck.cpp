/*
 * A dialog that checks a configuration's J1939 receive rows against a bus, fed either from a log
 * file or from a live CAN source. Every frame goes into a Bus_Check built from m_setup, and the
 * field watch takes the decoded rows from it. Refresh then paints from that check: the row table,
 * the data area or field values, unmatched frames, address trouble, nodes and DM1 faults. Open_For
 * loads the setup and fields first, and Load_Log and Start_Live each stop any live source and call
 * Reset_Check before they fill the check. Live frames only set m_dirty, and a 250 ms timer
 * repaints; Bus_Check_Window keeps a single dialog.
 */
#include "buscheck/UBusCheck.h"

#include "app/LastFolder.h"
#include "app/UComon.h"
#include "app/UserInteraction.h"
#include "buscheck/CanLive.h"
#include "buscheck/UBusViews.h"
#include "configurations/InputLimits.h"
#include "configurations/SafeFile.h"
#include "editors/UReceive_J1939_Frames.h"
#include "language/ULanguage.h"
#include "widgets/ConfNameLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// String table slots of this window.
enum : int {
    M_Caption = 210,
    M_Log = 212,
    M_Start = 213,
    M_Stop = 214,
    M_Close = 215,
    // Set_Lang reads M_Row_Headers + c for each of the Row_Columns columns, and the unmatched
    // table reuses offsets 1, 2, 3, 5 and 6, so these nine slots must stay in column order.
    M_Row_Headers = 216, // 216..224: Row, Data Page, PGN, Source Address, Seen, Count, Period, Last
                         // Data, Data Offset
    M_Data_Area = 225,
    M_Unmatched = 226,
    M_Size = 227,
    M_Add_Row = 228,
    M_Trouble = 229,
    M_Own = 230,
    M_Own_Claims = 231,
    M_Null = 232,
    M_Global = 233,
    M_Row = 234,
    M_Several = 235,
    M_Yes = 236,
    M_No = 237,
    M_Log_Filter = 238,
    M_No_Editor = 239,
    M_Frames = 240,
    M_Dropped = 241,
    M_Cannot_Open = 242,
    M_Table_Full = 243,
    M_Plugin = 245,
    M_Interface = 246,
    M_No_Trouble = 247,
    M_Add_Hint = 248,
    M_Line = 208,
    M_Channel = 970,
    M_Channel_Frames = 971,
    M_Channel_Taken = 972,
    M_Most_Rows = 973,
    M_Skipped = 974,
    // Refresh adds i from 0 to 5 to this slot, in the same order as its counts array (error, FD,
    // remote, transmit requests, standard, unreadable), so the two orders must match.
    M_Skip_Parts = 975, // 975..980: error, CAN FD, remote, transmit requests, standard, lines
    M_Not_Read = 981,
    M_Foreign_Tp = 982,
    M_To_Sa = 983,
    M_Most_Frames = 984,
    M_Replay = 166,
    M_Nodes = 167,
    M_Dm1 = 168,
    M_No_Dm1 = 665,
    M_Live_Unavailable = 34,
    M_Added = 253,
    M_In_Table = 254,
};

// Column 7 (Last Data) holds a rich-text label cell widget and is the one column set to stretch.
constexpr int Row_Columns = 9;
constexpr int Unmatched_Columns = 6;

// Only 16 bits are shown, as four uppercase hex digits: an 18-bit PGN 0x1FECA passed through
// quint16 reads "0xFECA".
QString Hex_Pgn(quint16 pgn)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(pgn, 4, 16, QLatin1Char('0')).toUpper();
}

QString Period_Text(const Frame_Stats& s)
{
    const double p = s.Mean_Period_ms();
    // A negative mean means no period could be measured yet, and the cell stays empty; otherwise
    // the period is rounded to whole milliseconds, so 99.6 shows as "100".
    return p < 0 ? QString() : QString::number(qint64(std::llround(p)));
}

QTableWidgetItem* Item(const QString& text, bool right = true)
{
    auto* i = new QTableWidgetItem(text);
    // Without Qt::ItemIsEditable the cells can be selected but not typed into.
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (right)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// The last data of a row, the kept bytes marked.
QString Last_Data_Html(const QByteArray& d, const Frame_Record& r)
{
    // Bytes from Start_Byte up to, but not including, Start_Byte + Byte_Count are highlighted as
    // the bytes the row keeps.
    QString html;
    for (int i = 0; i < d.size(); ++i) {
        const QString b = QStringLiteral("%1").arg(quint8(d[i]), 2, 16, QLatin1Char('0')).toUpper();
        if (i > 0)
            html += QLatin1Char(' ');
        const bool kept = i >= r.Start_Byte && i < r.Start_Byte + r.Byte_Count;
        html += kept ? QStringLiteral("<span style=\"background:#ffd75e;font-weight:bold\">") + b +
                           QStringLiteral("</span>")
                     : b;
        // A 100-byte message stops after its 64th byte (i = 63) with " ..." added. A message of
        // exactly 64 bytes is shown whole, because the size test needs more than 64.
        if (i >= 63 && d.size() > 64) {
            html += QStringLiteral(" ...");
            break;
        }
    }
    return html;
}

} // namespace

TFBus_Check::TFBus_Check(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FBus_Check"));
    // The log button calls this callable. By default it opens the file dialog in the remembered
    // folder and stores the folder of the file chosen; a cancelled dialog returns an empty path.
    Choose_Log = [this](QWidget* p) {
        const QString path = QFileDialog::getOpenFileName(p, windowTitle(),
                                                          Start_Folder(Shared.Conf_Dir),
                                                          Msg(M_Log_Filter));
        Remember_Folder(path);
        return path;
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* source = new QHBoxLayout;
    Btn_Log = new QPushButton(this);
    Btn_Log->setObjectName(QStringLiteral("Btn_Log"));
    L_Plugin = new QLabel(this);
    CB_Plugin = new QComboBox(this);
    CB_Plugin->setObjectName(QStringLiteral("CB_Plugin"));
    CB_Plugin->addItems(Can_Live_Source::Plugins());
    L_Interface = new QLabel(this);
    CB_Interface = new QComboBox(this);
    CB_Interface->setObjectName(QStringLiteral("CB_Interface"));
    CB_Interface->setEditable(true);
    CB_Interface->setMinimumContentsLength(12);
    Btn_Start = new QPushButton(this);
    Btn_Start->setObjectName(QStringLiteral("Btn_Start"));
    Btn_Stop = new QPushButton(this);
    Btn_Stop->setObjectName(QStringLiteral("Btn_Stop"));
    source->addWidget(Btn_Log);
    source->addSpacing(16);
    source->addWidget(L_Plugin);
    source->addWidget(CB_Plugin);
    source->addWidget(L_Interface);
    source->addWidget(CB_Interface, 1);
    source->addWidget(Btn_Start);
    source->addWidget(Btn_Stop);
    L_Channel = new QLabel(this);
    CB_Channel = new QComboBox(this);
    CB_Channel->setObjectName(QStringLiteral("CB_Channel"));
    source->addSpacing(16);
    source->addWidget(L_Channel);
    source->addWidget(CB_Channel);
    // The channel picker stays hidden until Load_Log finds more than one channel in a log.
    L_Channel->hide();
    CB_Channel->hide();
    layout->addLayout(source);
    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Conf_Name = new Conf_Name_Label(this);
    auto* statusLine = new QHBoxLayout;
    statusLine->addWidget(L_Status, 1);
    statusLine->addWidget(L_Conf_Name);
    layout->addLayout(statusLine);

    L_Rows = new QLabel(this);
    sga_Rows = new QTableWidget(0, Row_Columns, this);
    sga_Rows->setObjectName(QStringLiteral("sga_Rows"));
    sga_Rows->verticalHeader()->hide();
    sga_Rows->horizontalHeader()->setSectionResizeMode(7, QHeaderView::Stretch);
    sga_Rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The check itself, the replay, the nodes and the faults, each on its page.
    PC_View = new QTabWidget(this);
    PC_View->setObjectName(QStringLiteral("PC_View"));
    auto* checkPage = new QWidget(PC_View);
    auto* check = new QVBoxLayout(checkPage);
    check->addWidget(L_Rows);
    check->addWidget(sga_Rows, 3);
    PC_View->addTab(checkPage, QString());
    // Set_Lang names the tabs by index 0 to 3, so the pages must be added in this order.
    m_replay_view = new TReplay_View(PC_View);
    PC_View->addTab(m_replay_view, QString());
    m_nodes_view = new TNodes_View(PC_View);
    PC_View->addTab(m_nodes_view, QString());
    auto* dm1Page = new QWidget(PC_View);
    auto* dm1 = new QVBoxLayout(dm1Page);
    L_Dm1_None = new QLabel(dm1Page);
    sga_Dm1 = new QTableWidget(0, 8, dm1Page);
    sga_Dm1->setObjectName(QStringLiteral("sga_Dm1"));
    sga_Dm1->verticalHeader()->hide();
    sga_Dm1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dm1->addWidget(L_Dm1_None);
    dm1->addWidget(sga_Dm1, 1);
    PC_View->addTab(dm1Page, QString());
    layout->addWidget(PC_View, 1);

    auto* lower = new QGridLayout;
    L_Data_Area = new QLabel(this);
    E_Data_Area = new QPlainTextEdit(this);
    E_Data_Area->setObjectName(QStringLiteral("E_Data_Area"));
    E_Data_Area->setReadOnly(true);
    E_Data_Area->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    E_Data_Area->setLineWrapMode(QPlainTextEdit::NoWrap);
    L_Unmatched = new QLabel(this);
    sga_Unmatched = new QTableWidget(0, Unmatched_Columns, this);
    sga_Unmatched->setObjectName(QStringLiteral("sga_Unmatched"));
    sga_Unmatched->verticalHeader()->hide();
    sga_Unmatched->setSelectionBehavior(QAbstractItemView::SelectRows);
    sga_Unmatched->setSelectionMode(QAbstractItemView::SingleSelection);
    Btn_Add_Row = new QPushButton(this);
    Btn_Add_Row->setObjectName(QStringLiteral("Btn_Add_Row"));
    L_Trouble = new QLabel(this);
    LB_Trouble = new QListWidget(this);
    LB_Trouble->setObjectName(QStringLiteral("LB_Trouble"));
    LB_Trouble->setWordWrap(true);
    CB_Show_Fields = new QCheckBox(this);
    CB_Show_Fields->setObjectName(QStringLiteral("CB_Show_Fields"));
    // Ticking the box switches the data area between the hex dump and the field values at once,
    // without waiting for new frames.
    connect(CB_Show_Fields, &QCheckBox::toggled, this, &TFBus_Check::Refresh);
    auto* dataHead = new QHBoxLayout;
    dataHead->addWidget(L_Data_Area);
    dataHead->addStretch();
    dataHead->addWidget(CB_Show_Fields);
    lower->addLayout(dataHead, 0, 0);
    lower->addWidget(E_Data_Area, 1, 0, 2, 1);
    lower->addWidget(L_Unmatched, 0, 1);
    lower->addWidget(sga_Unmatched, 1, 1);
    lower->addWidget(Btn_Add_Row, 2, 1, Qt::AlignLeft);
    lower->addWidget(L_Trouble, 0, 2);
    lower->addWidget(LB_Trouble, 1, 2, 2, 1);
    lower->setColumnStretch(0, 2);
    lower->setColumnStretch(1, 3);
    lower->setColumnStretch(2, 3);
    check->addLayout(lower, 2);

    auto* bottom = new QHBoxLayout;
    Btn_Close = new QPushButton(this);
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    bottom->addStretch(1);
    bottom->addWidget(Btn_Close);
    layout->addLayout(bottom);

    // With autoDefault off, pressing Enter in the editable interface box presses none of these
    // buttons.
    for (QPushButton* b : {Btn_Log, Btn_Start, Btn_Stop, Btn_Add_Row, Btn_Close})
        b->setAutoDefault(false);
    connect(Btn_Log, &QPushButton::clicked, this, [this] {
        // Replay_Log_File throws App_Error for a log that cannot be read, holds no frame or lacks
        // the channel, so the load runs inside Guarded. An empty path from a cancelled dialog
        // loads nothing.
        Guarded([&] {
            const QString path = Choose_Log(this);
            if (!path.isEmpty())
                Load_Log(path);
        });
    });
    connect(Btn_Start, &QPushButton::clicked, this,
            [this] { Start_Live(CB_Plugin->currentText(), CB_Interface->currentText()); });
    connect(Btn_Stop, &QPushButton::clicked, this, &TFBus_Check::Stop_Live);
    connect(Btn_Add_Row, &QPushButton::clicked, this,
            [this] { Guarded([&] { Btn_Add_RowClick(); }); });
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(CB_Plugin, &QComboBox::currentTextChanged, this, &TFBus_Check::Fill_Interfaces);
    // activated fires only on a user's choice, so the setCurrentIndex calls in Load_Log and
    // Show_Channel do not re-enter Show_Channel.
    connect(CB_Channel, &QComboBox::activated, this, &TFBus_Check::Show_Channel);
    connect(sga_Unmatched, &QTableWidget::itemSelectionChanged, this, &TFBus_Check::Update_Buttons);

    // A loaded bus brings thousands of frames a second: the view follows a few times a second.
    m_refresh = new QTimer(this);
    // The timer runs only while live; each tick repaints only when a batch arrived since the last
    // Refresh, so at most four repaints a second.
    m_refresh->setInterval(250);
    connect(m_refresh, &QTimer::timeout, this, [this] {
        if (m_dirty)
            Refresh();
    });

    // socketcan is preselected when the plugin list has it; otherwise the combo keeps its first
    // plugin.
    const int socketcan = CB_Plugin->findText(QStringLiteral("socketcan"));
    if (socketcan >= 0)
        CB_Plugin->setCurrentIndex(socketcan);
    Fill_Interfaces();
    resize(980, 640);
    Set_Lang();
    // Before any Open_For, this builds an empty check from the default m_setup, so m_check and
    // m_watch are never null once the constructor returns.
    Reset_Check();
}

TFBus_Check::~TFBus_Check() = default;

void TFBus_Check::Set_Lang()
{
    setWindowTitle(Msg(M_Caption));
    Btn_Log->setText(Msg(M_Log));
    L_Plugin->setText(Msg(M_Plugin));
    L_Interface->setText(Msg(M_Interface));
    Btn_Start->setText(Msg(M_Start));
    Btn_Stop->setText(Msg(M_Stop));
    L_Channel->setText(Msg(M_Channel));
    Btn_Close->setText(Msg(M_Close));
    L_Rows->setText(Msg(21));
    // Headers are re-read on each call, so a language change takes effect at the next showing.
    QStringList headers;
    for (int c = 0; c < Row_Columns; ++c)
        headers << Msg(M_Row_Headers + c);
    sga_Rows->setHorizontalHeaderLabels(headers);
    L_Data_Area->setText(Msg(M_Data_Area));
    CB_Show_Fields->setText(Msg(564));
    L_Unmatched->setText(Msg(M_Unmatched));
    sga_Unmatched->setHorizontalHeaderLabels({Msg(M_Row_Headers + 1), Msg(M_Row_Headers + 2),
                                              Msg(M_Row_Headers + 3), Msg(M_Row_Headers + 5),
                                              Msg(M_Row_Headers + 6), Msg(M_Size)});
    Btn_Add_Row->setText(Msg(M_Add_Row));
    L_Trouble->setText(Msg(M_Trouble));
    PC_View->setTabText(0, Msg(M_Caption));
    PC_View->setTabText(1, Msg(M_Replay));
    PC_View->setTabText(2, Msg(M_Nodes));
    PC_View->setTabText(3, Msg(M_Dm1));
    m_replay_view->Set_Lang();
    m_nodes_view->Set_Lang();
    Set_Dm1_Headers(sga_Dm1);
    Update_Buttons();
    Refresh();
}

void TFBus_Check::Open_For(const QString& confDir, TFReceive_J1939_Frame* editor)
{
    Stop_Live();
    m_editor = editor;
    // The check, the counts and the watch all size themselves from m_setup and m_fields, so both
    // are loaded before Reset_Check rebuilds them.
    m_setup = Load_Bus_Check_Setup(confDir);
    try {
        m_fields = Receive_Fields_Of(confDir);
    } catch (const App_Error&) {
        // A database that cannot be read leaves the bytes to show; the editors name it.
        m_fields.clear();
    }
    // Without receive fields there is nothing to decode, so the field view is turned off and
    // cannot be ticked.
    CB_Show_Fields->setEnabled(!m_fields.isEmpty());
    CB_Show_Fields->setChecked(!m_fields.isEmpty());
    m_source.clear();
    m_added.clear();
    L_Conf_Name->Set_Conf_Dir(confDir);
    m_replay_view->Set_Replay(nullptr, {});
    Reset_Check();
}

void TFBus_Check::Reset_Check()
{
    m_log = Log_Check();
    m_frames.clear();
    m_from_log = false;
    CB_Channel->clear();
    L_Channel->hide();
    CB_Channel->hide();
    // A new check is built here but the replay page is not cleared; the callers set it themselves.
    m_check = std::make_unique<Bus_Check>(m_setup);
    m_watch.emplace(m_fields);
    // The counts are indexed by row like m_setup.rows, and Feed_Rows uses them during live
    // capture.
    m_counts.assign(m_setup.rows.size(), 0);
    m_dirty = false;
    Refresh();
}

void TFBus_Check::Load_Log(const QString& path)
{
    Stop_Live();
    // One reading of the log gives the check of each channel and the frames to replay.
    Replay_Run run = Replay_Log_File(m_setup, path);
    // Replay_Log_File runs before this reset, so a log that throws leaves the previous check and
    // replay on screen.
    Reset_Check();
    m_log = std::move(run.log);
    m_frames = std::move(run.frames);
    m_replay_view->Set_Replay(std::move(run.replay), m_fields);
    m_from_log = true;
    // The chosen channel's check is moved out of its slot into m_check; Show_Channel moves it back
    // before taking another one.
    m_check = std::move(m_log.channels[size_t(m_log.chosen)]);
    // QList::value gives 0 for a channel without a frame count, so every channel still gets an
    // entry.
    for (qsizetype i = 0; i < m_log.summary.channels.size(); ++i)
        CB_Channel->addItem(m_log.summary.channels[i] + QStringLiteral(" (") +
                            QString::number(m_log.summary.channel_frames.value(i)) +
                            Msg(M_Channel_Frames) + QLatin1Char(')'));
    CB_Channel->setCurrentIndex(m_log.chosen);
    L_Channel->setVisible(CB_Channel->count() > 1);
    CB_Channel->setVisible(CB_Channel->count() > 1);
    // The fields are decoded from the chosen channel's frames, read once more.
    m_watch.emplace(m_fields);
    // The file is read a second time, for the chosen channel only. Its path is kept so that
    // Show_Channel can read it again for another channel.
    Watch_Log_File(*m_watch, m_setup, path, m_log.chosen);
    m_log_path = path;
    m_source = QDir::toNativeSeparators(path);
    Refresh();
}

void TFBus_Check::Show_Channel(int index)
{
    // The request is ignored when no log is loaded, when the index is out of range (-1 for an
    // empty box) or when it names the channel already shown.
    if (!m_from_log || index < 0 || size_t(index) >= m_log.channels.size() || index == m_log.chosen)
        return;
    m_log.channels[size_t(m_log.chosen)] = std::move(m_check);
    m_check = std::move(m_log.channels[size_t(index)]);
    m_log.chosen = index;
    // The choice is now the user's, so the status line stops saying the channel was picked for its
    // rows or its frames.
    m_log.chosen_by_rows = m_log.chosen_by_frames = false;
    CB_Channel->setCurrentIndex(index);
    // The replay is rebuilt from the frames kept in memory, but the field watch below has to read
    // the file again.
    m_replay_view->Set_Replay(Replay_Frames(m_setup, m_frames, index), m_fields);
    m_watch.emplace(m_fields);
    try {
        Watch_Log_File(*m_watch, m_setup, m_log_path, index);
    } catch (const App_Error&) {
        // The log was read a moment ago; one that went away leaves the fields unseen.
    }
    Refresh();
}

bool TFBus_Check::Start_Live(const QString& plugin, const QString& interfaceName)
{
    Stop_Live();
    Reset_Check();
    m_replay_view->Set_Replay(nullptr, {});
    // Each frame is fed to the check first, so that Feed_Rows sees the rows with that frame
    // already taken.
    m_live = std::make_unique<Can_Live_Source>([this](const Can_Frame& f) {
        m_check->Feed(f);
        m_watch->Feed_Rows(m_check->Rows(), m_counts);
    });
    // A batch only marks the view dirty; the 250 ms timer does the painting.
    connect(m_live.get(), &Can_Live_Source::Batch_Read, this, [this] { m_dirty = true; });
    connect(m_live.get(), &Can_Live_Source::Failed, this, [this](const QString& reason) {
        Stop_Live();
        Ui().Error_Box(Msg(M_Cannot_Open) + reason);
    });
    // Start returns an empty string on success and a reason otherwise. On failure the source is
    // dropped, the timer is never started and false is returned.
    const QString error = m_live->Start(plugin, interfaceName, m_setup.bit_rate);
    if (!error.isEmpty()) {
        m_live.reset();
        Update_Buttons();
        Ui().Error_Box(Msg(M_Cannot_Open) + error);
        return false;
    }
    m_source = plugin + QLatin1Char(' ') + interfaceName;
    m_refresh->start();
    Update_Buttons();
    Refresh();
    return true;
}

void TFBus_Check::Stop_Live()
{
    // Without a live source this does nothing, so hideEvent and the other callers may call it
    // freely.
    if (!m_live)
        return;
    m_live->Stop();
    m_refresh->stop();
    // Refresh runs while m_live is still set, so the final status line still carries the
    // dropped-frame count.
    Refresh();
    // The counts stay on screen; the source goes once its last batch was shown.
    m_live.release()->deleteLater();
    // m_live is null after the release, so Start is enabled again and Stop is disabled.
    Update_Buttons();
}

void TFBus_Check::showEvent(QShowEvent* event)
{
    Set_Lang(); // the language may have changed since the last opening
    QDialog::showEvent(event);
}

// Hiding the window always ends a live capture.
void TFBus_Check::hideEvent(QHideEvent* event)
{
    Stop_Live();
    QDialog::hideEvent(event);
}

void TFBus_Check::Fill_Interfaces()
{
    const QString keep = CB_Interface->currentText();
    CB_Interface->clear();
    CB_Interface->addItems(Can_Live_Source::Interfaces(CB_Plugin->currentText()));
    // An interface name that was typed or chosen before, and that the new plugin does not list, is
    // put back as the edit text.
    if (!keep.isEmpty() && CB_Interface->findText(keep) < 0)
        CB_Interface->setEditText(keep);
}

void TFBus_Check::Update_Buttons()
{
    const bool live = m_live && m_live->Running();
    // Start needs at least one plugin and no capture running. The tooltip tells when live capture
    // is unavailable on this system.
    Btn_Start->setEnabled(!live && CB_Plugin->count() > 0);
    if (!Can_Live_Source::Available())
        Btn_Start->setToolTip(Msg(M_Live_Unavailable));
    Btn_Stop->setEnabled(live);
    const bool selected = !sga_Unmatched->selectedItems().isEmpty();
    // Adding is offered only with an editor, a selected unmatched frame and Table_Row_Of returning
    // 0, which means the frame is not in the table yet.
    Btn_Add_Row->setEnabled(m_editor != nullptr && selected &&
                            Table_Row_Of(sga_Unmatched->currentRow()) == 0);
    Btn_Add_Row->setToolTip(m_editor ? Msg(M_Add_Hint) : Msg(M_No_Editor));
}

int TFBus_Check::Table_Row_Of(int unmatched) const
{
    // A missing editor or check, or an index out of range, all give 0, the same answer as a frame
    // that is not in the table.
    if (!m_editor || !m_check || unmatched < 0 || unmatched >= int(m_check->Unmatched().size()))
        return 0;
    // The answer is the table row the editor reports for the frame's cells; Refresh and the added
    // note show it as the row number.
    return m_editor->Row_Of_Frame(Receive_Row_For(m_check->Unmatched()[size_t(unmatched)]));
}

void TFBus_Check::Btn_Add_RowClick()
{
    const int at = sga_Unmatched->currentRow();
    if (!m_editor || at < 0 || at >= int(m_check->Unmatched().size()))
        return;
    // A second click never adds the frame twice: it is in the table already.
    if (Table_Row_Of(at) > 0)
        return;
    const Frame_Cells cells = Receive_Row_For(m_check->Unmatched()[size_t(at)]);
    // Add_Row returns false when the table has no room, and then nothing is noted.
    if (!m_editor->Add_Row(cells)) {
        Ui().Error_Box(Msg(M_Table_Full));
        return;
    }
    // The row number is looked up again after adding, so the note names the row the frame now
    // occupies.
    m_added = Msg(M_Added) + QString::number(Table_Row_Of(at)) + QStringLiteral(": ") +
              Msg(M_Row_Headers + 1) + QLatin1Char(' ') + cells.value(0) + QStringLiteral(", ") +
              Msg(M_Row_Headers + 2) + QLatin1Char(' ') + cells.value(1) + QStringLiteral(", ") +
              Msg(M_Row_Headers + 3) + QLatin1Char(' ') + cells.value(2);
    Refresh();
}

void TFBus_Check::Refresh()
{
    // The flag is cleared first, so the timer does not repaint again until a new batch arrives.
    m_dirty = false;
    if (!m_check)
        return;
    const Bus_Check& c = *m_check;
    QString status = m_source.isEmpty() ? QString() : m_source + QStringLiteral(" - ");
    status += Msg(M_Frames) + QString::number(c.Frames());
    // With no live support and no source, the whole status line is replaced by the unavailable
    // message, including the frame count.
    if (!Can_Live_Source::Available() && m_source.isEmpty())
        status = Msg(M_Live_Unavailable);
    if (m_live)
        status += Msg(M_Dropped) + QString::number(m_live->Dropped());
    if (m_from_log) {
        const Log_Summary& sum = m_log.summary;
        if (sum.channels.size() > 1)
            status += QStringLiteral(" - ") + Msg(M_Channel_Taken) + sum.channels[m_log.chosen] +
                      (m_log.chosen_by_rows     ? Msg(M_Most_Rows)
                       : m_log.chosen_by_frames ? Msg(M_Most_Frames)
                                                : QString());
        // Standard frames come from the check itself, while the other skipped counts come from the
        // log summary; only counts above zero are listed.
        const qint64 counts[] = {sum.error_frames, sum.fd_frames,       sum.remote_frames,
                                 sum.tx_requests,  c.Standard_Frames(), sum.unreadable};
        QStringList parts;
        for (int i = 0; i < 6; ++i)
            if (counts[i] > 0)
                parts << QString::number(counts[i]) + Msg(M_Skip_Parts + i);
        if (!parts.isEmpty())
            status += QStringLiteral(" - ") + Msg(M_Skipped) + parts.join(QStringLiteral(", "));
    }
    if (!m_added.isEmpty())
        status += QStringLiteral(" · ") + m_added;
    L_Status->setText(status);

    sga_Rows->setRowCount(int(c.Rows().size()));
    for (int r = 0; r < int(c.Rows().size()); ++r) {
        const Row_Result& res = c.Rows()[size_t(r)];
        // The check's rows and m_setup.rows are indexed alike, since the check is built from this
        // same setup.
        const Frame_Record& rec = m_setup.rows[size_t(r)];
        const quint32 id = rec.Identifier;
        sga_Rows->setItem(r, 0, Item(QString::number(r + 1)));
        sga_Rows->setItem(r, 1, Item(QString::number((id >> 24) & 0xFF)));
        sga_Rows->setItem(r, 2, Item(Hex_Pgn(quint16(id >> 8))));
        // In peer-to-peer mode a row takes any sender, so its source address shows as "*".
        sga_Rows->setItem(
            r, 3, Item(m_setup.peer_to_peer ? QStringLiteral("*") : QString::number(id & 0xFF)));
        // Green means the row has been seen and red means not yet; the text is not right-aligned.
        auto* seen = Item(res.Seen() ? Msg(M_Yes) : Msg(M_No), false);
        seen->setBackground(res.Seen() ? QColor(0xc8, 0xf0, 0xc8) : QColor(0xf8, 0xc8, 0xc8));
        sga_Rows->setItem(r, 4, seen);
        sga_Rows->setItem(r, 5, Item(QString::number(res.stats.count)));
        sga_Rows->setItem(r, 6, Item(Period_Text(res.stats)));
        // The label is created once per row and reused on later refreshes, so only its text
        // changes.
        auto* data = qobject_cast<QLabel*>(sga_Rows->cellWidget(r, 7));
        if (!data) {
            data = new QLabel;
            data->setTextFormat(Qt::RichText);
            data->setContentsMargins(4, 0, 4, 0);
            sga_Rows->setCellWidget(r, 7, data);
        }
        data->setText(Last_Data_Html(res.last_data, rec));
        sga_Rows->setItem(r, 8, Item(QString::number(rec.Data_Offset)));
    }
    sga_Rows->resizeColumnsToContents();
    // Sizing to contents is followed by setting column 7 back to stretch, so Last Data takes the
    // spare width.
    sga_Rows->horizontalHeader()->setSectionResizeMode(7, QHeaderView::Stretch);

    if (CB_Show_Fields->isChecked() && m_watch && !m_watch->Fields().isEmpty()) {
        // One line per field: its last value, and the least and greatest valid ones.
        QStringList lines;
        // Fields()[i] and Values()[i] describe the same field.
        for (qsizetype i = 0; i < m_watch->Fields().size(); ++i) {
            const Field& f = m_watch->Fields()[i];
            const Field_Value& v = m_watch->Values()[i];
            QString line = QStringLiteral("%1 %2 %3: ").arg(Msg(M_Row_Headers)).arg(f.row).arg(f.name);
            // A field whose row never arrived shows "-" and no range.
            if (!v.seen) {
                lines << line + QStringLiteral("-");
                continue;
            }
            line += Value_Text(f, v.last, Msg(554), Msg(557));
            // The least and greatest values are shown only once at least one valid value has come.
            if (v.any_valid)
                line += QStringLiteral("   [%1 %2, %3 %4]")
                            .arg(Msg(566), Number_Text(v.minimum), Msg(567), Number_Text(v.maximum));
            lines << line;
        }
        E_Data_Area->setPlainText(lines.join(QLatin1Char('\n')));
        // Field lines are longer than the bytes: the area takes up to half the window for them.
        int longest = 0;
        for (const QString& l : std::as_const(lines))
            longest = std::max(longest, E_Data_Area->fontMetrics().horizontalAdvance(l));
        // The area widens to fit the longest line plus 24 pixels, but never past half the window's
        // width.
        E_Data_Area->setMinimumWidth(std::min(width() / 2, longest + 24));
    } else {
        E_Data_Area->setMinimumWidth(0);
        // Without fields, the area shows a dump of the check's data area, and its minimum width is
        // reset.
        E_Data_Area->setPlainText(Area_Dump(c.Data_Area()));
    }

    // Selection is kept by row index across the rebuild, so it stays on the same place in the list
    // even if the list changes.
    const int selected = sga_Unmatched->currentRow();
    sga_Unmatched->setRowCount(int(c.Unmatched().size()));
    for (int r = 0; r < int(c.Unmatched().size()); ++r) {
        const Unmatched_Frame& u = c.Unmatched()[size_t(r)];
        sga_Unmatched->setItem(r, 0, Item(QString::number(u.Data_Page())));
        sga_Unmatched->setItem(r, 1, Item(Hex_Pgn(u.Pgn())));
        sga_Unmatched->setItem(r, 2, Item(QString::number(u.Sa())));
        sga_Unmatched->setItem(r, 3, Item(QString::number(u.stats.count)));
        sga_Unmatched->setItem(r, 4, Item(Period_Text(u.stats)));
        sga_Unmatched->setItem(r, 5, Item(QString::number(u.size)));
        // Taken into the table: shown as such until the row leaves the table again.
        const int taken = Table_Row_Of(r);
        for (int c = 0; c < Unmatched_Columns; ++c) {
            QTableWidgetItem* item = sga_Unmatched->item(r, c);
            QFont f = item->font();
            f.setItalic(taken > 0);
            item->setFont(f);
            item->setForeground(taken > 0 ? palette().color(QPalette::Disabled, QPalette::Text)
                                          : palette().color(QPalette::Text));
            item->setToolTip(taken > 0 ? Msg(M_In_Table) + QString::number(taken) : QString());
        }
    }
    if (selected >= 0 && selected < sga_Unmatched->rowCount())
        sga_Unmatched->selectRow(selected);
    sga_Unmatched->resizeColumnsToContents();
    // Every column in sight: the size tells a transport message from a single frame.
    sga_Unmatched->setMinimumWidth(sga_Unmatched->horizontalHeader()->length() +
                                   2 * sga_Unmatched->frameWidth() +
                                   sga_Unmatched->verticalScrollBar()->sizeHint().width());

    // The list is rebuilt on each refresh, in this order: address trouble, rows with several
    // senders, foreign transport sessions, unreadable log lines, then advice.
    LB_Trouble->clear();
    const Address_Trouble& t = c.Trouble();
    const QString own = QString::number(m_setup.device_address);
    if (t.own_address > 0)
        LB_Trouble->addItem(QString::number(t.own_address) + Msg(M_Own) + own);
    if (t.own_claims > 0)
        LB_Trouble->addItem(QString::number(t.own_claims) + Msg(M_Own_Claims) + own);
    if (t.null_address > 0)
        LB_Trouble->addItem(QString::number(t.null_address) + Msg(M_Null));
    if (t.global_address > 0)
        LB_Trouble->addItem(QString::number(t.global_address) + Msg(M_Global));
    for (const int r : c.Rows_With_Several_Senders()) {
        QStringList senders;
        const auto& set = c.Rows()[size_t(r)].senders;
        // The senders are kept as a set of the 256 source addresses and are listed in ascending
        // order.
        for (int sa = 0; sa < 256; ++sa)
            if (set.test(size_t(sa)))
                senders << QString::number(sa);
        LB_Trouble->addItem(Msg(M_Row) + QString::number(r + 1) + Msg(M_Several) +
                            senders.join(QStringLiteral(", ")));
    }
    // As in Hex_Pgn, only the low 16 bits of each session's PGN are shown.
    for (const Tp_Foreign_Session& s : c.Foreign_Transport())
        LB_Trouble->addItem(Msg(M_Foreign_Tp) + QString::number(s.sender) + Msg(M_To_Sa) +
                            QString::number(s.receiver) + QStringLiteral(", PGN ") +
                            Hex_Pgn(quint16(s.pgn)) + QStringLiteral(": ") +
                            QString::number(s.transfers));
    if (m_from_log)
        for (const Log_Line_Note& n : m_log.summary.unreadable_lines)
            LB_Trouble->addItem(Msg(M_Line) + QString::number(n.line) + Msg(M_Not_Read) +
                                n.excerpt);
    for (const QString& advice : Bus_Check_Advice(c))
        LB_Trouble->addItem(advice);
    // An empty list gets a single line saying there is no trouble.
    if (LB_Trouble->count() == 0)
        LB_Trouble->addItem(Msg(M_No_Trouble));
    m_nodes_view->Show(c.Nodes());
    Fill_Dm1_Table(sga_Dm1, c.Dm1());
    L_Dm1_None->setText(Msg(M_No_Dm1));
    // The "no DM1" note shows only while no node has sent a DM1.
    L_Dm1_None->setVisible(c.Dm1().Senders().empty());
    Update_Buttons();
}

TFBus_Check& Bus_Check_Window(QWidget* parent)
{
    // The QPointer becomes null when the dialog is destroyed, for example along with its parent,
    // and the next call then builds a new one.
    static QPointer<TFBus_Check> window;
    if (!window)
        window = new TFBus_Check(parent);
    else if (window->parentWidget() != parent)
        window->setParent(parent, window->windowFlags()); // modal over whoever opened it
    return *window;
}
