/*
 * Builds the read-only views of the bus check: a table of the NAMEs that claimed each address, a
 * replay panel, and a DM1 fault table that the check window also uses. The replay panel keeps the
 * replay, its field list and the current time in microseconds. The slider, the play timer and the
 * play button all go through Set_Time or Play, and any change redraws the whole panel through
 * Refresh. The slider counts whole milliseconds, so times are divided by 1000 going in and
 * multiplied by 1000 coming out, and signals are blocked whenever the code moves the slider
 * itself. Labels come from the string table through Msg, so Set_Lang has to run again after a
 * language change.
 */
#include "buscheck/UBusViews.h"

#include "language/ULanguage.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

namespace {

// String table slots of these views.
enum : int {
    // Slots of the string table read through Msg. Several of them start a run and are offset by an
    // index (name fields, lamps, short lamp names), so each noted run must stay contiguous in the
    // table.
    M_Replay_Title = 166,
    M_Play = 169,
    M_Pause = 170,
    M_Time = 171,
    M_State = 172,
    M_Last_Arrival = 173,
    M_Kept_Bytes = 174,
    M_Never = 175,
    M_Received = 176,
    M_Stale = 177,
    M_Cleared = 178,
    M_Fields = 179,
    M_Address = 180,
    M_Name_Fields = 181, // 181..189: identity .. arbitrary address
    M_Claims = 190,
    M_Several = 191,
    M_Cannot_Claim = 192,
    M_Sender = 193,
    M_Lamps = 194, // 194..197: protect, amber, red, MIL
    M_Spn = 198,
    M_Fmi = 199,
    M_Oc = 651,
    M_On = 652,
    M_Off = 653,
    M_No_Fault = 654,
    M_No_Dm1 = 665,
    M_No_Claims = 666,
    M_Open_Log = 667,
    M_Field = 668,
    M_Value = 669,
    M_Not_Available = 670,
    M_Note = 671,
    M_Area_At = 672,
    M_Lamp_Short = 673, // 673..676
    // Shared with the bus check window.
    M_Row = 216,
    M_Pgn = 218,
    M_Source = 219,
    M_Yes = 236,
    M_No = 237,
    M_Dm1_Title = 168,
};

// The timer interval of playback. Each tick also moves the replay time forward by the same span,
// 100 ms, so playback runs at about the speed of the log.
constexpr int Play_Step_ms = 100;

// Cells can be selected but not edited. Numbers are right-aligned unless `right` is false. The
// table that receives the item through setItem takes ownership of it.
QTableWidgetItem* Item(const QString& text, bool right = true)
{
    auto* i = new QTableWidgetItem(text);
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (right)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// Creates a table with no rows yet and no row header, where clicks select whole rows and editing
// is off. The table gets `name` as its object name.
QTableWidget* Table(QWidget* parent, const char* name, int columns)
{
    auto* t = new QTableWidget(0, columns, parent);
    t->setObjectName(QLatin1String(name));
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return t;
}

// Shows a DM1 lamp status: 1 is on and 0 is off. Any other value is shown as not available.
QString Lamp_Text(quint8 lamp)
{
    return lamp == 1 ? Msg(M_On) : lamp == 0 ? Msg(M_Off) : Msg(M_Not_Available);
}

QString Seconds(qint64 us)
{
    return QString::fromLatin1(Replay_Seconds(us));
}

// Shows the PGN part of an identifier as four uppercase hex digits, taken from bits 8 to 23. For
// example, 0x18FEF100 >> 8 is 0x18FEF1, and masking with 0xFFFF gives 0xFEF1, so the text is
// "0xFEF1". The source byte below these bits and everything above bit 23 are dropped.
QString Hex_Pgn(quint32 id)
{
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg((id >> 8) & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Column 0 is the sender and columns 1 to 4 are the lamps under their short names, with the long
// names as tooltips. SPN, FMI and occurrence count follow, so the table needs the eight columns
// that sga_Replay_Dm1 is created with.
void Set_Dm1_Headers(QTableWidget* table)
{
    table->setHorizontalHeaderLabels({Msg(M_Sender), Msg(M_Lamp_Short), Msg(M_Lamp_Short + 1),
                                      Msg(M_Lamp_Short + 2), Msg(M_Lamp_Short + 3), Msg(M_Spn),
                                      Msg(M_Fmi), Msg(M_Oc)});
    for (int l = 0; l < 4; ++l)
        table->horizontalHeaderItem(1 + l)->setToolTip(Msg(M_Lamps + l));
}

// When `at` is negative, each sender's latest recorded change is used. Otherwise dm1.At picks the
// message in force at that time, and a sender with nothing yet is skipped. A sender with three
// faults fills three lines, each repeating the sender and the lamps.
void Fill_Dm1_Table(QTableWidget* table, const Dm1_Monitor& dm1, qint64 at)
{
    table->setRowCount(0);
    for (const auto& [sa, s] : dm1.Senders()) {
        const Dm1_Message* m = at < 0 ? (s.changes.empty() ? nullptr : &s.changes.back().message)
                                      : dm1.At(sa, at);
        if (!m)
            continue;
        const int lines = qMax<int>(1, int(m->faults.size()));
        for (int k = 0; k < lines; ++k) {
            const int r = table->rowCount();
            table->insertRow(r);
            table->setItem(r, 0, Item(QString::number(sa)));
            const quint8 lamps[] = {m->lamps.protect, m->lamps.amber, m->lamps.red, m->lamps.mil};
            for (int l = 0; l < 4; ++l) {
                auto* i = Item(Lamp_Text(lamps[l]), false);
                // Only a lit lamp gets a background colour. The lamp at index 1 has its own
                // colour, and the other three share one.
                if (lamps[l] == 1)
                    i->setBackground(l == 1 ? QColor(0xff, 0xd2, 0x6e) : QColor(0xf8, 0xb0, 0xb0));
                table->setItem(r, 1 + l, i);
            }
            if (m->faults.empty()) {
                table->setItem(r, 5, Item(Msg(M_No_Fault), false));
                // The "no fault" cell spans columns 5 to 7 (SPN, FMI, OC), and the continue makes
                // sure no fault cells are written under the span.
                table->setSpan(r, 5, 1, 3);
                continue;
            }
            // The index is in range here, because a message with faults gets exactly faults.size()
            // lines.
            const Dm1_Fault& f = m->faults[size_t(k)];
            table->setItem(r, 5, Item(QString::number(f.spn)));
            table->setItem(r, 6, Item(QString::number(f.fmi)));
            table->setItem(r, 7, Item(QString::number(f.oc)));
        }
    }
    table->resizeColumnsToContents();
}

TNodes_View::TNodes_View(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    L_Nodes = new QLabel(this);
    L_Nodes->setObjectName(QStringLiteral("L_Nodes"));
    // Twelve columns: address, arbitrary-address flag, claim count, note, then eight NAME fields.
    sga_Nodes = Table(this, "sga_Nodes", 12);
    sga_Nodes->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(L_Nodes);
    layout->addWidget(sga_Nodes, 1);
    Set_Lang();
}

void TNodes_View::Set_Lang()
{
    // The marks first: the NAME's fields need more room than a window has.
    QStringList headers{Msg(M_Address), Msg(M_Name_Fields + 8), Msg(M_Claims), Msg(M_Note)};
    // Columns 4 to 11 take the NAME fields 0 to 7, in the same order as the values that Show
    // writes. Slot M_Name_Fields + 8 went to column 1, above the arbitrary-address flag.
    for (int i = 0; i < 8; ++i)
        headers << Msg(M_Name_Fields + i);
    sga_Nodes->setHorizontalHeaderLabels(headers);
}

// Writes one row per claim, so an address claimed by two NAMEs fills two rows, both noted as
// several. The cannot-claim test comes first, so rows at that address carry that note even when
// there are several claims there.
void TNodes_View::Show(const Node_Names& nodes)
{
    sga_Nodes->setRowCount(0);
    for (const auto& [sa, claims] : nodes.Addresses()) {
        for (const Node_Names::Claim& c : claims) {
            const int r = sga_Nodes->rowCount();
            sga_Nodes->insertRow(r);
            const J1939_Name& n = c.name;
            QString note;
            if (sa == Cannot_Claim_Address)
                note = Msg(M_Cannot_Claim);
            else if (claims.size() > 1)
                note = Msg(M_Several);
            sga_Nodes->setItem(r, 0, Item(QString::number(sa)));
            sga_Nodes->setItem(r, 1, Item(n.Arbitrary_Address() ? Msg(M_Yes) : Msg(M_No), false));
            sga_Nodes->setItem(r, 2, Item(QString::number(c.count)));
            sga_Nodes->setItem(r, 3, Item(note, false));
            const quint32 values[] = {n.Identity(),
                                      n.Manufacturer(),
                                      n.Ecu_Instance(),
                                      n.Function_Instance(),
                                      n.Function(),
                                      n.Vehicle_System(),
                                      n.Vehicle_System_Instance(),
                                      n.Industry_Group()};
            for (int col = 0; col < 8; ++col)
                sga_Nodes->setItem(r, 4 + col, Item(QString::number(values[col])));
            // Every one of the 12 columns has an item at this point, so item() finds a cell to
            // tint for each of them.
            if (!note.isEmpty())
                for (int col = 0; col < sga_Nodes->columnCount(); ++col)
                    sga_Nodes->item(r, col)->setBackground(QColor(0xf8, 0xc8, 0xc8));
        }
    }
    // The "no claims" label only appears in place of an empty table. It is hidden as soon as any
    // address has a claim.
    L_Nodes->setText(nodes.Addresses().empty() ? Msg(M_No_Claims) : QString());
    L_Nodes->setVisible(nodes.Addresses().empty());
    sga_Nodes->resizeColumnsToContents();
}

TReplay_View::TReplay_View(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    Btn_Play = new QPushButton(this);
    Btn_Play->setObjectName(QStringLiteral("Btn_Play"));
    Btn_Play->setAutoDefault(false);
    TB_Time = new QSlider(Qt::Horizontal, this);
    TB_Time->setObjectName(QStringLiteral("TB_Time"));
    L_Time = new QLabel(this);
    L_Time->setObjectName(QStringLiteral("L_Time"));
    // Reserves the width of about 36 digits, so that the label keeps its width while the time text
    // changes.
    L_Time->setMinimumWidth(L_Time->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 36);
    top->addWidget(Btn_Play);
    top->addWidget(TB_Time, 1);
    top->addWidget(L_Time);
    layout->addLayout(top);

    auto* body = new QGridLayout;
    sga_Replay = Table(this, "sga_Replay", 6);
    sga_Replay->horizontalHeader()->setStretchLastSection(true);
    L_Replay_Area = new QLabel(this);
    E_Replay_Area = new QPlainTextEdit(this);
    E_Replay_Area->setObjectName(QStringLiteral("E_Replay_Area"));
    E_Replay_Area->setReadOnly(true);
    E_Replay_Area->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    E_Replay_Area->setLineWrapMode(QPlainTextEdit::NoWrap);
    L_Fields = new QLabel(this);
    sga_Fields = Table(this, "sga_Fields", 2);
    sga_Fields->horizontalHeader()->setStretchLastSection(true);
    L_Replay_Dm1 = new QLabel(this);
    sga_Replay_Dm1 = Table(this, "sga_Replay_Dm1", 8);
    // The replay table spans the two upper rows of the left column, with the DM1 table below it.
    // The data area and the field values fill the right column.
    body->addWidget(sga_Replay, 0, 0, 2, 1);
    body->addWidget(L_Replay_Dm1, 2, 0);
    body->addWidget(sga_Replay_Dm1, 3, 0);
    body->addWidget(L_Replay_Area, 0, 1);
    body->addWidget(E_Replay_Area, 1, 1);
    body->addWidget(L_Fields, 2, 1);
    body->addWidget(sga_Fields, 3, 1);
    body->setColumnStretch(0, 3);
    body->setColumnStretch(1, 2);
    body->setRowStretch(1, 3);
    body->setRowStretch(3, 2);
    layout->addLayout(body, 1);

    m_play = new QTimer(this);
    m_play->setInterval(Play_Step_ms);
    // Each tick moves the time 100 ms further, clamped to the end. The tick that finds the time
    // already at or past the end stops playback, so the end is shown before the timer stops.
    connect(m_play, &QTimer::timeout, this, [this] {
        if (!m_replay || m_time >= m_replay->End_us()) {
            Play(false);
            return;
        }
        Set_Time(qMin(m_replay->End_us(), m_time + Play_Step_ms * 1000));
    });
    connect(Btn_Play, &QPushButton::clicked, this, [this] { Play(!Playing()); });
    // Set_Time blocks the slider's signals while it moves the slider back, so this connection
    // never calls itself.
    connect(TB_Time, &QSlider::valueChanged, this,
            [this](int ms) { Set_Time(qint64(ms) * 1000); });
    Set_Lang();
}

TReplay_View::~TReplay_View() = default;

void TReplay_View::Set_Lang()
{
    // The Refresh at the end redraws the texts taken from the string table inside the cells, such
    // as the states and the time line.
    Btn_Play->setText(Playing() ? Msg(M_Pause) : Msg(M_Play));
    sga_Replay->setHorizontalHeaderLabels({Msg(M_Row), Msg(M_Pgn), Msg(M_Source), Msg(M_State),
                                           Msg(M_Last_Arrival), Msg(M_Kept_Bytes)});
    L_Replay_Area->setText(Msg(M_Area_At));
    L_Fields->setText(Msg(M_Fields));
    sga_Fields->setHorizontalHeaderLabels({Msg(M_Field), Msg(M_Value)});
    L_Replay_Dm1->setText(Msg(M_Dm1_Title));
    Set_Dm1_Headers(sga_Replay_Dm1);
    Refresh();
}

// Stops playback and resets the button text before the replay is swapped. The slider range becomes
// the replay's length in milliseconds, capped at INT_MAX. Signals are blocked, so setting the
// slider to 0 does not call Set_Time a second time. A null replay disables the slider and the
// button, and Refresh then shows the prompt to open a log.
void TReplay_View::Set_Replay(std::unique_ptr<Replay> replay, QList<Field> fields)
{
    Play(false);
    m_replay = std::move(replay);
    m_fields = std::move(fields);
    m_time = 0;
    const QSignalBlocker block(TB_Time);
    TB_Time->setRange(0, m_replay ? int(qMin<qint64>(m_replay->End_us() / 1000, INT_MAX)) : 0);
    TB_Time->setValue(0);
    TB_Time->setEnabled(m_replay != nullptr);
    Btn_Play->setEnabled(m_replay != nullptr);
    Refresh();
}

void TReplay_View::Set_Time(qint64 time_us)
{
    // Negative times become 0, but a time past the end is kept as given. For example, 2,500,000 µs
    // puts the slider at 2500.
    m_time = qMax<qint64>(0, time_us);
    {
        const QSignalBlocker block(TB_Time);
        TB_Time->setValue(int(qMin<qint64>(m_time / 1000, INT_MAX)));
    }
    Refresh();
}

void TReplay_View::Play(bool on)
{
    if (on && m_replay) {
        // Starting at or past the end rewinds to 0 first, so pressing Play after the replay has
        // finished plays it again. Without a replay, Play(true) only stops the timer.
        if (m_time >= m_replay->End_us())
            Set_Time(0);
        m_play->start();
    } else {
        m_play->stop();
    }
    Btn_Play->setText(Playing() ? Msg(M_Pause) : Msg(M_Play));
}

bool TReplay_View::Playing() const
{
    return m_play->isActive();
}

// Rebuilds every table and the area dump from scratch at m_time, or clears them all when no replay
// is set.
void TReplay_View::Refresh()
{
    if (!m_replay) {
        L_Time->setText(Msg(M_Open_Log));
        sga_Replay->setRowCount(0);
        sga_Fields->setRowCount(0);
        sga_Replay_Dm1->setRowCount(0);
        E_Replay_Area->clear();
        return;
    }
    const Replay& rp = *m_replay;
    L_Time->setText(Msg(M_Time) + QStringLiteral(": ") + Seconds(m_time) + QStringLiteral(" / ") +
                    Seconds(rp.End_us()));
    const auto& rows = rp.Setup().rows;
    sga_Replay->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const Replay_Row_View v = rp.Row_At(r, m_time);
        const quint32 id = rows[size_t(r)].Identifier;
        sga_Replay->setItem(r, 0, Item(QString::number(r + 1)));
        sga_Replay->setItem(r, 1, Item(Hex_Pgn(id)));
        // In peer-to-peer mode the source byte is left out of the identifier (see Read_Frames), so
        // "*" stands for any sender. Otherwise the source is the identifier's low byte.
        sga_Replay->setItem(r, 2,
                            Item(rp.Setup().peer_to_peer ? QStringLiteral("*")
                                                         : QString::number(id & 0xFF)));
        QString state;
        QColor colour;
        switch (v.state) {
        case Row_State::Never_Received:
            state = Msg(M_Never);
            colour = QColor(0xe0, 0xe0, 0xe0);
            break;
        case Row_State::Cleared:
            state = Msg(M_Cleared);
            colour = QColor(0xf8, 0xc8, 0xc8);
            break;
        case Row_State::Received:
            state = v.stale ? Msg(M_Stale) : Msg(M_Received);
            colour = v.stale ? QColor(0xff, 0xe8, 0x9a) : QColor(0xc8, 0xf0, 0xc8);
            break;
        }
        auto* s = Item(state, false);
        s->setBackground(colour);
        sga_Replay->setItem(r, 3, s);
        // A negative last arrival means no frame has reached this row yet, and it is shown as an
        // empty cell.
        sga_Replay->setItem(r, 4, Item(v.last_arrival < 0 ? QString() : Seconds(v.last_arrival)));
        // Shows the bytes this row keeps as uppercase hex pairs separated by spaces, for example
        // "01 A0 FF".
        sga_Replay->setItem(r, 5, Item(QString::fromLatin1(v.bytes.toHex(' ').toUpper()), false));
    }
    sga_Replay->resizeColumnsToContents();

    const QByteArray area = rp.Data_Area_At(m_time);
    E_Replay_Area->setPlainText(Area_Dump(area));
    sga_Fields->setRowCount(int(m_fields.size()));
    for (int i = 0; i < int(m_fields.size()); ++i) {
        const Field& f = m_fields[i];
        sga_Fields->setItem(i, 0,
                            Item(QStringLiteral("%1: %2").arg(f.row).arg(f.name), false));
        // Each field is read from the same area snapshot taken above. When no value comes back,
        // the value cell is left blank and no unit is added.
        const auto v = Area_Field_Value(f, m_fields, area);
        sga_Fields->setItem(i, 1,
                            Item(v ? Number_Text(*v) + (f.unit.isEmpty() ? QString()
                                                                        : QLatin1Char(' ') + f.unit)
                                   : QString()));
    }
    sga_Fields->resizeColumnsToContents();
    // The DM1 table follows the slider time rather than the last message of the log.
    Fill_Dm1_Table(sga_Replay_Dm1, rp.Check().Dm1(), m_time);
}

// Writes a decimal offset right-aligned in four places, then up to eight uppercase hex bytes. For
// example, a 10-byte area gives "   0  01 02 03 04 05 06 07 08" and "   8  09 0A". An empty area
// gives an empty string.
QString Area_Dump(const QByteArray& area)
{
    QString out;
    for (qsizetype at = 0; at < area.size(); at += 8) {
        out += QStringLiteral("%1 ").arg(at, 4, 10, QLatin1Char(' '));
        for (qsizetype i = at; i < qMin(at + 8, area.size()); ++i)
            out += QStringLiteral(" %1").arg(quint8(area[i]), 2, 16, QLatin1Char('0')).toUpper();
        out += QLatin1Char('\n');
    }
    return out;
}
