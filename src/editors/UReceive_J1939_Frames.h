#pragma once

#include "editors/FrameEditor.h"

class QPushButton;

// The receive table of the active configuration (Receive_Frame.xml).
class TFReceive_J1939_Frame final : public Frame_Editor {
    Q_OBJECT

public:
    explicit TFReceive_J1939_Frame(QWidget* parent = nullptr);

    void Set_Lang();
    // Puts `cells` (ten, in stored order) into the first row without PGN, as one step on the
    // undo stack. False when every row is in use.
    bool Add_Row(const Frame_Cells& cells);
    // The saved row (1-based) that holds the same frame, by data page, PGN and source address
    // as numbers; 0 when none does.
    int Row_Of_Frame(const Frame_Cells& cells) const;
    void Btn_Bus_CheckClick();

private:
    void Set_Bus_Check_Texts();

    QPushButton* Btn_Bus_Check = nullptr;
};
