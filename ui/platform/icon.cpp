#include "ui/platform/icon.h"

#include "res/resource.h"

#include <QIcon>

namespace platform {

bool Icon::IsNull() const { return !icon_ || icon_->isNull(); }

Icon LoadIconResource(int id) {
    if (id != res::IDR_MAINFRAME) return Icon();
    auto icon = std::make_shared<QIcon>();
    for (int size : {16, 24, 32, 48}) icon->addFile(QStringLiteral(":/icons/melvora-%1.png").arg(size), QSize(size, size));
    return Icon(std::move(icon));
}

}  // namespace platform
