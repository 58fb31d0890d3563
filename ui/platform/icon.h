#pragma once

#include <memory>

class QIcon;

namespace platform {

// A loaded icon with every size it comes in; empty when nothing was loaded.
class Icon {
public:
    Icon() = default;
    explicit Icon(std::shared_ptr<const QIcon> icon) : icon_(std::move(icon)) {}

    bool IsNull() const;
    const QIcon* Get() const { return icon_.get(); }
    bool operator==(const Icon& other) const { return icon_ == other.icon_; }

private:
    std::shared_ptr<const QIcon> icon_;
};

// The icon resource of this number, or an empty icon.
Icon LoadIconResource(int id);

}  // namespace platform
