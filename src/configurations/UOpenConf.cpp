/*
 * Chooses a configuration folder to open and duplicates, renames or deletes folders in place. SL
 * holds the sorted folder names of Shared.Dir_Projects. Refresh_List reloads it, rebuilds the
 * list, picks a current row and reapplies the filter. Apply_Filter hides the names that don't
 * match and moves the current row onto a visible one. Update_Buttons enables the commands from
 * Selected_Name, which ignores a hidden row. Name_Conf carries the chosen name out after accept,
 * and it keeps its last value while no row is current.
 */
#include "configurations/UOpenConf.h"

#include "app/UComon.h"
#include "app/UserInteraction.h"
#include "app/Settings.h"
#include "configurations/ConfigFolders.h"
#include "language/ULanguage.h"
#include "widgets/Panels.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TFOpenConf::TFOpenConf(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FOpenConf"));
    Set_Window_Look(this);
    const Dialog_Frame frame = New_Dialog_Frame(this);
    L_SW_Code = frame.code;
    L_SW_Desc = frame.subtitle;
    Btn_OK = frame.ok;
    Btn_OK->setDefault(true);
    Btn_Cancel = frame.cancel;
    // Enter goes to OK even while Cancel has focus.
    Btn_Cancel->setAutoDefault(false);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    E_Filter = new QLineEdit(this);
    E_Filter->setObjectName(QStringLiteral("E_Filter"));
    E_Filter->setClearButtonEnabled(true);
    // Lets Down in the filter move into the list; see eventFilter.
    E_Filter->installEventFilter(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(6);
    for (auto [button, name] : {std::pair{&Btn_Duplicate, "Btn_Duplicate"},
                                std::pair{&Btn_Rename, "Btn_Rename"},
                                std::pair{&Btn_Delete, "Btn_Delete"}}) {
        *button = new QPushButton(this);
        (*button)->setObjectName(QLatin1String(name));
        (*button)->setAutoDefault(false); // Enter stays with OK
        actions->addWidget(*button);
    }
    actions->addStretch();

    L_Projects_Dir = new QLabel(this);
    L_Projects_Dir->setObjectName(QStringLiteral("L_Projects_Dir"));
    L_Projects_Dir->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Set_Grey(L_Projects_Dir);
    // A long path is elided to the width the window gives, never widening the window.
    L_Projects_Dir->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    frame.body->addWidget(Label1);
    frame.body->addWidget(E_Filter);
    frame.body->addWidget(ListBox1, 1);
    frame.body->addLayout(actions);
    frame.body->addWidget(L_Projects_Dir);

    // The list's context menu holds the same commands; F2 and Delete work in the list.
    auto newAction = [this](const char* name, const QKeySequence& key) {
        auto* a = new QAction(ListBox1);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetShortcut);
        ListBox1->addAction(a);
        return a;
    };
    // Has no key; it is reached from the context menu, and double-click does the same.
    Act_Open = newAction("Act_Open", {});
    Act_Duplicate = newAction("Act_Duplicate", {});
    Act_Rename = newAction("Act_Rename", QKeySequence(Qt::Key_F2));
    Act_Delete = newAction("Act_Delete", QKeySequence::Delete);
    // The context menu shows the actions added to the list, in the order they were added.
    ListBox1->setContextMenuPolicy(Qt::ActionsContextMenu);

    // A current row of -1 sends empty text; Name_Conf then keeps the name chosen before, and only
    // the buttons change.
    connect(ListBox1, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (ListBox1->currentRow() >= 0)
            Name_Conf = text;
        Update_Buttons();
    });
    // Double-click opens at once, even past a disabled OK.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        Name_Conf = item->text();
        accept();
    });
    connect(E_Filter, &QLineEdit::textChanged, this, [this] { Apply_Filter(); });
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Checks the same conditions as the enabled OK and a visible selection, so the menu cannot
    // open a hidden or absent row.
    connect(Act_Open, &QAction::triggered, this, [this] {
        if (Btn_OK->isEnabled() && !Selected_Name().isEmpty())
            accept();
    });
    // Turns a member handler into a slot that runs it inside Guarded. A failing duplicate, rename
    // or delete then ends in one place.
    const auto guarded = [this](void (TFOpenConf::*handler)()) {
        return [this, handler] { Guarded([this, handler] { (this->*handler)(); }); };
    };
    connect(Btn_Duplicate, &QPushButton::clicked, this, guarded(&TFOpenConf::Btn_DuplicateClick));
    connect(Act_Duplicate, &QAction::triggered, this, guarded(&TFOpenConf::Btn_DuplicateClick));
    connect(Btn_Rename, &QPushButton::clicked, this, guarded(&TFOpenConf::Btn_RenameClick));
    connect(Act_Rename, &QAction::triggered, this, guarded(&TFOpenConf::Btn_RenameClick));
    connect(Btn_Delete, &QPushButton::clicked, this, guarded(&TFOpenConf::Btn_DeleteClick));
    connect(Act_Delete, &QAction::triggered, this, guarded(&TFOpenConf::Btn_DeleteClick));

    resize(377, 351);
    Set_Lang();
    Update_Buttons();
}

