#pragma once

class QWidget;

// Makes SIGINT and SIGTERM end the program at once, until Close_On_Signals (POSIX only).
void End_On_Signals();

// Makes SIGINT and SIGTERM close `window` through its normal close handler once the event loop
// runs; a second signal, or a close that takes longer than a few seconds, ends the program.
void Close_On_Signals(QWidget* window);
