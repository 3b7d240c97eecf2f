/*
 * A settings dialog for the communication file: it builds its boxes and controls in code, loads
 * the stored values before each showing and writes them back on OK. Move_GroupBoxs measures the
 * controls, passes the numbers to ParGen_Move_GroupBoxs and applies the result. It runs after a
 * device change, a collapse, an expand and each load. FormShow reads the file under a shared
 * folder lock and records a stamp, which Btn_OKClick passes to Save_Unless_Changed together with
 * the write. Is_Change drives the Cancel and Escape question, and the '.' key walks a chain of
 * twelve address fields.
 */
#include "editors/UParGen.h"

#include "app/UComon.h"
#include "app/UserInteraction.h"
#include "editors/ChangedOnDisk.h"
#include "editors/FrameTables.h"
#include "editors/ParGenChecks.h"
#include "editors/ParGenLayout.h"
#include "language/ULanguage.h"
#include "widgets/AddressFields.h"
#include "widgets/ConfNameLabel.h"
#include "widgets/Panels.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <limits>
#include <optional>
#include <utility>

namespace {

// Design sizes; the layout measures the controls, so these decide the window's geometry.
constexpr int List_Height = 22;
constexpr int Edit_Height = 21;
constexpr int Check_Height = 17;
constexpr int Label_Height = 16;
constexpr int Box_Width = 296;
// A collapsed box shrinks to this height, which still shows its caption and frame. The layout
// keeps it as the box's current height while the box stays collapsed.
constexpr int Collapsed_Height = 26;
// The collapse and expand buttons of a box share one spot at x 280, inside the 296-pixel box, and
// only one of them shows at a time.
constexpr int Box_Button_Size = 11;

// The widget gets its parent at creation, so Qt deletes it with the dialog. The object name
// matters: Move_GroupBoxs finds J1939 controls by the names ParGen_Move_GroupBoxs returns.
template <typename W>
W* Make(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    return w;
}

QLabel* Make_Label(QWidget* parent, const char* name, int left, int top)
{
    // The width 60 is only a start: Set_Lang fits each label to its text.
    return Make<QLabel>(parent, name, left, top, 60, Label_Height);
}

// Labels and check boxes grow with their (translated) text; their height stays the design one.
void Fit_Width(QWidget* w)
{
    w->resize(w->sizeHint().width(), w->height());
}

// A 7x7 minus sign, a line across row 3; `plus` adds the line down column 3.
QIcon Box_Glyph(bool plus)
{
    QPixmap pm(7, 7);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, 3, 6, 3);
    if (plus)
        p.drawLine(3, 0, 3, 6);
    return QIcon(pm);
}

QToolButton* Make_Box_Button(QGroupBox* box, const QString& name, bool plus)
{
    auto* b = new QToolButton(box);
    b->setObjectName(name);
    b->setGeometry(280, 10, Box_Button_Size, Box_Button_Size);
    b->setIcon(Box_Glyph(plus));
    b->setIconSize(QSize(7, 7));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The file stores check boxes as "1" or "0", which is what Show_Values compares with.
QString Check_Text(const QCheckBox* c)
{
    return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// Measured in the parent's coordinates, which is what the layout input's bottoms expect.
int Bottom(const QWidget* w)
{
    return w->y() + w->height();
}

} // namespace

TFParGen::TFParGen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FParGen"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The controls must exist before FormCreate, which lays them out and fills their texts.
    Create_Controls();
    FormCreate();
}

