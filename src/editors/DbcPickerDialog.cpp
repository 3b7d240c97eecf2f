/*
 * Lists the pickable messages of a DBC file with a tick box each, a search field and, for extended
 * (J1939) messages, an editable source address per row. m_addresses maps a message name to its
 * address and holds only extended messages; an address that is not a number from 0 to 255 is kept
 * as -1. Every tick or address change runs Update_Count, which re-plans the import with
 * Plan_Dbc_Import and shows the counts, the byte budget, a placeholder warning and any refusal. OK
 * stays disabled while the plan holds a refusal. Ticked() and Source_Address() give the choice
 * made.
 */
#include "editors/DbcPickerDialog.h"

#include "configurations/TextToInt.h"
#include "language/ULanguage.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include <tuple>

namespace {

// Tree column indices. The header labels are set in this order, Count is the number of columns,
// and Signals is the last one.
enum Column { Name, Pgn, Address, Size, Sender, Signals, Count };

// Only the source address of a message is edited in the list.
class Address_Delegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Items of non-extended messages are never editable, so an editor is only asked for on
    // extended rows. Returning nullptr for every column but Address means a double-click or key
    // press elsewhere opens nothing.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        if (index.column() != Address)
            return nullptr;
        auto* e = new QLineEdit(parent);
        e->setObjectName(QStringLiteral("E_Message_Address"));
        return e;
    }
};

// Enough signal names to recognise a message without widening the list past the screen.
QString Signal_Summary(const Dbc_Message& m)
{
    // Names are joined until the next one would pass 60 characters. For example, with
    // "EngineSpeed, Torque" (19 characters) and a next name that would bring the total to 61, the
    // result is "EngineSpeed, Torque, …".
    constexpr int Most = 60;
    QString text;
    for (const Dbc_Signal& s : m.signal_list) {
        const QString next = text.isEmpty() ? s.name : text + QStringLiteral(", ") + s.name;
        if (next.size() > Most)
            return text + QStringLiteral(", …");
        text = next;
    }
    return text;
}

// The hex part is padded to four digits and the decimal follows, so 65265 gives "0xFEF1 (65265)"
// and 256 gives "0x0100 (256)".
QString Pgn_Text(const J1939_Id& j)
{
    return QStringLiteral("0x") + QString::number(j.pgn, 16).toUpper().rightJustified(4, u'0') +
           QStringLiteral(" (") + QString::number(j.pgn) + QLatin1Char(')');
}

} // namespace

