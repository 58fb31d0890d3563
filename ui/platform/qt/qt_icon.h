#pragma once

// What an Icon holds in the Qt backend: private to the backend and its tests.
#include "ui/platform/icon.h"

#include <QIcon>

namespace platform {

struct Icon::Data {
    QIcon icon;
};

}  // namespace platform
