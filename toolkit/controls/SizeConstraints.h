#pragma once
// The four size limits of a control; 0 means no limit.

#include <cstdint>
#include <functional>

namespace tk {

class TSizeConstraints {
public:
    // Indices of the indexed setter.
    static constexpr int MaxHeightIndex = 0;
    static constexpr int MaxWidthIndex = 1;
    static constexpr int MinHeightIndex = 2;
    static constexpr int MinWidthIndex = 3;

    std::int32_t GetMaxHeight() const { return FMaxHeight; }
    std::int32_t GetMaxWidth() const { return FMaxWidth; }
    std::int32_t GetMinHeight() const { return FMinHeight; }
    std::int32_t GetMinWidth() const { return FMinWidth; }
    void SetMaxHeight(std::int32_t v) { SetConstraint(MaxHeightIndex, v); }
    void SetMaxWidth(std::int32_t v) { SetConstraint(MaxWidthIndex, v); }
    void SetMinHeight(std::int32_t v) { SetConstraint(MinHeightIndex, v); }
    void SetMinWidth(std::int32_t v) { SetConstraint(MinWidthIndex, v); }

    // Setting a limit to the value it has does nothing. A positive maximum below its minimum
    // lowers the minimum to it; a minimum above a positive maximum raises the maximum to it.
    // Negative values count as 0 (no limit). Every effective change fires OnChange.
    void SetConstraint(int index, std::int32_t value);
    std::int32_t GetConstraint(int index) const;

    // Copies the four limits without firing OnChange.
    void AssignValues(const TSizeConstraints& other);

    // Brings a width or height within the nonzero limits.
    std::int32_t ConstrainWidth(std::int32_t w) const;
    std::int32_t ConstrainHeight(std::int32_t h) const;

    std::function<void()> OnChange;

private:
    std::int32_t FMaxHeight = 0;
    std::int32_t FMaxWidth = 0;
    std::int32_t FMinHeight = 0;
    std::int32_t FMinWidth = 0;
};

}  // namespace tk
