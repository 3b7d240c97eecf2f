#include "app/SignalClose.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

// Windows has no such signals for a windowed program; it closes through its window messages.
#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int Signal_Fds[2] = {-1, -1};
volatile sig_atomic_t Loop_Listens = 0;
volatile sig_atomic_t Close_Asked = 0;

// Seconds the window may take to close after a signal before the program ends without it.
constexpr unsigned Close_Grace = 10;

void On_Signal(int signal)
{
    // Only async-signal-safe work here. Before the window listens (start-up, a box shown while
    // it is made), or when an earlier signal was not answered, the program ends at once: every
    // file it writes is replaced whole, so an end at any moment loses no file.
    if (!Loop_Listens || Close_Asked)
        ::_exit(128 + signal);
    Close_Asked = 1;
    ::alarm(Close_Grace); // a close held up by a long step or a question still ends
    const char c = 1;
    [[maybe_unused]] auto n = ::write(Signal_Fds[0], &c, 1);
}

void Install(void (*handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}
} // namespace

void End_On_Signals()
{
    Install(On_Signal);
}

void Close_On_Signals(QWidget* window)
{
    Install(On_Signal);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Signal_Fds) != 0)
        return;
    auto* notifier = new QSocketNotifier(Signal_Fds[1], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char c;
        [[maybe_unused]] auto n = ::read(Signal_Fds[1], &c, 1);
        // Open dialogs first, so that their event loops end and the main window's close runs.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window && w->isVisible())
                w->close();
        window->close();
    });
    Loop_Listens = 1; // the event loop starts next, and finds the signal waiting
}
#else
void End_On_Signals() {}
void Close_On_Signals(QWidget*) {}
#endif
