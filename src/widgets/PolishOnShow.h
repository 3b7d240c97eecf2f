#pragma once

#include <QList>

class QWidget;

// Leaves the polishing of each of `windows` (hidden windows that are children of a window
// already polished) with all its controls until the first time anything needs it: its first
// showing, a grab, a size hint of one of its controls. Qt would otherwise polish them all when
// the event loop delivers their polish requests. When one control is polished first, its window
// is polished before it, whole, as the window's own first showing does. A look held back for the
// window (Hold_Window_Looks) is set just before.
void Polish_On_Show(const QList<QWidget*>& windows);
