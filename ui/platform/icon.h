#pragma once

#include <memory>

namespace platform {

// A loaded icon with every size it comes in; empty when nothing was loaded.
class Icon {
public:
    // What a backend keeps of a loaded icon: its images in the toolkit's own form.
    class Data {
    public:
        virtual ~Data() = default;
        virtual bool IsNull() const = 0;
    };

    Icon() = default;
    explicit Icon(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

    bool IsNull() const { return !data_ || data_->IsNull(); }
    const Data* Get() const { return data_.get(); }
    bool operator==(const Icon& other) const { return data_ == other.data_; }

private:
    std::shared_ptr<const Data> data_;
};

// The icon resource of this number, or an empty icon.
Icon LoadIconResource(int id);

}  // namespace platform
