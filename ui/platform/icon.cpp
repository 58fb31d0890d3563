#include "ui/platform/icon.h"

#include "res/resource.h"

#include <QIcon>

// The icons are compiled into a static library, where nothing registers them unless asked to.
static void RegisterIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace platform {

bool Icon::IsNull() const {
    return !icon_ || icon_->isNull();
}

Icon LoadIconResource(int id) {
    if (id != res::IDR_MAINFRAME) return Icon();
    static const bool registered = (RegisterIconResources(), true);
    (void)registered;
    auto icon = std::make_shared<QIcon>();
    for (int size : {16, 24, 32, 48})
        icon->addFile(QStringLiteral(":/icons/melvora-%1.png").arg(size), QSize(size, size));
    return Icon(std::move(icon));
}

}  // namespace platform
