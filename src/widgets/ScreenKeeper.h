#pragma once

class QWidget;

// Moves `window` back inside the free area of its screen when it reaches past an edge (the
// settings editor grows downwards when the device is changed), and shrinks a resizable one
// that is larger than the area. A window of fixed size larger than the area keeps its size.
void Keep_On_Screen(QWidget* window);

// Keeps every window of the program on its screen from now on: each time one is shown or
// changes its size. Installed once, on the application.
void Keep_Windows_On_Screen();
