#include "res/resource.h"
#include "ui/platform/qt/qt_backend.h"
#include "ui/platform/qt/qt_icon.h"

#include <QIcon>

// The icons are compiled into a static library, where nothing registers them unless asked to.
static void RegisterIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace platform {

Icon QtBackend::LoadIconResource(int id) {
    if (id != res::IDR_MAINFRAME) return Icon();
    static const bool registered = (RegisterIconResources(), true);
    (void)registered;
    auto data = std::make_shared<QtIconData>();
    for (int size : {16, 24, 32, 48})
        data->icon.addFile(QStringLiteral(":/icons/melvora-%1.png").arg(size), QSize(size, size));
    return Icon(std::move(data));
}

}  // namespace platform
