#pragma once
// A control array indexed First..Last, as the windows number their
// controls: lblPoint(1) to lblPoint(4), mnuByou(1) to mnuByou(5).

#include "core/checked.h"

#include <array>
#include <cstdint>

namespace pm {

template <typename T, int First, int Last> class ControlArray {
    static_assert(First <= Last);

public:
    T& operator()(std::int32_t index) { return items_[slot(index)]; }
    const T& operator()(std::int32_t index) const { return items_[slot(index)]; }

    bool operator==(const ControlArray&) const = default;

private:
    static std::size_t slot(std::int32_t index) {
        const std::int16_t i = To16(index);
        if (i < First || i > Last)
            throw SubscriptError();
        return static_cast<std::size_t>(i - First);
    }

    std::array<T, Last - First + 1> items_{};
};

} // namespace pm
