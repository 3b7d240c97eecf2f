/*
 * Checks the rows of a receive or a send frame table in a fixed order and reports each failure as
 * a 1-based row number and a message number. One walker per table kind does all the checking. It
 * takes a Scope that decides whether to stop at the first failure, keep one failure per row, or
 * gather every failing check, and the public functions only pick that scope. The byte-count
 * helpers apply the same budget rules as the walkers, so the counts shown while editing match what
 * the checks add up. Failure_Column and Check_Failure_Text turn a failure into a cell position and
 * an error text.
 */
#include "editors/FrameChecks.h"

#include "configurations/TextToInt.h"
#include "language/ULanguage.h"

namespace {

// A cell of spaces only counts as blank, so it ends a table just as an empty key cell does.
bool Blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

namespace {

// Picked by the public wrappers: First for Check_*_Rows, Rows for All_*_Failures, Cells for
// Every_*_Failure.
enum class Scope {
    First, // the first failure ends the checks, as OK does
    Rows,  // each failing row with its first failing check
    Cells  // every failing check of every row
};

// The checks of one table in their order. Past the first failure a row's bytes count only once
// they have passed their own check, as they would once the row is mended.
QList<Frame_Check_Failure> Receive_Failures(const QList<Receive_Frame_Row>& rows, bool reduced,
                                            Scope scope)
{
    QList<Frame_Check_Failure> failures;
    // 64 bits: start plus a huge count must not wrap round into the allowed range.
    qint64 total = 0;
    // Rows are numbered from 1 in the failures. Rows past the first blank key cell are neither
    // checked nor counted in the byte total.
    for (int i = 0; i < rows.size(); ++i) {
        const Receive_Frame_Row& r = rows.at(i);
        const int row = i + 1;
        if (Blank(r.PGN))
            break;
        QList<int> failed;
        // Records the message, then returns true (end this row's checks) unless the scope is
        // Cells, where the checks go on so that every failing cell of the row is listed.
        const auto fail = [&](int message) {
            failed.append(message);
            return scope != Scope::Cells;
        };
        const auto checks = [&] {
            if (Blank(r.DataPage) && fail(636))
                return;
            if (!Text_In_Range(r.PGN, 0, 65535) && fail(637))
                return;
            if (!Text_In_Range(r.SA, 0, 255) && fail(638))
                return;
            // A reduced table stops here: no start byte, count, budget or on-request time is
            // checked.
            if (reduced)
                return;
            // The start stays 0 when it is blank or refused. A refused start therefore does not
            // shift the count check: with start "2000" and count 8, the count is judged as 0 + 8.
            qint64 start = 0;
            if (!Blank(r.StartByte)) {
                if (!Text_In_Range(r.StartByte, 0, 1785)) {
                    if (fail(639))
                        return;
                } else {
                    start = Text_To_Int(r.StartByte, -1);
                }
            }
            // A blank count means 8 bytes, and those 8 still go into the budget total.
            qint64 count = 8;
            bool countPassed = true;
            if (!Blank(r.NumBytes)) {
                count = Text_To_Int(r.NumBytes, -1);
                // A count read as below 1 fails, as does one that runs past the budget from its
                // start. For example, start 450 with count 8 gives 458 > 455 and fails.
                if (count < 1 || count + start > Frame_Byte_Budget) {
                    countPassed = false;
                    if (fail(640))
                        return;
                }
            }
            // A refused count adds nothing to the total, so later rows are not blamed for it. The
            // budget failure lands on the row whose count crosses the budget: counts 200, 200, 100
            // fail on the third row, where the total reaches 500.
            if (countPassed) {
                total += count;
                if (total > Frame_Byte_Budget && fail(641))
                    return;
            }
            // The time is checked only when On Request is exactly "Y". Any other text skips the
            // check.
            if (r.OnRequest == QLatin1String("Y") && !Text_In_Range(r.OnReq_Time, 2, 10000000))
                fail(642);
        };
        checks();
        // Failures of a row keep the order of its checks. Under First, the walk stops after the
        // first row with any failure.
        for (const int m : failed)
            failures.append({row, m});
        if (scope == Scope::First && !failed.isEmpty())
            break;
    }
    return failures;
}

// The same walk for the send table, keyed on Priority. It has no start byte, and a count of 0 is
// allowed and adds nothing to the total.
QList<Frame_Check_Failure> Send_Failures(const QList<Send_Frame_Row>& rows, bool reduced,
                                         Scope scope)
{
    QList<Frame_Check_Failure> failures;
    qint64 total = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const Send_Frame_Row& r = rows.at(i);
        const int row = i + 1;
        if (Blank(r.Priority))
            break;
        QList<int> failed;
        const auto fail = [&](int message) {
            failed.append(message);
            return scope != Scope::Cells;
        };
        const auto checks = [&] {
            if (!Text_In_Range(r.Priority, 0, 7) && fail(736))
                return;
            if (Blank(r.DataPage) && fail(737))
                return;
            if (!Text_In_Range(r.PGN, 0, 65535) && fail(738))
                return;
            if (!Text_In_Range(r.SA, 0, 255) && fail(739))
                return;
            if (reduced)
                return;
            // A count out of range fails and adds nothing. A count in range is summed before the
            // budget check, so the row that crosses 455 is the one reported.
            if (!Text_In_Range(r.NumByte, 0, Frame_Byte_Budget)) {
                if (fail(740))
                    return;
            } else {
                total += Text_To_Int(r.NumByte, -1);
                if (total > Frame_Byte_Budget && fail(741))
                    return;
            }
            if (r.OnTimer == QLatin1String("Y") && !Text_In_Range(r.OnTimer_Time, 1, 10000000))
                fail(742);
        };
        checks();
        for (const int m : failed)
            failures.append({row, m});
        if (scope == Scope::First && !failed.isEmpty())
            break;
    }
    return failures;
}

// An empty list gives no value, which the callers read as "no failure".
template <typename T> std::optional<T> First(const QList<T>& list)
{
    return list.isEmpty() ? std::nullopt : std::optional<T>(list.first());
}

} // namespace

