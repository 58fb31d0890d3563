#pragma once

#include <memory>

namespace platform {

// A loaded icon with every size it comes in; empty when nothing was loaded. What it holds belongs to the backend.
class Icon {
public:
    struct Data;

    Icon() = default;
    explicit Icon(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

    bool IsNull() const;
    const Data* Get() const { return data_.get(); }
    bool operator==(const Icon& other) const { return data_ == other.data_; }

private:
    std::shared_ptr<const Data> data_;
};

// The icon resource of this number, or an empty icon.
Icon LoadIconResource(int id);

}  // namespace platform