void TFOpenConf::Set_Lang()
{
    setWindowTitle(Msg(200));
    L_SW_Desc->setText(Msg(201));
    Label1->setText(Msg(202));
    Btn_OK->setText(Msg(203));
    Btn_Cancel->setText(Msg(204));
    ListBox1->setToolTip(Msg(205));
    Btn_OK->setToolTip(Msg(206));
    Btn_Cancel->setToolTip(Msg(207));
    Btn_Duplicate->setText(Msg(113));
    Btn_Rename->setText(Msg(114));
    Btn_Delete->setText(Msg(115));
    Btn_Duplicate->setToolTip(Msg(116));
    Btn_Rename->setToolTip(Msg(117));
    Btn_Delete->setToolTip(Msg(118));
    Act_Open->setText(Msg(119));
    Act_Duplicate->setText(Msg(113));
    Act_Rename->setText(Msg(114));
    Act_Delete->setText(Msg(115));
    E_Filter->setToolTip(Msg(120));
    E_Filter->setPlaceholderText(Msg(121));
    // The folder label's prefix is a message, so it is rebuilt with the language.
    Show_Projects_Folder();
}

void TFOpenConf::Load_Existing_Configuration()
{
    SL = Configuration_Folders(Shared.Dir_Projects);
    // Search_Open_Conf and Refresh_List index into SL, so the list shows exactly this sorted
    // order.
    Sort_Configuration_Names(SL);
}

int TFOpenConf::Search_Open_Conf(const QString& name) const
{
    return Search_Configuration(SL, name);
}

void TFOpenConf::FormShow()
{
    {
        // Blocked so that clearing does not filter the list before Refresh_List has rebuilt it;
        // Refresh_List filters once at its end.
        const QSignalBlocker block(E_Filter);
        E_Filter->clear();
    }
    Refresh_List(QString());
    ListBox1->setFocus();
    // Centres on each showing, after the list has its content.
    Centre_On_Screen(this);
}

void TFOpenConf::Refresh_List(const QString& select)
{
    Load_Existing_Configuration();
    {
        // Rebuilding the list is no choice of the user's.
        const QSignalBlocker block(ListBox1);
        ListBox1->clear();
        ListBox1->addItems(SL);
    }
    // Order of choice: the name asked for, then the active configuration, then the first row.
    // Example: after a duplicate that was cancelled, the source name is asked for and chosen
    // again.
    int index = select.isEmpty() ? -1 : int(SL.indexOf(select));
    if (index < 0)
        index = Search_Open_Conf(Active_Configuration_Name());
    if (index < 0 && !SL.isEmpty())
        index = 0;
    if (index >= 0) {
        ListBox1->setCurrentRow(index);
        // Set directly, besides any currentTextChanged the row change sends, so Name_Conf always
        // names the row chosen here.
        Name_Conf = SL[index];
    }
    if (!select.isEmpty() && index >= 0 && SL[index] == select
        && !SL[index].contains(E_Filter->text(), Qt::CaseInsensitive)) {
        // The configuration just made must not vanish behind the filter.
        const QSignalBlocker block(E_Filter);
        E_Filter->clear();
    }
    // Runs on every refresh, so the filter typed before still hides names in the rebuilt list.
    Apply_Filter();
    Show_Projects_Folder();
}

void TFOpenConf::Apply_Filter()
{
    const QString filter = E_Filter->text();
    int firstShown = -1;
    for (int i = 0; i < ListBox1->count(); ++i) {
        QListWidgetItem* item = ListBox1->item(i);
        // A case-insensitive substring test, so an empty filter shows every item.
        item->setHidden(!item->text().contains(filter, Qt::CaseInsensitive));
        if (!item->isHidden() && firstShown < 0)
            firstShown = i;
    }
    QListWidgetItem* current = ListBox1->currentItem();
    if (!current || current->isHidden()) {
        if (firstShown >= 0) {
            // Not blocked: currentTextChanged updates Name_Conf to the first visible name.
            ListBox1->setCurrentRow(firstShown);
        } else {
            // Nothing matches: nothing may be opened by Enter, and Name_Conf stays as it was.
            const QSignalBlocker block(ListBox1);
            ListBox1->setCurrentRow(-1);
        }
    }
    Update_Buttons();
}

void TFOpenConf::Update_Buttons()
{
    // A hidden current row counts as no selection, so a filter can disable the commands without
    // clearing the row.
    const bool selected = !Selected_Name().isEmpty();
    for (QPushButton* b : {Btn_Duplicate, Btn_Rename, Btn_Delete})
        b->setEnabled(selected);
    for (QAction* a : {Act_Open, Act_Duplicate, Act_Rename, Act_Delete})
        a->setEnabled(selected);
    // An empty list still opens the name held from before; a filter matching nothing does not.
    Btn_OK->setEnabled(selected || E_Filter->text().isEmpty());
}