std::optional<Frame_Check_Failure> Check_Receive_Rows(const QList<Receive_Frame_Row>& rows,
                                                      bool reduced)
{
    return First(Receive_Failures(rows, reduced, Scope::First));
}

std::optional<Frame_Check_Failure> Check_Send_Rows(const QList<Send_Frame_Row>& rows, bool reduced)
{
    return First(Send_Failures(rows, reduced, Scope::First));
}

QList<Frame_Check_Failure> All_Receive_Failures(const QList<Receive_Frame_Row>& rows, bool reduced)
{
    return Receive_Failures(rows, reduced, Scope::Rows);
}

QList<Frame_Check_Failure> All_Send_Failures(const QList<Send_Frame_Row>& rows, bool reduced)
{
    return Send_Failures(rows, reduced, Scope::Rows);
}

QList<Frame_Check_Failure> Every_Receive_Failure(const QList<Receive_Frame_Row>& rows,
                                                bool reduced)
{
    return Receive_Failures(rows, reduced, Scope::Cells);
}

QList<Frame_Check_Failure> Every_Send_Failure(const QList<Send_Frame_Row>& rows, bool reduced)
{
    return Send_Failures(rows, reduced, Scope::Cells);
}

// Sums what the walker would sum, but never stops at a failure. A row whose start is outside
// 0..1785 adds nothing. A blank count adds 8, and a count that fails its own check adds nothing.
int Receive_Bytes_Used(const QList<Receive_Frame_Row>& rows)
{
    qint64 total = 0;
    for (const Receive_Frame_Row& r : rows) {
        if (Blank(r.PGN))
            break;
        const qint64 start = Blank(r.StartByte) ? 0 : Text_To_Int(r.StartByte, -1);
        if (start < 0 || start > 1785)
            continue;
        if (Blank(r.NumBytes)) {
            total += 8;
            continue;
        }
        const qint64 count = Text_To_Int(r.NumBytes, -1);
        if (count >= 1 && count + start <= Frame_Byte_Budget)
            total += count;
    }
    // Every row adds at most 455 bytes, so the narrowing to int cannot overflow for a table of
    // grid size.
    return int(total);
}

int Send_Bytes_Used(const QList<Send_Frame_Row>& rows)
{
    qint64 total = 0;
    for (const Send_Frame_Row& r : rows) {
        if (Blank(r.Priority))
            break;
        if (Text_In_Range(r.NumByte, 0, Frame_Byte_Budget))
            total += Text_To_Int(r.NumByte, -1);
    }
    return int(total);
}

// A row's share of the budget total, as the walker counts it. It is -1 for a reduced table or a
// refused count, and 8 for a blank count whatever the start. A refused start counts as 0, so start
// 450 with count 10 gives -1, while start 2000 with count 10 gives 10.
qint64 Receive_Budget_Bytes(const Receive_Frame_Row& r, bool reduced)
{
    if (reduced)
        return -1;
    const qint64 start = !Blank(r.StartByte) && Text_In_Range(r.StartByte, 0, 1785)
                             ? Text_To_Int(r.StartByte, -1)
                             : 0;
    if (Blank(r.NumBytes))
        return 8;
    const qint64 count = Text_To_Int(r.NumBytes, -1);
    return count >= 1 && count + start <= Frame_Byte_Budget ? count : -1;
}

// It is -1 when the table is reduced or the count is outside 0..455. Otherwise it is the count
// itself, 0 included.
qint64 Send_Budget_Bytes(const Send_Frame_Row& r, bool reduced)
{
    if (reduced || !Text_In_Range(r.NumByte, 0, Frame_Byte_Budget))
        return -1;
    return Text_To_Int(r.NumByte, -1);
}

// Maps a check's message to the index of its field in the row (Frame_Cells order). Receive and
// send messages use separate numbers, so one switch serves both. The editor adds 1 for the grid's
// row-number column.
int Failure_Column(int message)
{
    switch (message) {
    case 636:
        return 0;
    case 637:
        return 1;
    case 638:
        return 2;
    case 639:
        return 4;
    case 640:
    case 641:
        return 5;
    case 642:
        return 8;
    case 736:
        return 0;
    case 737:
        return 1;
    case 738:
        return 2;
    case 739:
        return 3;
    case 740:
    case 741:
        return 4;
    case 742:
        return 8;
    default:
        return -1;
    }
}

QString Check_Failure_Text(int prefixMessage, const Frame_Check_Failure& failure)
{
    // The three parts are joined with no separator, so any spacing must be in the message texts
    // themselves.
    return Msg(prefixMessage) + QString::number(failure.row) + Msg(failure.message);
}
