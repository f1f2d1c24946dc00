#pragma once
// The eye and the lock of the object tree's rows, drawn by the program: set (hidden, locked),
// covered (set on the layer above), or clear (shown faintly, to be clicked).

#include <QIcon>

enum class StateLook { Clear, Set, Covered };

QIcon EyeIcon(StateLook look);
QIcon LockIcon(StateLook look);
