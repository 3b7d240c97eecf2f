#pragma once

#include "update/SxComposer.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// What each bank window of a composed firmware must hold: the first Bank_Size bytes of the
// image; an empty entry leaves that window unchecked.
using Bank_Images = std::array<QByteArray, Bank_Count>;

// Reads a composed S-record file back before it may reach the device: every record (a line
// starting with "S" or "s" and a digit, as a flash tool may read either case) well formed with
// the right checksum, no memory address given by two records, and each checked bank window
// holding exactly its image, nothing more. Lines that are no records are left to the tool.
// Returns the reason of the first failure ("line 12: wrong checksum"), empty when it passes.
// Throws App_Error when the file cannot be read.
QString Verify_Composed(const QString& path, const Bank_Images& images);

// Decodes the leading pairs of hexadecimal digits (either case) of `text` into `bytes`, as
// many as a vector unit takes at a time: the checks of a large firmware spend most of their
// time here. Returns how many bytes it decoded, the rest being left to the caller, or -1 when
// one of the characters it looked at is no digit.
qsizetype Decode_Hex_Pairs(const char* text, qsizetype count, quint8* bytes);

// The same checks made on the lines while they are written, for the verdict alone: Passed()
// is true exactly when Verify_Composed would find nothing. Memory stays small for any file:
// the addresses given so far are kept as runs of consecutive records.
class Record_Check final {
public:
    explicit Record_Check(const Bank_Images& images);

    // One line of the file without its line end, in file order.
    void Line(const char* text, qsizetype length);
    bool Passed();

private:
    void Fail() { m_failed = true; }
    void Take(quint64 first, quint64 end, const quint8* data);

    struct Window {
        quint64 first = 0;
        QByteArray image;
        QByteArray content;
        QByteArray covered;
    };
    std::array<Window, Bank_Count> m_windows;
    int m_window_count = 0;
    // Disjoint address runs, first -> one past the last, with touching runs joined.
    std::map<quint64, quint64> m_runs;
    std::map<quint64, quint64>::iterator m_last = m_runs.end();
    bool m_failed = false;
};

// Record_Check run on a second thread, so that the checks of a large firmware add no wall
// time where a second core is free. Lines are copied into batches and at most a few batches
// wait at a time, so memory stays flat. With a single core the lines are checked at once.
class Record_Check_Thread final {
public:
    explicit Record_Check_Thread(const Bank_Images& images, qsizetype batchBytes = 64 * 1024);
    ~Record_Check_Thread();
    Record_Check_Thread(const Record_Check_Thread&) = delete;
    Record_Check_Thread& operator=(const Record_Check_Thread&) = delete;

    void Line(const char* text, qsizetype length);
    // Waits until every line handed over is checked; rethrows what the checks threw.
    bool Passed();

private:
    // Grows without clearing what it adds, unlike a vector.
    class Batch {
    public:
        void reserve(qsizetype bytes)
        {
            if (bytes > m_capacity)
                Grow(bytes);
        }
        void append(const char* data, size_t bytes)
        {
            if (m_size + qsizetype(bytes) > m_capacity)
                Grow(qMax(m_size + qsizetype(bytes), 2 * m_capacity));
            std::memcpy(m_data.get() + m_size, data, bytes);
            m_size += qsizetype(bytes);
        }
        void clear() { m_size = 0; }
        bool empty() const { return m_size == 0; }
        size_t size() const { return size_t(m_size); }
        const char* data() const { return m_data.get(); }

    private:
        void Grow(qsizetype capacity)
        {
            std::unique_ptr<char[]> bigger(new char[size_t(capacity)]);
            if (m_size > 0)
                std::memcpy(bigger.get(), m_data.get(), size_t(m_size));
            m_data = std::move(bigger);
            m_capacity = capacity;
        }
        std::unique_ptr<char[]> m_data;
        qsizetype m_size = 0;
        qsizetype m_capacity = 0;
    };
    void Hand_Over();
    void Run();
    void Stop();

    Record_Check m_check;
    const qsizetype m_batch_bytes;
    Batch m_batch;
    std::mutex m_mutex;
    std::condition_variable m_ready; // a batch waits, or no more will come
    std::condition_variable m_taken; // a place in the queue is free
    std::deque<Batch> m_queue;
    std::vector<Batch> m_spare;
    bool m_done = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};
