#pragma once

// What an Icon holds in the Qt backend: private to the backend and its tests.
#include "ui/platform/icon.h"

#include <QIcon>

namespace platform {

struct QtIconData : Icon::Data {
    QIcon icon;

    bool IsNull() const override { return icon.isNull(); }
};

// The icon's images; an empty icon's are null.
inline QIcon QIconOf(const Icon& icon) {
    return icon.Get() != nullptr ? static_cast<const QtIconData*>(icon.Get())->icon : QIcon();
}

}  // namespace platform