void TFParGen::Create_Controls()
{
    L_SW_Code = Make<QLabel>(this, "L_SW_Code", 8, 4, 296, 36);
    QFont big = L_SW_Code->font();
    big.setPointSize(20);
    big.setBold(true);
    L_SW_Code->setFont(big);
    L_SW_Desc = Make<QLabel>(this, "L_SW_Desc", 8, 44, 296, 20);
    auto* confName = new Conf_Name_Label(this);
    confName->setGeometry(144, 14, 160, 20);
    confName->setMaximumWidth(160);
    confName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont desc = L_SW_Desc->font();
    desc.setBold(true);
    L_SW_Desc->setFont(desc);
    // The caption sits on the frame line, so a collapsed box still shows a frame below it.
    Set_Window_Style(
        this,
        QStringLiteral(
            "QGroupBox { border: 1px solid palette(mid); border-radius: 3px; margin-top: 7px; }"
            "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
            " left: 8px; top: 0px; }"));

    // These tops and heights are design values; Move_GroupBoxs replaces them and keeps only the
    // widths.
    GB_Select_Device = Make<QGroupBox>(this, "GB_Select_Device", 8, 70, Box_Width, 58);
    CB_Select_Device =
        Make<QComboBox>(GB_Select_Device, "CB_Select_Device", 16, 21, 256, List_Height);

    GB_J1939 = Make<QGroupBox>(this, "GB_J1939", 8, 134, Box_Width, 192);
    L_J1939_Baud = Make_Label(GB_J1939, "L_J1939_Baud", 16, 24);
    CB_Baud_J1939 = Make<QComboBox>(GB_J1939, "CB_Baud_J1939", 84, 21, 140, List_Height);
    L_J1939_SendType = Make_Label(GB_J1939, "L_J1939_SendType", 16, 58);
    // Wide enough for the translated entries.
    CB_J1939_SendType = Make<QComboBox>(GB_J1939, "CB_J1939_SendType", 84, 55, 180, List_Height);
    L_J1939_SendTimer = Make_Label(GB_J1939, "L_J1939_SendTimer", 16, 92);
    E_J1939_SendTimer = Make<QLineEdit>(GB_J1939, "E_J1939_SendTimer", 148, 89, 76, Edit_Height);
    L_J1939_TO = Make_Label(GB_J1939, "L_J1939_TO", 16, 126);
    E_J1939_TO = Make<QLineEdit>(GB_J1939, "E_J1939_TO", 148, 123, 76, Edit_Height);
    CB_J1939_En_Peer = Make<QCheckBox>(GB_J1939, "CB_J1939_En_Peer", 16, 160, 200, Check_Height);
    // The device ID shares its place with the timeout line of the other arrangement; the layout
    // moves or hides one of them.
    L_J1939_DevID = Make_Label(GB_J1939, "L_J1939_DevID", 16, 126);
    E_J1939_DevID = Make<QLineEdit>(GB_J1939, "E_J1939_DevID", 148, 123, 76, Edit_Height);
    // Two lines under the field, in every language.
    L_J1939_DevID_Note = Make<QLabel>(GB_J1939, "L_J1939_DevID_Note", 16, 148, Box_Width - 32,
                                      2 * Label_Height);
    L_J1939_DevID_Note->setWordWrap(true);
    L_J1939_DevID_Note->setStyleSheet(QStringLiteral("QLabel { color: #7A4E00; }"));

    GB_DeviceNet_Slave = Make<QGroupBox>(this, "GB_DeviceNet_Slave", 8, 332, Box_Width, 92);
    L_DeviceNet_Slave_IDDev = Make_Label(GB_DeviceNet_Slave, "L_DeviceNet_Slave_IDDev", 16, 24);
    E_DeviceNet_Slave_IDDev =
        Make<QLineEdit>(GB_DeviceNet_Slave, "E_DeviceNet_Slave_IDDev", 148, 21, 76, Edit_Height);
    L_DeviceNet_Slave_Baud = Make_Label(GB_DeviceNet_Slave, "L_DeviceNet_Slave_Baud", 16, 58);
    CB_DeviceNet_Slave_Baud =
        Make<QComboBox>(GB_DeviceNet_Slave, "CB_DeviceNet_Slave_Baud", 84, 55, 140, List_Height);

    // Each address takes a line of four fields under its own caption line.
    GB_Ethernet = Make<QGroupBox>(this, "GB_Ethernet", 8, 397, Box_Width, 190);
    L_Ethernet_IP = Make_Label(GB_Ethernet, "L_Ethernet_IP", 16, 24);
    L_Ethernet_SM = Make_Label(GB_Ethernet, "L_Ethernet_SM", 16, 79);
    // Each line has four 44-pixel fields 56 pixels apart, at lefts 16, 72, 128 and 184, with a dot
    // label after each of the first three. Example: the stem "E_Ethernet_IP" gives the fields
    // E_Ethernet_IP1..4 and the dots L_Ethernet_IP_Dot1..3.
    const auto addressLine = [this](std::array<QLineEdit*, 4>& fields, const char* stem, int top) {
        for (int i = 0; i < 4; ++i) {
            const int left = 16 + i * 56;
            const QByteArray name = QByteArray(stem) + QByteArray::number(i + 1);
            fields[i] = Make<QLineEdit>(GB_Ethernet, name.constData(), left, top, 44, Edit_Height);
            if (i < 3) {
                const QByteArray dotName =
                    "L_" + QByteArray(stem).mid(2) + "_Dot" + QByteArray::number(i + 1);
                auto* dot = Make<QLabel>(GB_Ethernet, dotName.constData(), left + 44, top + 3, 12,
                                         Label_Height);
                dot->setText(QStringLiteral("."));
                dot->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            }
        }
    };
    addressLine(E_Ethernet_IP, "E_Ethernet_IP", 44);
    addressLine(E_Ethernet_SM, "E_Ethernet_SM", 99);
    CB_Ethernet_EN_GAT =
        Make<QCheckBox>(GB_Ethernet, "CB_Ethernet_EN_GAT", 16, 134, 200, Check_Height);
    addressLine(E_Ethernet_GAT, "E_Ethernet_GAT", 154);
    // The chain runs IP, mask, then gateway, each left to right. KeyPress follows this order when
    // '.' is typed.
    for (int i = 0; i < 4; ++i) {
        m_addressChain[i] = E_Ethernet_IP[i];
        m_addressChain[4 + i] = E_Ethernet_SM[i];
        m_addressChain[8 + i] = E_Ethernet_GAT[i];
    }
    for (QLineEdit* e : m_addressChain)
        e->installEventFilter(this);
    for (const auto* group : {&E_Ethernet_IP, &E_Ethernet_SM, &E_Ethernet_GAT})
        Spread_Pasted_Address(*group);
    // A field keeps the stored text whole: the line edit's own limit would cut it on loading.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->setMaxLength(std::numeric_limits<int>::max());

    // These positions and texts are temporary: Move_GroupBoxs sets the top and Set_Lang the texts.
    Btn_OK = Make<QPushButton>(this, "Btn_OK", 64, 437, 84, 28);
    Btn_Cancel = Make<QPushButton>(this, "Btn_Cancel", 164, 437, 84, 28);
    Btn_OK->setText(QStringLiteral("OK"));
    Btn_Cancel->setText(QStringLiteral("Cancel"));
    // Enter in a field must not press a button behind the user's back.
    for (QPushButton* b : {Btn_OK, Btn_Cancel})
        b->setAutoDefault(false);

    // Each box keeps its group, its two buttons, a pointer to its expanded flag and its first-line
    // controls. Collapsing hides the first line at once, and Move_GroupBoxs hides the rest.
    m_boxes = {Box{GB_Select_Device,
                   Make_Box_Button(GB_Select_Device, "Btn_Select_Device_Collapse", false),
                   Make_Box_Button(GB_Select_Device, "Btn_Select_Device_Expande", true),
                   &GB_Select_Device_Visible,
                   {CB_Select_Device}},
               Box{GB_J1939,
                   Make_Box_Button(GB_J1939, "Btn_J1939_Collapse", false),
                   Make_Box_Button(GB_J1939, "Btn_J1939_Expande", true),
                   &GB_J1939_Visible,
                   {L_J1939_Baud, CB_Baud_J1939}},
               Box{GB_DeviceNet_Slave,
                   Make_Box_Button(GB_DeviceNet_Slave, "Btn_DeviceNet_Slave_Collapse", false),
                   Make_Box_Button(GB_DeviceNet_Slave, "Btn_DeviceNet_Slave_Expande", true),
                   &GB_DeviceNet_Slave_Visible,
                   {L_DeviceNet_Slave_IDDev, E_DeviceNet_Slave_IDDev}},
               Box{GB_Ethernet,
                   Make_Box_Button(GB_Ethernet, "Btn_Ethernet_Collapse", false),
                   Make_Box_Button(GB_Ethernet, "Btn_Ethernet_Expande", true),
                   &GB_Ethernet_Visible,
                   {L_Ethernet_IP}}};

    CB_Baud_J1939->addItems(Can_Baud_Items());
    CB_DeviceNet_Slave_Baud->addItems(Net_Baud_Items());

    // currentIndexChanged and textChanged also fire on changes made in code, which is why FormShow
    // clears Is_Change after filling the controls. The check boxes use clicked, which setChecked
    // does not emit.
    for (QComboBox* c :
         {CB_Select_Device, CB_Baud_J1939, CB_J1939_SendType, CB_DeviceNet_Slave_Baud})
        connect(c, &QComboBox::currentIndexChanged, this, &TFParGen::On_Change);
    for (QLineEdit* e : {E_J1939_SendTimer, E_J1939_TO, E_J1939_DevID, E_DeviceNet_Slave_IDDev})
        connect(e, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    for (QLineEdit* e : m_addressChain)
        connect(e, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    for (QCheckBox* c : {CB_J1939_En_Peer, CB_Ethernet_EN_GAT})
        connect(c, &QCheckBox::clicked, this, &TFParGen::On_Click);
    for (const Box& b : m_boxes) {
        connect(b.collapse, &QToolButton::clicked, this, &TFParGen::Btn_GB_Collapse);
        connect(b.expand, &QToolButton::clicked, this, &TFParGen::Btn_GB_Expande);
    }
    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);
}

void TFParGen::FormCreate()
{
    // Collapse_Expand_Creation must set every box expanded before Move_GroupBoxs reads the flags.
    // Set_Lang comes last because the labels' widths depend on their texts.
    L_SW_Code->setText(Shared.SW_Code);
    Collapse_Expand_Creation();
    Move_GroupBoxs();
    Set_Lang();
}

void TFParGen::Set_Lang()
{
    setWindowTitle(Msg(400));
    L_SW_Desc->setText(Msg(401));
    GB_Select_Device->setTitle(Msg(402));
    GB_J1939->setTitle(Msg(405));
    GB_DeviceNet_Slave->setTitle(Msg(413));
    GB_Ethernet->setTitle(Msg(416));
    // The window has no slots of its own for its buttons; the dialogs' common ones serve.
    Btn_OK->setText(Msg(Msg_Box_Yes + 2));
    Btn_Cancel->setText(Msg(Msg_Box_Yes + 3));

    const std::pair<QWidget*, int> hints[] = {{CB_Select_Device, 422},
                                              {CB_Baud_J1939, 423},
                                              {CB_J1939_SendType, 424},
                                              {E_J1939_SendTimer, 425},
                                              {E_J1939_TO, 426},
                                              {CB_J1939_En_Peer, 427},
                                              {E_J1939_DevID, 461},
                                              {E_DeviceNet_Slave_IDDev, 428},
                                              {CB_DeviceNet_Slave_Baud, 429},
                                              {CB_Ethernet_EN_GAT, 438}};
    for (const auto& [w, n] : hints)
        w->setToolTip(Msg(n));
    // Field i of each address gets the next message in its run, for example 430 + i for the IP
    // fields.
    for (int i = 0; i < 4; ++i) {
        E_Ethernet_IP[i]->setToolTip(Msg(430 + i));
        E_Ethernet_SM[i]->setToolTip(Msg(434 + i));
        E_Ethernet_GAT[i]->setToolTip(Msg(439 + i));
    }
    for (const Box& b : m_boxes) {
        b.collapse->setToolTip(Msg(420));
        b.expand->setToolTip(Msg(421));
    }

    const std::pair<QLabel*, int> labels[] = {
        {L_J1939_Baud, 406},           {L_J1939_SendType, 407},
        {L_J1939_SendTimer, 410},      {L_J1939_TO, 411},
        {L_J1939_DevID, 460},          {L_DeviceNet_Slave_IDDev, 414},
        {L_DeviceNet_Slave_Baud, 415}, {L_Ethernet_IP, 417},
        {L_Ethernet_SM, 418}};
    for (const auto& [l, n] : labels) {
        l->setText(Msg(n));
        Fit_Width(l);
    }
    L_J1939_DevID_Note->setText(Msg(251));
    CB_J1939_En_Peer->setText(Msg(412));
    CB_Ethernet_EN_GAT->setText(Msg(419));
    Fit_Width(CB_J1939_En_Peer);
    Fit_Width(CB_Ethernet_EN_GAT);

    // Rebuilding the lists selects entry 0 again, so Set_Lang run after a load would drop the
    // shown device and send type. Filling the device list emits currentIndexChanged, which runs
    // On_Change.
    CB_Select_Device->clear();
    CB_Select_Device->addItems({Msg(403), Msg(404)});
    CB_Select_Device->setCurrentIndex(0);
    CB_J1939_SendType->clear();
    CB_J1939_SendType->addItems({Msg(408), Msg(409)});
    CB_J1939_SendType->setCurrentIndex(0);
}

void TFParGen::Collapse_Expand_Creation()
{
    // Every box starts expanded, with its collapse button shown and its expand button hidden.
    for (const Box& b : m_boxes) {
        *b.expanded = true;
        b.collapse->move(280, 10);
        b.expand->move(280, 10);
        if (b.collapse->isHidden()) // see Move_GroupBoxs
            b.collapse->show();
        b.expand->hide();
    }
}

void TFParGen::Move_GroupBoxs()
{
    // Only measurements and flags go in, so the layout rules stay in ParGen_Move_GroupBoxs.
    ParGen_Layout_Input in;
    in.Device_Position = CB_Select_Device->currentIndex();
    in.Select_Device_Visible = GB_Select_Device_Visible;
    in.J1939_Visible = GB_J1939_Visible;
    in.DeviceNet_Slave_Visible = GB_DeviceNet_Slave_Visible;
    in.Ethernet_Visible = GB_Ethernet_Visible;
    in.Select_Device_Height = GB_Select_Device->height();
    in.J1939_Height = GB_J1939->height();
    in.DeviceNet_Slave_Height = GB_DeviceNet_Slave->height();
    in.Ethernet_Height = GB_Ethernet->height();
    in.Select_Device_Bottom = Bottom(CB_Select_Device);
    in.DeviceNet_Baud_Bottom = Bottom(CB_DeviceNet_Slave_Baud);
    in.Ethernet_GAT4_Bottom = Bottom(E_Ethernet_GAT[3]);
    in.En_Peer_Height = CB_J1939_En_Peer->height();
    in.DevID_Height = E_J1939_DevID->height();
    in.DevID_Note_Height = L_J1939_DevID_Note->height();

    const ParGen_Layout out = ParGen_Move_GroupBoxs(in);
    const std::pair<QGroupBox*, const ParGen_Box_Place*> boxes[] = {
        {GB_Select_Device, &out.GB_Select_Device},
        {GB_J1939, &out.GB_J1939},
        {GB_DeviceNet_Slave, &out.GB_DeviceNet_Slave},
        {GB_Ethernet, &out.GB_Ethernet}};
    for (const auto& [box, place] : boxes) {
        // A box that is not shown keeps its old geometry, since only a shown box is placed.
        if (place->Shown)
            box->setGeometry(place->Left, place->Top, box->width(), place->Height);
        // Showing a box that was never hidden is not a no-op: it polishes the box and all its
        // controls at once, which the window's own first showing does when it is needed.
        if (box->isHidden() == place->Shown)
            box->setVisible(place->Shown);
    }
    // Every name in J1939_Shown must be a direct child of GB_J1939 with that objectName.
    for (const ParGen_Control_Place& c : out.J1939_Shown)
        GB_J1939->findChild<QWidget*>(c.Name, Qt::FindDirectChildrenOnly)->move(c.Left, c.Top);
    // A collapsed box hides all its controls, not only the first line: controls cut off below
    // its edge would still take the focus, and typing would change values out of sight.
    for (const Box& b : m_boxes)
        for (QWidget* w : b.group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != b.collapse && w != b.expand) {
                // J1939_Hidden names only J1939 controls, so for the other boxes only the expanded
                // flag decides.
                const bool shown = *b.expanded && !out.J1939_Hidden.contains(w->objectName());
                if (w->isHidden() == shown)
                    w->setVisible(shown);
            }
    // Only the tops move; the buttons keep their lefts.
    Btn_OK->move(Btn_OK->x(), out.Buttons_Top);
    Btn_Cancel->move(Btn_Cancel->x(), out.Buttons_Top);
    setFixedSize(out.Client_Width, out.Client_Height);
}

int TFParGen::exec()
{
    // Loaded before the modal loop starts: a window that never shows could not end that loop.
    if (!Guarded([this] { FormShow(); })) {
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    // This tells setVisible that exec already loaded, so the file is read once per showing.
    m_shownLoaded = true;
    return QDialog::exec();
}

// A showing that does not come through exec loads here. If that load fails, the window stays
// hidden. std::exchange clears the flag, so the next showing reads the file again. The window is
// centred on its screen's available area each time it appears.
void TFParGen::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        const bool loaded = std::exchange(m_shownLoaded, false);
        if (!loaded && !Guarded([this] { FormShow(); }))
            return;
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::setVisible(visible);
}

void TFParGen::FormShow()
{
    // Read everything before touching a control: a broken file leaves the window as it was.
    std::optional<Folder_Lock> reading(std::in_place, QFileInfo(Shared.File_ParGen).absolutePath(),
                                       Folder_Lock::Shared);
    // The lock is held only for these reads; reset() drops it before any control changes.
    const ParGen_Load load = Read_ParGen(Shared.File_ParGen);
    // Remembered for Confirm_Reduced_Tables: only a change from the full layout to the reduced one
    // asks about frame rows.
    m_loadedReduced = Is_Device_Without_Ethernet(Shared.File_ParGen);
    m_stamp = File_Stamp::Of(Shared.File_ParGen);
    reading.reset();
    Show_Values(ParGen_As_Shown(load.values));
    // Filling the controls fired the change signals, so the flag is cleared only after
    // Show_Values.
    Is_Change = false;
    // The loaded device type may pick the other J1939 arrangement.
    Move_GroupBoxs();
}

void TFParGen::Show_Values(const ParGen_Settings& shown)
{
    // QString::toInt gives 0 for a text that is not a number, so the first entry is selected then.
    CB_Select_Device->setCurrentIndex(shown.Device_Type.toInt());
    CB_Baud_J1939->setCurrentIndex(shown.Can_Baud.toInt());
    CB_J1939_SendType->setCurrentIndex(shown.How_Send.toInt());
    E_J1939_SendTimer->setText(shown.Delay_Send);
    E_J1939_TO->setText(shown.TimeOut_Data);
    CB_J1939_En_Peer->setChecked(shown.PeerToPeer == QLatin1String("1"));
    E_J1939_DevID->setText(shown.J1939_Device_ID);
    E_DeviceNet_Slave_IDDev->setText(shown.Net_Dev_Id);
    CB_DeviceNet_Slave_Baud->setCurrentIndex(shown.Net_Baud.toInt());
    const QString* ip[] = {&shown.Ethernet_IP1, &shown.Ethernet_IP2, &shown.Ethernet_IP3,
                           &shown.Ethernet_IP4};
    const QString* sm[] = {&shown.Ethernet_SM1, &shown.Ethernet_SM2, &shown.Ethernet_SM3,
                           &shown.Ethernet_SM4};
    const QString* gat[] = {&shown.Ethernet_GAT1, &shown.Ethernet_GAT2, &shown.Ethernet_GAT3,
                            &shown.Ethernet_GAT4};
    for (int i = 0; i < 4; ++i) {
        E_Ethernet_IP[i]->setText(*ip[i]);
        E_Ethernet_SM[i]->setText(*sm[i]);
        E_Ethernet_GAT[i]->setText(*gat[i]);
    }
    CB_Ethernet_EN_GAT->setChecked(shown.Ethernet_EN_GAT == QLatin1String("1"));
}

ParGen_Settings TFParGen::Values() const
{
    ParGen_Settings s;
    // A list with nothing selected stores -1.
    s.Device_Type = QString::number(CB_Select_Device->currentIndex());
    s.Can_Baud = QString::number(CB_Baud_J1939->currentIndex());
    // CAN_Type is always written as "1"; no control sets it.
    s.CAN_Type = QStringLiteral("1");
    s.How_Send = QString::number(CB_J1939_SendType->currentIndex());
    s.Delay_Send = E_J1939_SendTimer->text();
    s.TimeOut_Data = E_J1939_TO->text();
    s.PeerToPeer = Check_Text(CB_J1939_En_Peer);
    s.J1939_Device_ID = E_J1939_DevID->text();
    s.Net_Dev_Id = E_DeviceNet_Slave_IDDev->text();
    s.Net_Baud = QString::number(CB_DeviceNet_Slave_Baud->currentIndex());
    QString* ip[] = {&s.Ethernet_IP1, &s.Ethernet_IP2, &s.Ethernet_IP3, &s.Ethernet_IP4};
    QString* sm[] = {&s.Ethernet_SM1, &s.Ethernet_SM2, &s.Ethernet_SM3, &s.Ethernet_SM4};
    QString* gat[] = {&s.Ethernet_GAT1, &s.Ethernet_GAT2, &s.Ethernet_GAT3, &s.Ethernet_GAT4};
    for (int i = 0; i < 4; ++i) {
        *ip[i] = E_Ethernet_IP[i]->text();
        *sm[i] = E_Ethernet_SM[i]->text();
        *gat[i] = E_Ethernet_GAT[i]->text();
    }
    s.Ethernet_EN_GAT = Check_Text(CB_Ethernet_EN_GAT);
    return s;
}

bool TFParGen::Controllo_Dati()
{
    // Zero means every check passed; anything else is the message of the first failure.
    const int failure = ParGen_First_Failure(Values());
    if (failure == 0)
        return true;
    Ui().Error_Box(Msg(failure));
    return false;
}

void TFParGen::Btn_OKClick()
{
    // The order matters: the checks run first, then the question about dropped frame rows, then
    // the save. Declining or failing any step keeps the window open. Reload re-reads the file into
    // the controls, which replaces the edits.
    Guarded([this] {
        if (!Controllo_Dati())
            return;
        const ParGen_Settings values = Values();
        if (!Confirm_Reduced_Tables(values))
            return;
        switch (Save_Unless_Changed(Shared.File_ParGen, m_stamp,
                                    [&] { Write_ParGen(Shared.File_ParGen, values); })) {
        case Save_Over::Write:
            accept();
            break;
        case Save_Over::Reload:
            FormShow();
            break;
        case Save_Over::Stay:
            break;
        }
    });
}

bool TFParGen::Confirm_Reduced_Tables(const ParGen_Settings& values)
{
    // The question is asked only when the stored file was not reduced and the new device type is
    // "0".
    if (m_loadedReduced || values.Device_Type != QLatin1String("0"))
        return true;
    QString lost;
    for (const Frame_Table_Kind* kind : {&Receive_Table, &Send_Table}) {
        // The pointer to member picks this table's file in the active configuration. Example: a
        // receive file with 20 rows against 16 reduced data rows reports 4.
        const int rows = Stored_Rows_Beyond(*kind, Shared.*kind->file_path, true);
        if (rows > 0)
            lost += QLatin1Char('\n') + Msg(kind->msg) + Msg(463) + QString::number(rows);
    }
    // No lost rows means no question. Otherwise each table adds one line: its caption, a text and
    // the count.
    return lost.isEmpty() || Ui().Confirm_Box(Msg(462) + lost + QLatin1Char('\n') + Msg(464));
}

void TFParGen::Btn_CancelClick()
{
    // The question is asked only after an edit; declining it keeps the dialog open.
    if (Is_Change && !Ui().Confirm_Box(Msg(458)))
        return;
    reject();
}

void TFParGen::On_Change()
{
    Is_Change = true;
    // Only the device type changes the layout, by switching the J1939 arrangement and the Ethernet
    // box.
    if (sender() == CB_Select_Device)
        Move_GroupBoxs();
}

void TFParGen::On_Click()
{
    Is_Change = true;
}

TFParGen::Box* TFParGen::Box_Of_Button(QObject* button)
{
    // Finds the box whose collapse or expand button sent the click; null for any other sender.
    for (Box& b : m_boxes)
        if (b.collapse == button || b.expand == button)
            return &b;
    return nullptr;
}

void TFParGen::Btn_GB_Collapse()
{
    Box* b = Box_Of_Button(sender());
    if (!b)
        return;
    // Resized before Move_GroupBoxs, which keeps the current height of a collapsed box.
    b->group->resize(b->group->width(), Collapsed_Height);
    for (QWidget* w : b->firstLine)
        w->hide();
    b->collapse->hide();
    b->expand->show();
    *b->expanded = false;
    Move_GroupBoxs();
}

void TFParGen::Btn_GB_Expande()
{
    Box* b = Box_Of_Button(sender());
    if (!b)
        return;
    // No height is set here: Move_GroupBoxs sizes an expanded box to its last control.
    for (QWidget* w : b->firstLine)
        w->show();
    b->collapse->show();
    b->expand->hide();
    *b->expanded = true;
    Move_GroupBoxs();
}

bool TFParGen::KeyPress(QLineEdit* field)
{
    // Fields outside the chain return false, so a '.' typed there is entered normally.
    const auto it = std::find(m_addressChain.begin(), m_addressChain.end(), field);
    if (it == m_addressChain.end())
        return false;
    const auto next = it + 1;
    // The focus moves only to a next field that is visible and enabled. The '.' is consumed
    // anyway, so it is never typed into an address field, not even the last one.
    if (next != m_addressChain.end() && (*next)->isVisible() && (*next)->isEnabled())
        (*next)->setFocus(Qt::TabFocusReason);
    return true;
}

bool TFParGen::eventFilter(QObject* watched, QEvent* e)
{
    // Matches the text of the key, so any key that produces '.' moves on.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->text() == QLatin1String("."))
        if (auto* field = qobject_cast<QLineEdit*>(watched); field && KeyPress(field))
            return true;
    return QDialog::eventFilter(watched, e);
}

void TFParGen::FormActivate()
{
    // Brings the title bar back on screen when the frame starts above the top edge.
    if (frameGeometry().top() < 0)
        move(x(), 0);
}

bool TFParGen::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TFParGen::keyPressEvent(QKeyEvent* e)
{
    // Escape is the Cancel button, so changes are not dropped without the question.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Other key combinations, Escape with modifiers included, go to QDialog.
        Btn_CancelClick();
        return;
    }
    QDialog::keyPressEvent(e);
}