Dbc_Picker_Dialog::Dbc_Picker_Dialog(const Frame_Table_Kind& kind, QList<Frame_Cells> table,
                                     bool reduced, const Dbc_File& file, const QString& fileName,
                                     QWidget* parent)
    : QDialog(parent), m_kind(kind), m_table(std::move(table)), m_reduced(reduced), m_file(file)
{
    namespace M = Import_Msg;
    setObjectName(QStringLiteral("Dbc_Picker"));
    setWindowTitle(Msg(M::Picker_Caption) + QFileInfo(fileName).fileName());
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    E_Search = new QLineEdit(this);
    E_Search->setObjectName(QStringLiteral("E_Search"));
    E_Search->setPlaceholderText(Msg(M::Search));
    E_Search->setClearButtonEnabled(true);
    top->addWidget(E_Search, 1);
    for (const auto& [name, text, on] :
         {std::tuple{"Btn_All", M::All, true}, std::tuple{"Btn_None", M::None, false}}) {
        auto* b = new QPushButton(Msg(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        // The bound value is copied into a plain bool so that the lambda captures it by value.
        const bool tick = on;
        connect(b, &QPushButton::clicked, this, [this, tick] { Tick_All(tick); });
        top->addWidget(b);
    }
    layout->addLayout(top);

    LV_Messages = new QTreeWidget(this);
    LV_Messages->setObjectName(QStringLiteral("LV_Messages"));
    LV_Messages->setRootIsDecorated(false);
    LV_Messages->setColumnCount(Count);
    // The labels must stay in the order of Column, since items are filled by those indices.
    LV_Messages->setHeaderLabels({Msg(M::Message), Msg(616), Msg(M::Placeholder_Marked),
                                  Msg(M::Size), Msg(M::Sender), Msg(M::Signals)});
    LV_Messages->setItemDelegate(new Address_Delegate(LV_Messages));
    LV_Messages->setEditTriggers(QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    // Split_J1939_Id is given the message's VFrameFormat attribute. Only extended messages show a
    // PGN, get an address and can be edited; the others show their CAN id in hex.
    for (const Dbc_Message* m : Dbc_Pickable_Messages(file)) {
        const J1939_Id j =
            Split_J1939_Id(m->id, m->attributes.value(QStringLiteral("VFrameFormat")));
        auto* item = new QTreeWidgetItem(LV_Messages);
        item->setText(Name, m->name);
        item->setText(Pgn, j.extended
                               ? Pgn_Text(j)
                               : QStringLiteral("0x") + QString::number(j.can_id, 16).toUpper());
        item->setText(Size, QString::number(m->size));
        item->setTextAlignment(Size, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(Sender, m->sender);
        item->setText(Signals, Signal_Summary(*m));
        // Each row takes its own sender's address; generic databases hold placeholders.
        if (j.extended) {
            // A name missing from m_addresses reads as 0 in Show_Address and Update_Count, so rows
            // of non-extended messages are neither coloured nor counted as placeholders.
            m_addresses.insert(m->name, j.source_address);
            item->setText(Address, QString::number(j.source_address));
        }
        item->setTextAlignment(Address, Qt::AlignRight | Qt::AlignVCenter);
        QStringList all;
        for (const Dbc_Signal& s : m->signal_list)
            all << s.name;
        item->setToolTip(Signals, all.join(QLatin1Char('\n')));
        if (!m->comment.isEmpty())
            item->setToolTip(Name, m->comment);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable |
                       (j.extended ? Qt::ItemIsEditable : Qt::NoItemFlags));
        item->setCheckState(Name, Qt::Unchecked);
        Show_Address(item);
    }
    // Columns before Signals are fitted to their text; the signal summary column is not.
    for (int c = 0; c < Signals; ++c)
        LV_Messages->resizeColumnToContents(c);
    layout->addWidget(LV_Messages, 1);

    auto* address = new QHBoxLayout;
    auto* addressLabel = new QLabel(Msg(M::Source_Address), this);
    // The field starts at the file-wide address from Dbc_File_Source_Address.
    E_Source_Address = new QLineEdit(QString::number(Dbc_File_Source_Address(file)), this);
    E_Source_Address->setObjectName(QStringLiteral("E_Source_Address"));
    E_Source_Address->setMaximumWidth(80);
    addressLabel->setBuddy(E_Source_Address);
    L_Address_Warning = new QLabel(this);
    L_Address_Warning->setObjectName(QStringLiteral("L_Address_Warning"));
    L_Address_Warning->setWordWrap(true);
    L_Address_Warning->setStyleSheet(
        QStringLiteral("QLabel { background: #FFE39A; color: #4A3000; padding: 1px 4px; }"));
    Btn_Set_Address = new QPushButton(Msg(M::Set_For_Ticked), this);
    Btn_Set_Address->setObjectName(QStringLiteral("Btn_Set_Address"));
    Btn_Set_Address->setAutoDefault(false);
    address->addWidget(addressLabel);
    address->addWidget(E_Source_Address);
    address->addWidget(Btn_Set_Address);
    address->addWidget(L_Address_Warning, 1);
    layout->addLayout(address);

    L_Count = new QLabel(this);
    L_Count->setObjectName(QStringLiteral("L_Count"));
    L_Refusal = new QLabel(this);
    L_Refusal->setObjectName(QStringLiteral("L_Refusal"));
    L_Refusal->setStyleSheet(QStringLiteral("QLabel { color: #B00020; font-weight: bold; }"));
    layout->addWidget(L_Count);
    layout->addWidget(L_Refusal);

    auto* buttons = new QDialogButtonBox(this);
    Btn_OK = buttons->addButton(Msg(602), QDialogButtonBox::AcceptRole);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    QPushButton* cancel = buttons->addButton(Msg(603), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    // OK is also disabled while a refusal exists. This check keeps any other path that emits
    // accepted from closing the dialog on a refused plan.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!m_plan.refusal)
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(E_Search, &QLineEdit::textChanged, this, &Dbc_Picker_Dialog::Filter);
    E_Search->installEventFilter(this);
    LV_Messages->installEventFilter(this);
    // itemChanged fires for tick changes as well as address edits, so every tick recounts too. An
    // edited address is parsed with -1 as the fallback, and anything outside 0 to 255 is stored as
    // -1. For example, "300" is kept as -1 and the cell turns red.
    connect(LV_Messages, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int column) {
                if (column == Address) {
                    const QString text = item->text(Address).trimmed();
                    const int sa = Text_To_Int(text, -1);
                    m_addresses[item->text(Name)] = sa >= 0 && sa <= 255 ? sa : -1;
                    Show_Address(item);
                }
                Update_Count();
            });
    connect(Btn_Set_Address, &QPushButton::clicked, this, &Dbc_Picker_Dialog::Btn_Set_AddressClick);
    resize(760, 440);
    Update_Count();
}

bool Dbc_Picker_Dialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Down in the search field moves focus to the list. It selects the current row if that row is
    // visible, else the first visible row. The key is consumed either way.
    if (watched == E_Search && key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
        QTreeWidgetItem* current = LV_Messages->currentItem();
        if (!current || current->isHidden()) {
            current = nullptr;
            for (int i = 0; i < LV_Messages->topLevelItemCount() && !current; ++i)
                if (!LV_Messages->topLevelItem(i)->isHidden())
                    current = LV_Messages->topLevelItem(i);
        }
        LV_Messages->setFocus(Qt::TabFocusReason);
        if (current)
            LV_Messages->setCurrentItem(current);
        return true;
    }
    // Space toggles the tick of the current visible row. The toggle is not blocked, so itemChanged
    // runs Update_Count. The key is consumed even with no row, so the view's own Space handling
    // never runs.
    if (watched == LV_Messages && key->key() == Qt::Key_Space &&
        key->modifiers() == Qt::NoModifier) {
        if (QTreeWidgetItem* item = LV_Messages->currentItem(); item && !item->isHidden())
            item->setCheckState(Name, item->checkState(Name) == Qt::Checked ? Qt::Unchecked
                                                                             : Qt::Checked);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Hidden rows count as well: a message ticked before a search narrowed the list stays chosen.
QStringList Dbc_Picker_Dialog::Ticked() const
{
    QStringList names;
    for (int i = 0; i < LV_Messages->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = LV_Messages->topLevelItem(i);
        if (item->checkState(Name) == Qt::Checked)
            names << item->text(Name);
    }
    return names;
}

// Returns nullopt for text that is not a number (the -1 fallback) or that lies outside 0 to 255.
std::optional<int> Dbc_Picker_Dialog::Source_Address() const
{
    const int sa = Text_To_Int(E_Source_Address->text().trimmed(), -1);
    if (sa < 0 || sa > 255)
        return std::nullopt;
    return sa;
}

// Only ticked rows that are in m_addresses, meaning extended ones, are changed. With signals
// blocked, itemChanged neither re-parses each cell nor recounts per row; a single Update_Count
// follows at the end.
void Dbc_Picker_Dialog::Btn_Set_AddressClick()
{
    // What is no address is set too, marked, and keeps OK disabled until mended.
    const std::optional<int> sa = Source_Address();
    const QSignalBlocker block(LV_Messages);
    for (int i = 0; i < LV_Messages->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = LV_Messages->topLevelItem(i);
        if (item->checkState(Name) != Qt::Checked || !m_addresses.contains(item->text(Name)))
            continue;
        m_addresses[item->text(Name)] = sa.value_or(-1);
        item->setText(Address, sa ? QString::number(*sa) : E_Source_Address->text().trimmed());
        Show_Address(item);
    }
    Update_Count();
}

// setBackground and setToolTip would emit itemChanged, whose handler calls this method again.
// Blocking signals stops that loop. 0xFE and 0xFF get yellow with the placeholder tip, -1 gets
// red, and any other value clears both.
void Dbc_Picker_Dialog::Show_Address(QTreeWidgetItem* item)
{
    const QSignalBlocker block(LV_Messages);
    const int sa = m_addresses.value(item->text(Name), 0);
    const bool placeholder = sa == 0xFE || sa == 0xFF;
    item->setBackground(Address, placeholder ? QBrush(QColor(0xFF, 0xE3, 0x9A))
                                 : sa < 0    ? QBrush(QColor(0xF8, 0xC8, 0xC8))
                                             : QBrush());
    item->setToolTip(Address, placeholder ? Msg(Import_Msg::Placeholder_Address)
                              : sa < 0    ? Msg(Import_Msg::Bad_Address)
                                          : QString());
}

// Only rows visible under the current search are ticked or unticked.
void Dbc_Picker_Dialog::Tick_All(bool on)
{
    // One count for the whole change, not one per message.
    const QSignalBlocker block(LV_Messages);
    for (int i = 0; i < LV_Messages->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = LV_Messages->topLevelItem(i);
        if (!item->isHidden())
            item->setCheckState(Name, on ? Qt::Checked : Qt::Unchecked);
    }
    Update_Count();
}

// A row shows when the trimmed text is empty or occurs in its name or PGN cell, ignoring case. A
// leading "0x" is also tried stripped.
void Dbc_Picker_Dialog::Filter(const QString& text)
{
    const QString t = text.trimmed();
    for (int i = 0; i < LV_Messages->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = LV_Messages->topLevelItem(i);
        // The PGN in either base: "FEF1", "0xfef1" and "65265" all find it.
        const bool shown = t.isEmpty() || item->text(Name).contains(t, Qt::CaseInsensitive) ||
                           item->text(Pgn).contains(t, Qt::CaseInsensitive) ||
                           (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) &&
                            item->text(Pgn).contains(t.mid(2), Qt::CaseInsensitive));
        item->setHidden(!shown);
    }
}

// The plan is rebuilt from scratch each time from the ticked names and m_addresses. The warning
// appears when any ticked message has an address of 0xFE or more. The count reads ticked messages,
// added rows against rows left, and bytes used against Frame_Byte_Budget when the plan has a
// budget. A non-zero refusal is both shown and disables OK.
void Dbc_Picker_Dialog::Update_Count()
{
    namespace M = Import_Msg;
    const QStringList ticked = Ticked();
    m_plan = Plan_Dbc_Import(m_kind, m_table, m_reduced, m_file, ticked, std::nullopt, m_addresses);
    const bool placeholder = std::any_of(ticked.cbegin(), ticked.cend(), [&](const QString& n) {
        return m_addresses.value(n, 0) >= 0xFE;
    });
    L_Address_Warning->setText(placeholder ? Msg(M::Placeholder_Address) : QString());
    L_Address_Warning->setVisible(placeholder);
    QString count = Msg(M::Ticked) + QString::number(Ticked().size()) + QStringLiteral(" · ") +
                    Msg(917) + QString::number(m_plan.added) + Msg(916) +
                    QString::number(m_plan.rows_left) + Msg(M::Left);
    if (m_plan.budget)
        count += QStringLiteral(" · ") + Msg(915) + QString::number(m_plan.bytes_used) + Msg(916) +
                 QString::number(Frame_Byte_Budget);
    L_Count->setText(count);
    L_Refusal->setText(m_plan.refusal ? Msg(m_plan.refusal) : QString());
    L_Refusal->setVisible(m_plan.refusal != 0);
    Btn_OK->setEnabled(m_plan.refusal == 0);
}
