#pragma once

#include "editors/CellNote.h"
#include "editors/FrameTables.h"
#include "signals/FieldMap.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A cell the lists under a table name, each a link to it.
struct Live_Entry {
    int col = 0;
    int row = 0;
    bool operator==(const Live_Entry&) const = default;
};

// The live checks of a frame table as its editor shows them: failures, advice, every cell's
// note, the lists under the table. An edit changes one row or a few, so each row's own results
// are kept with the cells they were made from and made again only for a row whose cells changed.
// What depends on other rows (the byte budget, duplicates, rows a save leaves out, the fields of
// rows as stored) is put together from the kept results on each update, and a row's notes are
// made again only when something they show changed.
class Frame_Live_Checks final {
public:
    explicit Frame_Live_Checks(const Frame_Table_Kind& kind) : m_kind(kind) {}

    // A new opening: the settings the advice needs, the layout, the fields of the stored rows,
    // the rows as loaded.
    void Reset(const Frame_Context& context, bool reduced, const QList<Field>& fields,
               const QList<Frame_Cells>& loaded);
    // Another language: every text is made again at the next update.
    void Forget_Texts();
    // Brings everything up to date with the data rows; returns the table rows whose notes
    // changed.
    QList<int> Update(const QList<Frame_Cells>& rows);

    // Every failing check of every row, as `cell_checks` gives them.
    const QList<Frame_Check_Failure>& Failures() const { return m_failures; }
    const QList<Frame_Warning>& Warnings() const { return m_warnings; }
    int Bytes_Used() const { return m_bytesUsed; }
    // Rows before the first blank key cell.
    int Rows_Used() const { return m_used; }
    // The notes of a table row, by table column.
    QList<Cell_Note> Notes(int row) const { return m_states.value(row - 1).notes; }
    const QList<Live_Entry>& Error_Entries() const { return m_errorEntries; }
    const QList<Live_Entry>& Warning_Entries() const { return m_warningEntries; }
    // How to write the first refused bare hexadecimal number that would pass with a prefix.
    const QString& Hex_Hint() const { return m_hexHint; }

private:
    // What a row's notes show besides its own cells and results.
    struct Row_Inputs {
        QList<int> failed;           // its own with the budget check's
        QList<Frame_Warning> advice; // its own with a duplicate's, in table rows
        QString lost;                // the text when a save leaves the row out
        bool fields = false;         // the row is as stored, so are its fields
        bool hex_budget_passes = false;
        bool operator==(const Row_Inputs&) const = default;
    };
    struct Row_State {
        bool made = false;
        Frame_Cells cells; // what the results below were made from
        Frame_Row_Results own;
        bool key_blank = true;
        bool filled = false;
        QStringList number_tips; // by table column
        // By table column: a bare hexadecimal number that passes its row's own checks with a
        // prefix; for the budget cell also what it would then add to the total.
        QList<bool> hex_passes;
        qint64 hex_budget_bytes = -1;
        bool notes_made = false;
        Row_Inputs inputs;
        QList<Cell_Note> notes;
        QList<int> error_cols;
        QList<int> warning_cols;
        QString hex_hint;
    };

    void Refresh_Row(Row_State& s, const Frame_Cells& cells) const;
    void Make_Notes(Row_State& s, int row) const;
    void Make_Field_Texts();
    int Budget_Column() const;
    int Bytes_Column() const;

    const Frame_Table_Kind& m_kind;
    Frame_Context m_context;
    bool m_reduced = false;
    QList<Field> m_fields;
    QList<Frame_Cells> m_loaded;
    QHash<int, QStringList> m_fieldLines; // by table row: the Mnemonic cell's lines
    QHash<int, QStringList> m_cutTexts;   // by table row: advice on its byte count
    QList<Row_State> m_states;            // by data row
    QList<Frame_Check_Failure> m_failures;
    QList<Frame_Warning> m_warnings;
    int m_bytesUsed = 0;
    int m_used = 0;
    QList<Live_Entry> m_errorEntries;
    QList<Live_Entry> m_warningEntries;
    QString m_hexHint;
};
