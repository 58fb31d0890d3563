#pragma once

#include <QFont>
#include <QString>

namespace platform {

// The dialog font: the face the template names when it is installed, else an installed Korean face, at the
// template's point size.
QFont DialogFont(const QString& face, int pointSize);

// Pixels per horizontal and vertical dialog base unit: a dialog unit is a quarter of the font's average character
// width and an eighth of its height.
struct DialogBaseUnits {
    int x;
    int y;
};
DialogBaseUnits BaseUnitsOf(const QFont& font);

}  // namespace platform