void TFOpenConf::Show_Projects_Folder()
{
    const QString path = QDir::toNativeSeparators(Shared.Dir_Projects);
    L_Projects_Dir->setToolTip(Msg(122) + path);
    // The path gives way in its middle; its beginning and the folder's own name stay.
    const QFontMetrics metrics = L_Projects_Dir->fontMetrics();
    // Before the first layout the label may have no width, so room is 0 or less and the full path
    // is shown; resizeEvent then elides it.
    const int room = L_Projects_Dir->contentsRect().width() - metrics.horizontalAdvance(Msg(122));
    L_Projects_Dir->setText(Msg(122)
                            + (room > 0 ? metrics.elidedText(path, Qt::ElideMiddle, room) : path));
}

QString TFOpenConf::Selected_Name() const
{
    const QListWidgetItem* item = ListBox1->currentItem();
    return item && !item->isHidden() ? item->text() : QString();
}

// Asks for a name until act accepts it. act returns 0 on success, else a refusal code that
// Refusal_Text turns into the error shown, and the dialog reopens with the name as typed. Cancel
// returns an empty name, so callers read empty as "nothing changed".
QString TFOpenConf::Ask_Name(int title, int prompt, const QString& current,
                             const QString& proposed,
                             const std::function<int(const QString&)>& act)
{
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("FConf_Name"));
    ask.setInputMode(QInputDialog::TextInput);
    ask.setWindowTitle(Msg(title));
    ask.setLabelText(Msg(prompt) + current);
    ask.setOkButtonText(Msg(Msg_Box_Yes + 2));
    ask.setCancelButtonText(Msg(Msg_Box_Yes + 3));
    QString name = proposed;
    for (;;) {
        ask.setTextValue(name);
        if (Ui().Show_Modal(&ask) != QDialog::Accepted)
            return {};
        name = ask.textValue(); // exactly as typed, as a new configuration's name is taken
        const int refusal = act(name);
        if (refusal == 0)
            return name;
        Ui().Error_Box(Refusal_Text(refusal, Shared.Dir_Projects));
    }
}

// Duplicates the selected configuration under a name the user confirms, proposing a free copy name
// taken from SL.
void TFOpenConf::Btn_DuplicateClick()
{
    const QString from = Selected_Name();
    if (from.isEmpty())
        return;
    const QString made = Ask_Name(123, 124, from, Proposed_Copy_Name(SL, from),
                                  [&](const QString& to) {
                                      return Duplicate_Configuration(Shared.Dir_Projects, from, to);
                                  });
    // Selects the copy, or the source again on cancel. Refresh_List also clears a filter that
    // would hide the copy.
    Refresh_List(made.isEmpty() ? from : made);
    if (!made.isEmpty())
        ListBox1->setFocus(); // the next step is with the copy, not another copy
}

// Renames the selected configuration. Name_Conf follows the rename if it held the old name, so OK
// opens the renamed folder.
void TFOpenConf::Btn_RenameClick()
{
    const QString from = Selected_Name();
    if (from.isEmpty())
        return;
    const QString made = Ask_Name(125, 126, from, from, [&](const QString& to) {
        return Rename_Configuration(Shared.Dir_Projects, from, to);
    });
    if (!made.isEmpty() && Name_Conf == from)
        Name_Conf = made;
    Refresh_List(made.isEmpty() ? from : made);
    // The active configuration's new name is stored at once: should the write at exit fail,
    // the next start would look for a folder that is gone.
    if (!made.isEmpty() && Shared.Conf_Name == made)
        Save_Setting();
}

void TFOpenConf::Btn_DeleteClick()
{
    const QString name = Selected_Name();
    if (name.isEmpty())
        return;
    // The active configuration gets its own warning text before the confirmation.
    const bool active = Is_Active_Configuration(Shared.Dir_Projects, name);
    if (!Ui().Confirm_Box(Msg(active ? 129 : 127) + name + Msg(128)))
        return;
    try {
        Delete_Configuration(Shared.Dir_Projects, name);
    } catch (...) {
        // The list is reread so that it shows the folder as it now is, with the name kept selected
        // if it remains. The error then goes on to Guarded.
        Refresh_List(name);
        throw;
    }
    if (Name_Conf == name)
        Name_Conf.clear();
    // An empty name makes Refresh_List fall back to the active configuration or the first row.
    Refresh_List(QString());
}

void TFOpenConf::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing clears the filter and rereads the folder, so changes made outside the window
    // appear.
    FormShow();
}

void TFOpenConf::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The elided path depends on the label's width, so it is recomputed on every resize.
    Show_Projects_Folder();
}

bool TFOpenConf::eventFilter(QObject* watched, QEvent* event)
{
    // Down in the filter field moves focus to the list and is consumed, so the line edit never
    // sees it.
    if (watched == E_Filter && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        ListBox1->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
