/*
 * Picks an installed font for a dialog and measures it, so that template coordinates can be turned
 * into pixels.
 */
#include "ui/platform/qt/dialog_font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace platform {

QFont DialogFont(const QString& face, int pointSize) {
    const QStringList installed = QFontDatabase::families();
    const QStringList candidates = {face,
                                    QStringLiteral("Malgun Gothic"),
                                    QStringLiteral("NanumGothic"),
                                    QStringLiteral("NanumBarunGothic"),
                                    QStringLiteral("Noto Sans CJK KR"),
                                    QStringLiteral("Noto Sans KR"),
                                    QStringLiteral("UnDotum")};
    // Candidates are tried in order, the template's face first. If none is installed the requested
    // name stays, and Qt substitutes a font of its own when it resolves it.
    QString family = face;
    for (const QString& candidate : candidates) {
        if (installed.contains(candidate, Qt::CaseInsensitive)) {
            family = candidate;
            break;
        }
    }
    QFont font(family);
    font.setPointSize(pointSize);
    font.setWeight(QFont::Normal);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width of the 52 Latin letters, rounded, as the dialog manager measures it.
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing by 26 gives twice the average, and adding 1 before halving rounds it: 390 pixels
    // give 15, then 16 / 2 = 8 for an average of 7.5.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

}  // namespace platform
