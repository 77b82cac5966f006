/*
 * Stores the limits and clamps sizes to them. SetConstraint keeps each minimum at or below its
 * maximum when both are set, so the clamping methods may test the two in either order.
 */
#include "toolkit/controls/SizeConstraints.h"

namespace tk {

std::int32_t TSizeConstraints::GetConstraint(int index) const
{
    switch (index) {
    case MaxHeightIndex:
        return FMaxHeight;
    case MaxWidthIndex:
        return FMaxWidth;
    case MinHeightIndex:
        return FMinHeight;
    // An index outside the named ones counts as minimum width, here and in SetConstraint alike.
    default:
        return FMinWidth;
    }
}

void TSizeConstraints::SetConstraint(int index, std::int32_t value)
{
    if (value < 0)
        value = 0;
    // Compared after the clamp to 0, so setting -5 on an absent limit fires nothing.
    if (GetConstraint(index) == value)
        return;
    switch (index) {
    case MaxHeightIndex:
        FMaxHeight = value;
        // With a minimum of 200, a new maximum of 150 pulls the minimum to 150. The field is
        // written directly, so OnChange fires once, with both limits settled.
        if (value > 0 && value < FMinHeight)
            FMinHeight = value;
        break;
    case MaxWidthIndex:
        FMaxWidth = value;
        if (value > 0 && value < FMinWidth)
            FMinWidth = value;
        break;
    case MinHeightIndex:
        FMinHeight = value;
        if (FMaxHeight > 0 && value > FMaxHeight)
            FMaxHeight = value;
        break;
    default:
        FMinWidth = value;
        if (FMaxWidth > 0 && value > FMaxWidth)
            FMaxWidth = value;
        break;
    }
    if (OnChange)
        OnChange();
}

void TSizeConstraints::AssignValues(const TSizeConstraints& other)
{
    FMaxHeight = other.FMaxHeight;
    FMaxWidth = other.FMaxWidth;
    FMinHeight = other.FMinHeight;
    FMinWidth = other.FMinWidth;
}

std::int32_t TSizeConstraints::ConstrainWidth(std::int32_t w) const
{
    if (FMinWidth > 0 && w < FMinWidth)
        return FMinWidth;
    if (FMaxWidth > 0 && w > FMaxWidth)
        return FMaxWidth;
    return w;
}

std::int32_t TSizeConstraints::ConstrainHeight(std::int32_t h) const
{
    if (FMinHeight > 0 && h < FMinHeight)
        return FMinHeight;
    if (FMaxHeight > 0 && h > FMaxHeight)
        return FMaxHeight;
    return h;
}

}  // namespace tk
