/*
 * Adds the bus-check button to the shared frame editor for the receive table, plus two row helpers
 * used from outside. Add_Row fills the first row with a blank key as one undoable step.
 * Row_Of_Frame finds a filled row by its first three columns compared as numbers. The button opens
 * the bus-check window on the configuration folder and shows it modally.
 */
#include "editors/UReceive_J1939_Frames.h"

#include "app/UComon.h"
#include "app/UserInteraction.h"
#include "buscheck/UBusCheck.h"
#include "configurations/TextToInt.h"
#include "language/ULanguage.h"
#include "widgets/FrameGrid.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QUndoStack>

TFReceive_J1939_Frame::TFReceive_J1939_Frame(QWidget* parent) : Frame_Editor(Receive_Table, parent)
{
    setObjectName(QStringLiteral("FReceive_J1939_Frame"));
    // At the right end of the button row, after its stretch: the table's own buttons stay put.
    Btn_Bus_Check = new QPushButton(this);
    Btn_Bus_Check->setObjectName(QStringLiteral("Btn_Bus_Check"));
    Btn_Bus_Check->setAutoDefault(false);
    connect(Btn_Bus_Check, &QPushButton::clicked, this,
            [this] { Guarded([&] { Btn_Bus_CheckClick(); }); });
    // The button row is taken to be the last item of the editor's layout; when that item is not a
    // box layout, the button is created but placed nowhere.
    if (auto* buttons =
            qobject_cast<QBoxLayout*>(layout()->itemAt(layout()->count() - 1)->layout()))
        buttons->addWidget(Btn_Bus_Check);
    Set_Bus_Check_Texts(); // the editor's own texts are set by Frame_Editor
}

void TFReceive_J1939_Frame::Set_Lang()
{
    Frame_Editor::Set_Lang();
    Set_Bus_Check_Texts();
}

void TFReceive_J1939_Frame::Set_Bus_Check_Texts()
{
    Btn_Bus_Check->setText(Msg(211));
    Btn_Bus_Check->setToolTip(Msg(244));
}

bool TFReceive_J1939_Frame::Add_Row(const Frame_Cells& cells)
{
    int row = -1;
    // Rows are scanned from 1 upward; a row is free when its key column is blank after trimming.
    for (int r = 1; r < sga->Row_Count() && row < 0; ++r)
        if (sga->Cell(Receive_Table.key_column, r).trimmed().isEmpty())
            row = r;
    if (row < 0)
        return false;
    // Each cell records its own change; the macro makes them one step for undo and redo.
    Undo_Stack()->beginMacro(Msg(228));
    // Only columns 1 to Mnemonic_Column are written, and no more than cells holds; a shorter list
    // leaves the later cells of the row unchanged.
    for (int c = 1; c <= Mnemonic_Column && c - 1 < cells.size(); ++c)
        sga->Set_Cell(c, row, cells.at(c - 1));
    Undo_Stack()->endMacro();
    return true;
}

int TFReceive_J1939_Frame::Row_Of_Frame(const Frame_Cells& cells) const
{
    const auto number = [](const QString& text) { return Text_To_Int(text, -1); };
    for (int r = 1; r < sga->Row_Count(); ++r) {
        // The scan stops at the first row with a blank key, so rows below such a gap are never
        // matched.
        if (sga->Cell(Receive_Table.key_column, r).trimmed().isEmpty())
            break;
        bool same = true;
        // Columns 1 to 3 are compared by value, not as text; a value from cells that reads as
        // below 0 (-1 when Text_To_Int falls back to its default) never matches, even against an
        // equally unreadable cell.
        for (int c = 1; c <= 3 && same; ++c)
            same = number(sga->Cell(c, r)) == number(cells.value(c - 1)) &&
                   number(cells.value(c - 1)) >= 0;
        if (same)
            return r;
    }
    return 0;
}

void TFReceive_J1939_Frame::Btn_Bus_CheckClick()
{
    TFBus_Check& w = Bus_Check_Window(this);
    w.Open_For(Shared.Conf_Dir, this);
    Ui().Show_Modal(&w);
}
