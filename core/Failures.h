#pragma once
#include "platform/ui/Failure.h"

// Older names of the failure helper (platform/ui/Failure.h), kept for code
// written against them. New code calls failureText / showFailure / runGuarded.
namespace Failures {

inline QString TextOf(const std::exception& failure)
{
    return failureText(failure);
}

inline void Show(const std::exception& failure)
{
    showFailure(failure);
}

} // namespace Failures
